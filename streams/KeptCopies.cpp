#include "streams/KeptCopies.h"

#include "streams/FileSystemCalls.h"
#include "streams/TearCheck.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace StreamIO
{
namespace
{

constexpr int kLookFlags = O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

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

// One copy found by name, opened (never through a link); fd is -1 where
// there was none such. held: the save that made it still holds it.
struct SCandidate
{
    std::string path;
    int fd = -1;
    struct stat info
    {
    };
    std::optional<CKeptCopyRecord> record;
    bool inStateFolder = false;
    bool held = false;
};

// Opens a copy for a look at it, shared with other lookers; a save that
// still holds it (it is live) keeps it to itself: such a copy is opened
// only to be read, and only where held is given (then set).
int OpenUnheld(int dirFd, const char* name, struct stat& info, bool* held = nullptr)
{
    const int fd = openat(dirFd, name, kLookFlags);
    if (fd < 0)
        return -1;
    const bool found = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const bool busy = found && flock(fd, LOCK_SH | LOCK_NB) != 0;
    if (!found || (busy && (held == nullptr || errno != EWOULDBLOCK)))
    {
        close(fd);
        return -1;
    }
    if (held != nullptr)
        *held = busy;
    return fd;
}

// The copies in names' folder that match them, appended to found.
void Collect(const CSiblingName& names, bool inStateFolder, std::vector<SCandidate>& found)
{
    const std::string& folder = names.Folder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir))
    {
        if (!names.Matches(entry->d_name))
            continue;
        SCandidate copy;
        copy.path = folder + "/" + entry->d_name;
        copy.inStateFolder = inStateFolder;
        copy.fd = OpenUnheld(dirfd(dir), entry->d_name, copy.info, &copy.held);
        if (copy.fd < 0)
            continue;
        copy.record = CKeptCopyRecord::Read(copy.fd);
        found.push_back(std::move(copy));
    }
    closedir(dir);
}

// A file's copies: beside it, and under its path's tag in the state folder.
std::vector<SCandidate> CollectOwn(const CSiblingName& beside, const CSiblingName& inState)
{
    std::vector<SCandidate> found;
    Collect(beside, false, found);
    Collect(inState, true, found);
    return found;
}

void CloseAll(std::vector<SCandidate>& copies)
{
    for (SCandidate& copy : copies)
        if (copy.fd >= 0)
        {
            close(copy.fd);
            copy.fd = -1;
        }
}

// Removes a copy that nothing holds any more: the shared look becomes an
// exclusive hold first, so a save that has just made it keeps it.
void RemoveUnheld(SCandidate& copy)
{
    if (copy.fd < 0 || copy.held || flock(copy.fd, LOCK_EX | LOCK_NB) != 0)
        return;
    CKeptCopies::Remove(copy.path, &copy.fd);
}

bool Whole(const SCandidate& copy)
{
    return copy.record &&
           static_cast<std::uint64_t>(copy.info.st_size) == copy.record->Length() + copy.record->keptSize;
}

// Whether a running save on another mount may hold the copy: its lock may
// not reach this mount, and it is younger than a save can last.
bool MayBeLive(const SCandidate& copy)
{
    return CKeptCopies::LocksMayNotReach(copy.fd) &&
           std::time(nullptr) - copy.info.st_mtim.tv_sec <= CSiblingName::kUnheldLiveSeconds;
}

// Whether the copy's maker could have written the file: a copy planted by
// someone who may not write it is no copy of a save of it.
bool MadeByAWriter(const SCandidate& copy, const struct stat& file)
{
    if (copy.inStateFolder)
        return copy.info.st_uid == geteuid();
    const uid_t maker = copy.info.st_uid;
    return maker == 0 || maker == geteuid() || maker == file.st_uid || (file.st_mode & S_IWOTH) != 0 ||
           (copy.info.st_gid == file.st_gid && (file.st_mode & S_IWGRP) != 0);
}

} // namespace

CKeptCopies::CKeptCopies(const std::string& target)
    : m_target(target), m_beside(CSiblingName::FolderOf(target), CSiblingName::NameOf(target), ".", "", kEnd),
      m_inState(StateFolder(), CSiblingName::NameOf(target), "", PathTag(target), kEnd),
      m_unfinishedInState(m_inState.Folder(), CSiblingName::NameOf(target), "", PathTag(target),
                          kUnfinishedEnd)
{
}

std::vector<CKeptCopy> CKeptCopies::Find(bool* running) const
{
    if (running != nullptr)
        *running = false;
    struct stat file
    {
    };
    // No file, no copy to put into it: a deleted project stays deleted.
    const int fileFd = open(m_target.c_str(), kLookFlags);
    if (fileFd < 0)
        return {};
    const bool inodes = fstat(fileFd, &file) == 0 && KeepsInodes(fileFd);
    if (!S_ISREG(file.st_mode))
    {
        close(fileFd);
        return {};
    }
    std::vector<SCandidate> copies = CollectOwn(m_beside, m_inState);

    const std::string name = CSiblingName::NameOf(m_target);
    const bool writable = faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) == 0;
    std::vector<CKeptCopy> offered;
    for (SCandidate& copy : copies)
    {
        const CKeptCopyRecord* record = copy.record ? &*copy.record : nullptr;
        if (!Whole(copy) || record->name != name || (copy.inStateFolder && record->path != m_target) ||
            (inodes && record->inode != file.st_ino))
            continue;
        if (copy.held)
        {
            // Its save still runs: the file is whole only while it holds
            // exactly the old bytes, before that save writes. The copy
            // stays the save's own: neither offered nor removed.
            if (running != nullptr && !*running && MadeByAWriter(copy, file) &&
                CTearCheck::Judge(fileFd, copy.fd, *record) != CTearCheck::NVerdict::Old)
                *running = true;
            continue;
        }
        const bool live = MayBeLive(copy);
        if (live && running == nullptr)
            continue;
        const CTearCheck::NVerdict verdict = CTearCheck::Judge(fileFd, copy.fd, *record);
        if (live)
        {
            if (verdict == CTearCheck::NVerdict::Torn)
                *running = true;
        }
        else if (verdict == CTearCheck::NVerdict::Old || verdict == CTearCheck::NVerdict::New)
            RemoveUnheld(copy);
        else if ((verdict == CTearCheck::NVerdict::Torn || verdict == CTearCheck::NVerdict::Unproven) &&
                 writable && MadeByAWriter(copy, file))
            offered.emplace_back(copy.path, copy.info, *record, m_target, file,
                                 verdict == CTearCheck::NVerdict::Torn);
    }
    close(fileFd);
    CloseAll(copies);
    std::stable_sort(offered.begin(), offered.end(),
                     [](const CKeptCopy& a, const CKeptCopy& b) { return a.GetTime() > b.GetTime(); });
    return offered;
}

void CKeptCopies::RemoveSuperseded(ino_t inode, bool inodes) const
{
    // The target's own copies, beside it and in the state folder: the file
    // now holds a whole save, so they keep nothing the user still needs.
    // One a save on another mount may still hold stays.
    const std::string name = CSiblingName::NameOf(m_target);
    const auto ofTarget = [&](const SCandidate& copy)
    {
        return copy.record->name == name && (!copy.inStateFolder || copy.record->path == m_target) &&
               (!inodes || copy.record->inode == inode);
    };
    std::vector<SCandidate> copies = CollectOwn(m_beside, m_inState);
    // (an empty one keeps nothing: emptied where its maker alone may
    // remove it, as in a sticky folder)
    for (SCandidate& copy : copies)
        if ((copy.record ? ofTarget(copy) : copy.info.st_size == 0) && !MayBeLive(copy))
            RemoveUnheld(copy);
    CloseAll(copies);

    // Unfinished copies of its killed saves: those no save holds, and not
    // touched for a while (a save on another mount of a share holds no
    // lock that this one sees).
    const std::string& folder = m_unfinishedInState.Folder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir))
    {
        SCandidate copy;
        if (!m_unfinishedInState.Matches(entry->d_name) ||
            (copy.fd = OpenUnheld(dirfd(dir), entry->d_name, copy.info)) < 0)
            continue;
        copy.path = folder + "/" + entry->d_name;
        if (now - copy.info.st_mtim.tv_sec > CSiblingName::kUnheldLiveSeconds)
            RemoveUnheld(copy);
        if (copy.fd >= 0)
            close(copy.fd);
    }
    closedir(dir);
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
    // write it, so that it keeps nothing.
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

std::string CKeptCopies::Canonical(const std::string& path)
{
    if (char* real = realpath(path.c_str(), nullptr))
    {
        std::string resolved(real);
        std::free(real);
        return resolved;
    }
    // A new file: its folder's path, links resolved.
    if (char* real = realpath(CSiblingName::FolderOf(path).c_str(), nullptr))
    {
        std::string resolved(real);
        std::free(real);
        return (resolved == "/" ? "" : resolved) + "/" + CSiblingName::NameOf(path);
    }
    return path;
}

bool CKeptCopies::KeepsInodes(int fd)
{
    struct statfs info
    {
    };
    if (fstatfs(fd, &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type))
    {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0xF2F52010: // f2fs
    case 0x2FC12FC1: // zfs
    case 0x52654973: // reiserfs
    case 0x3153464A: // jfs
    case 0x794C7630: // overlayfs
    case 0x6969:     // NFS, which keeps the server's
        return true;
    default:
        return false;
    }
}

bool CKeptCopies::LocksMayNotReach(int fd)
{
    struct statfs info
    {
    };
    if (fstatfs(fd, &info) != 0)
        return true;
    switch (static_cast<unsigned long>(info.f_type))
    {
    case 0x65735546: // FUSE: sshfs, smbnetfs
    case 0x6969:     // NFS
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x517B:     // SMB
    case 0x01021997: // 9p
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
        return true;
    default:
        return false;
    }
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
