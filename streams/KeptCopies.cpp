#include "streams/KeptCopies.h"

#include "streams/FileSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StreamIO
{
namespace
{

// Tells copies of files of one name in different folders apart in the
// state folder; FNV-1a, which needs no library and never changes.
std::string PathTag(const std::string& path)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : path)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char text[20];
    std::snprintf(text, sizeof text, ".%016llx", static_cast<unsigned long long>(hash));
    return text;
}

struct SFound
{
    std::string path;
    struct timespec time;
};

void Collect(const CSiblingName& names, std::vector<SFound>& found)
{
    if (names.Folder().empty())
        return;
    DIR* dir = opendir(names.Folder().c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir))
    {
        struct stat info
        {
        };
        if (!names.Matches(entry->d_name) ||
            fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size == 0)
            continue;
        found.push_back({names.Folder() + "/" + entry->d_name, info.st_mtim});
    }
    closedir(dir);
}

} // namespace

CKeptCopies::CKeptCopies(const std::string& target)
    : m_beside(CSiblingName::FolderOf(target), CSiblingName::NameOf(target), ".", "", kEnd),
      m_inState(StateFolder(), CSiblingName::NameOf(target), "", PathTag(target), kEnd),
      m_unfinishedInState(m_inState.Folder(), CSiblingName::NameOf(target), "", PathTag(target),
                          kUnfinishedEnd)
{
}

std::vector<std::string> CKeptCopies::Find() const
{
    std::vector<SFound> found;
    Collect(m_beside, found);
    Collect(m_inState, found);
    std::stable_sort(found.begin(), found.end(),
                     [](const SFound& a, const SFound& b) {
                         return a.time.tv_sec != b.time.tv_sec ? a.time.tv_sec > b.time.tv_sec
                                                               : a.time.tv_nsec > b.time.tv_nsec;
                     });
    std::vector<std::string> paths;
    for (SFound& copy : found)
        paths.push_back(std::move(copy.path));
    return paths;
}

void CKeptCopies::RemoveAll() const
{
    for (const std::string& copy : Find())
        Remove(copy);
}

int CKeptCopies::Remove(const std::string& copy, int* held)
{
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    if (CFileSystemCalls::WhenFree([&] { return calls.Unlink(copy.c_str()); }, held) == 0)
        return 0;
    if (errno != EPERM && errno != EACCES)
        return -1;
    // A sticky folder lets only the one who made the copy remove it; the
    // file's owner, whose save or put-back has made it stale, may still
    // write it, so that it is no longer offered.
    const int fd = calls.Open(copy.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    const int result = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? calls.Truncate(fd, 0) : -1;
    const int error = errno;
    close(fd);
    errno = error;
    return result;
}

std::string CKeptCopies::StateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/')
        return std::string(state) + "/TerrionLink";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return std::string(home) + "/.local/state/TerrionLink";
    return {};
}

bool CKeptCopies::MakeStateFolder()
{
    const std::string folder = StateFolder();
    if (folder.empty())
    {
        errno = ENOENT;
        return false;
    }
    // Each missing folder on the way, as mkdir -p; the last one private,
    // since it holds copies of the user's files.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        const mode_t mode = slash == std::string::npos ? 0700 : 0755;
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info
    {
    };
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace StreamIO
