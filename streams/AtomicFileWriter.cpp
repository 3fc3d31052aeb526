#include "streams/AtomicFileWriter.h"

#include "streams/FileException.h"
#include "streams/FileSystemCalls.h"
#include "streams/KeptCopies.h"
#include "streams/KeptCopyRecord.h"
#include "streams/TextCodec.h"
#include "streams/Win32Error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace StreamIO
{
namespace
{

constexpr int kMaxLinks = 40; // as the kernel's own limit
constexpr int kNameAttempts = 100;
constexpr std::string_view kTempEnd = ".tlsave";
constexpr std::size_t kCopyBlock = 64 * 1024;

// The file a chain of links ends at; errno ELOOP when it never ends.
bool ResolveLinks(std::string& path)
{
    for (int hop = 0; hop < kMaxLinks; ++hop)
    {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true; // a missing file is created where the chain points
        std::string link(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : CSiblingName::FolderOf(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// One look through a folder: the temporary files of this target that a
// killed writer left are removed. One a running writer still holds is
// locked and stays; so is one touched a moment ago, which may be a running
// writer's on another mount of a share, whose lock this mount does not see.
void SweepFolder(const CSiblingName& temporaries, uid_t own = geteuid(), const std::string& ours = {})
{
    DIR* dir = opendir(temporaries.Folder().c_str());
    if (dir == nullptr)
        return;
    const int dirFd = dirfd(dir);
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir))
    {
        if (!temporaries.Matches(entry->d_name) || temporaries.Folder() + "/" + entry->d_name == ours)
            continue;
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = openat(dirFd, entry->d_name, O_RDONLY | kFlags);
        if (fd < 0)
            fd = openat(dirFd, entry->d_name, O_WRONLY | kFlags);
        if (fd < 0)
            continue;
        struct stat held
        {
        };
        struct stat named
        {
        };
        // A share that refuses to remove an open file gets it closed: the
        // lock has shown that no writer holds it, and no writer opens an
        // existing temporary file again.
        const std::string path = temporaries.Folder() + "/" + entry->d_name;
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == own && held.st_nlink == 1 &&
            now - held.st_mtim.tv_sec > CSiblingName::kUnheldLiveSeconds &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            CFileSystemCalls::WhenFree([&] { return calls.Unlink(path.c_str()); }, &fd);
        if (fd >= 0)
            close(fd);
    }
    closedir(dir);
}

// Whether unnamed files can be named later: as root, or through /proc.
bool CanNameUnnamedFiles()
{
    return geteuid() == 0 || access("/proc/self/fd", X_OK) == 0;
}

bool HasNoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// An unnamed file only this writer sees, in folder; -1 and errno if the
// file system or the folder has none to give.
int OpenUnnamed(const std::string& folder, mode_t mode)
{
    return CFileSystemCalls::Current().Open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

// A new file under one of names, locked; -1 and errno when none can be
// made. Another writer's clean-up may find it before the lock: then that
// one removes it, and this takes another name. The name is asked, not the
// link count, which some FUSE mounts give as 0.
int OpenNamed(const CSiblingName& names, mode_t mode, std::string& name)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        // O_EXCL with mode 0666: the kernel applies the umask (or the
        // folder's default ACL) as for any new file.
        name = names.New();
        const int fd =
            CFileSystemCalls::Current().Open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        struct stat held
        {
        };
        struct stat named
        {
        };
        const bool lost =
            (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
            (fstat(fd, &held) == 0 && (lstat(name.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
                                       named.st_ino != held.st_ino));
        if (!lost)
            return fd;
        close(fd);
    }
    name.clear();
    errno = EEXIST;
    return -1;
}

// Syncs a folder, so that a name made in it reaches the disk; a folder that
// cannot be synced (some file systems refuse) is left as it is.
void SyncFolder(const std::string& folder)
{
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    if (const int dir = calls.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); dir >= 0)
    {
        calls.Sync(dir);
        close(dir);
    }
}

void RemoveWhenFree(const std::string& path, int* held = nullptr)
{
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    CFileSystemCalls::WhenFree([&] { return calls.Unlink(path.c_str()); }, held);
}

std::string TemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp == '/' ? tmp : P_tmpdir;
}

// Whether fd's file system stores extended attributes. Asked of one name:
// listing them takes seconds on some shares (smbnetfs), which then lose the
// connection and every file open on it, while asking for one is answered
// at once.
bool StoresAttributes(int fd)
{
    return CFileSystemCalls::Current().GetAttribute(fd, "user.TerrionLink", nullptr, 0) >= 0 ||
           (errno != ENOTSUP && errno != ENOSYS);
}

// Whether an open for reading and writing was refused by what the file
// system does rather than by the file's rights: a share reached through
// GNOME's gvfs takes no read-write open (EOPNOTSUPP), while reading,
// writing a new file and renaming it over the old one work.
bool RefusesReadWrite(int error)
{
    return error == EOPNOTSUPP || error == EINVAL || error == ENOSYS || error == EPERM;
}

// The names of fd's extended attributes; false when they cannot be read.
// A file system without any has none.
bool ListAttributes(int fd, std::vector<std::string>& names)
{
    names.clear();
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    std::vector<char> list;
    for (;;)
    {
        const ssize_t size = calls.ListAttributes(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP || errno == ENOSYS;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = calls.ListAttributes(fd, list.data(), list.size());
        if (got >= 0)
        {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    for (std::size_t at = 0; at < list.size();)
    {
        const std::string name(list.data() + at);
        at += name.size() + 1;
        if (!name.empty())
            names.push_back(name);
    }
    return true;
}

// The value of an extended attribute; false when it cannot be read.
bool ReadAttribute(int fd, const std::string& name, std::vector<char>& value)
{
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    for (;;)
    {
        const ssize_t size = calls.GetAttribute(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = calls.GetAttribute(fd, name.c_str(), value.data(), value.size());
        if (got >= 0)
        {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Copies size bytes of from, from its offset fromAt, into to at its
// offset toAt; crc, if given, gets their CRC-32. 0 or errno. With toEnd,
// size is not asked: the copy goes on to from's real end, whatever size
// its file showed (a share's cache may hold the size of a file another
// client has changed since), and *toEnd gets what was copied.
int CopyFile(int from, off_t fromAt, int to, off_t toAt, off_t size, std::uint32_t* crc = nullptr,
             off_t* toEnd = nullptr)
{
    if (lseek(to, toAt, SEEK_SET) != toAt)
        return errno;
    std::vector<std::uint8_t> block(kCopyBlock);
    if (crc != nullptr)
        *crc = 0;
    off_t at = 0;
    while (toEnd != nullptr || at < size)
    {
        const off_t want =
            toEnd != nullptr ? static_cast<off_t>(kCopyBlock) : std::min<off_t>(size - at, kCopyBlock);
        const ssize_t n = pread(from, block.data(), static_cast<std::size_t>(want), fromAt + at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 && toEnd != nullptr)
            break;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        if (const int error = CFileSystemCalls::WriteAll(to, block.data(), static_cast<std::size_t>(n));
            error != 0)
            return error;
        if (crc != nullptr)
            *crc = CKeptCopyRecord::ExtendCrc(*crc, block.data(), static_cast<std::size_t>(n));
        at += n;
    }
    if (toEnd != nullptr)
        *toEnd = at;
    return 0;
}

// Cuts fd's file to size bytes and puts it on the disk; 0 or the errno value.
int EndAndSync(int fd, off_t size)
{
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    if (calls.Truncate(fd, size) != 0 || calls.Sync(fd) != 0)
        return errno;
    return 0;
}

} // namespace

CAtomicFileWriter::CAtomicFileWriter(const std::wstring& target, mode_t* foundType) : m_targetName(target)
{
    if (foundType != nullptr)
        *foundType = 0;
    m_target = CTextCodec::ToFileName(target);
    if (m_target.empty())
        CFileException::ThrowOsError(errInvalidName, target);
    if (!ResolveLinks(m_target))
        Fail(errno);
    m_targetName = CTextCodec::FromFileName(m_target);
    m_folder = CSiblingName::FolderOf(m_target);
    const CFileSystemCalls& calls = CFileSystemCalls::Current();

    struct stat old
    {
    };
    if (stat(m_target.c_str(), &old) == 0)
    {
        if (foundType != nullptr)
            *foundType = old.st_mode & S_IFMT;
        if (!S_ISDIR(old.st_mode) && !S_ISREG(old.st_mode))
            Fail(0);
        // Write access is asked of the file itself: a folder the user may
        // write gives no right to replace a file the user may not.
        m_targetFd = calls.OpenWithoutWaiting(m_target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC, 0);
        if (m_targetFd < 0 && errno == EACCES)
        {
            m_readError = EACCES;
            m_targetFd = calls.OpenWithoutWaiting(m_target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
        }
        else if (m_targetFd < 0 && RefusesReadWrite(errno))
        {
            // No writing into this file: a new one renamed over it may
            // still do, where the user may write the file.
            m_inPlaceRefused = errno;
            m_targetFd = calls.OpenWithoutWaiting(m_target.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
            if (m_targetFd >= 0 && faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
                Fail(errno);
        }
        if (m_targetFd < 0 || fstat(m_targetFd, &old) != 0)
            Fail(errno);
        if (foundType != nullptr)
            *foundType = old.st_mode & S_IFMT;
        if (!S_ISREG(old.st_mode)) // it changed since the look above
            Fail(0);
        m_exists = true;
        m_oldInode = old.st_ino;
        m_keepsInodes = CKeptCopies::KeepsInodes(m_targetFd);
    }
    else if (errno != ENOENT)
        Fail(errno);

    m_temporaries = CSiblingName(m_folder, CSiblingName::NameOf(m_target), ".", "", kTempEnd);
    m_copies.emplace(CKeptCopies::Canonical(m_target));
    // Where a lock may not reach another mount (a share), a file written
    // into could be left torn where no other mount, user or computer sees
    // its way back, and two mounts could write into it at once: a new file
    // renamed over it leaves the server's file whole, at the price of what
    // the server kept of it beyond its bytes (its ACL, attributes, owner).
    m_onShare = m_exists && CKeptCopies::LocksMayNotReach(m_targetFd);
    // What a share shows read-only (its DOS read-only flag) stays so.
    if (m_onShare && (old.st_mode & 0222) == 0)
        Fail(EACCES);
    const int error = MakeTemporary();
    // Stale temporary files are ours when the folder shows them as it shows
    // the one just made: a mount that maps users (sshfs) gives our files the
    // server account's id.
    struct stat made
    {
    };
    const uid_t own = error == 0 && fstat(m_fd, &made) == 0 ? made.st_uid : geteuid();
    SweepFolder(*m_temporaries, own, m_temp);
    if (error != 0 && !m_exists)
        Fail(error);
    // The folder takes no new file, or a new one would not be what the
    // file was: then the file is written into, where the file system lets
    // it be (tried before any byte changes).
    m_inPlace = error != 0 || (m_exists && !KeepsIdentity(old, m_onShare));
    if (m_inPlace)
    {
        // A share's size may be a stale one of its cache: no cut is tried
        // there, where the copy beside the file is what is tried first.
        if (const int refused = m_onShare ? m_inPlaceRefused : RefusesInPlace(old.st_size); refused != 0)
        {
            if (error != 0)
                Fail(refused);
            m_inPlace = false;
        }
    }
    // The blocks of the new content are summed only where a copy of the old
    // one may be kept: the rename road needs none.
    m_sumsBlocks = m_inPlace;
    if (m_inPlace && m_fd < 0)
        MakeStaging();
    if (!m_inPlace && m_targetFd >= 0)
    {
        // A FUSE mount hides a file that is still open by renaming it, and
        // a share refuses to replace it: nothing holds it at the rename.
        close(m_targetFd);
        m_targetFd = -1;
    }
}

CAtomicFileWriter::~CAtomicFileWriter()
{
    if (!m_committed)
        Discard();
}

int CAtomicFileWriter::MakeTemporary()
{
    // An unnamed file leaves nothing behind whenever the program ends; it
    // is locked before it has a name, so no other writer takes it for one
    // a crash left. It is named through /proc where the process lacks the
    // capability linkat's AT_EMPTY_PATH asks for: without /proc, a named
    // file from the start.
    if (CanNameUnnamedFiles())
    {
        m_fd = OpenUnnamed(m_folder, 0666);
        if (m_fd >= 0)
        {
            m_unnamed = true;
            flock(m_fd, LOCK_EX | LOCK_NB);
            return 0;
        }
        if (!HasNoUnnamedFiles(errno))
            return errno;
    }
    std::string name;
    m_fd = OpenNamed(*m_temporaries, 0666, name);
    if (m_fd < 0)
        return errno;
    m_temp = name;
    return 0;
}

bool CAtomicFileWriter::KeepsIdentity(const struct stat& old, bool wholenessFirst)
{
    if (old.st_nlink != 1 && !wholenessFirst)
        return false; // the other names would keep the old file
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    struct stat made
    {
    };
    if (fstat(m_fd, &made) != 0)
        return wholenessFirst;
    // Each copy may be refused (another user's file, a file system without
    // owners or modes, as FAT): what counts is whether the new file ends
    // up as the old one was.
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid)
        calls.ChangeOwner(m_fd, made.st_uid != old.st_uid ? old.st_uid : static_cast<uid_t>(-1),
                          made.st_gid != old.st_gid ? old.st_gid : static_cast<gid_t>(-1));
    if (!CopyAttributes() && !wholenessFirst)
        return false;
    if (fstat(m_fd, &made) != 0)
        return wholenessFirst;
    // A file system that makes modes up (from a share's DOS flags) gives
    // another mode than asked: it cannot show what a rename would lose.
    const mode_t wanted = old.st_mode & 07777;
    const mode_t given = made.st_mode & 07777;
    const bool changed = given != wanted && calls.ChangeMode(m_fd, wanted) == 0;
    const bool kept = fstat(m_fd, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
                      (made.st_mode & 07777) == wanted;
    if (kept || !wholenessFirst)
        return kept;
    // Where the new file is renamed over the old one whatever it keeps, one
    // whose mode came out other than asked gets back the flags the share
    // gave it: samba stores the hidden flag it shows for the dot name with
    // the archive flag it sets at the first write, and the saved project
    // would keep it.
    if (changed && (made.st_mode & 0777) != (wanted & 0777))
        calls.ChangeMode(m_fd, given);
    return true;
}

int CAtomicFileWriter::RefusesInPlace(off_t size) const
{
    // Writing into a file needs a read-write open and a cut at the end: a
    // cut to the file's own length asks for the second and changes nothing
    // (FAT through FUSE refuses every cut).
    if (m_inPlaceRefused != 0)
        return m_inPlaceRefused;
    return CFileSystemCalls::Current().Truncate(m_targetFd, size) == 0 ? 0 : errno;
}

bool CAtomicFileWriter::CopyAttributes()
{
    // Every attribute the old file has (its ACL among them, as
    // system.posix_acl_access), and none it has not (one the folder's
    // default ACL gave the new file). A file system that stores neither
    // (a share, sshfs, FAT) has none to keep, whatever a listing answers.
    if (!StoresAttributes(m_targetFd))
        return true;
    std::vector<std::string> oldNames;
    std::vector<std::string> newNames;
    if (!ListAttributes(m_targetFd, oldNames) || !ListAttributes(m_fd, newNames))
        return false;
    std::vector<char> value;
    std::vector<char> present;
    for (const std::string& name : oldNames)
    {
        if (!ReadAttribute(m_targetFd, name, value))
            return false;
        if (ReadAttribute(m_fd, name, present) && present == value)
            continue;
        if (CFileSystemCalls::Current().SetAttribute(m_fd, name.c_str(), value.data(), value.size()) != 0)
            return false;
    }
    for (const std::string& name : newNames)
        if (std::find(oldNames.begin(), oldNames.end(), name) == oldNames.end() &&
            fremovexattr(m_fd, name.c_str()) != 0)
            return false;
    return true;
}

void CAtomicFileWriter::MakeStaging()
{
    // The new content waits outside the target until it is complete; where
    // no file can take it, memory does.
    m_fd = OpenUnnamed(TemporaryFolder(), 0600);
    m_inMemory = m_fd < 0;
}

void CAtomicFileWriter::Discard()
{
    for (int* fd : {&m_fd, &m_targetFd, &m_keptFd})
    {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    if (!m_temp.empty())
    {
        RemoveWhenFree(m_temp);
        m_temp.clear();
    }
    m_memory.clear();
}

void CAtomicFileWriter::Fail(int posixError)
{
    Discard();
    if (posixError == 0) // no regular file: nothing to write into
        CFileException::ThrowOsError(errAccessDenied, m_targetName);
    CFileException::ThrowOsError(Win32ErrorFromErrno(posixError), m_targetName, posixError);
    std::abort(); // ThrowOsError always throws for a non-zero error
}

void CAtomicFileWriter::Write(std::span<const std::uint8_t> bytes)
{
    if (m_committed || (m_fd < 0 && !m_inMemory))
        CFileException::ThrowOsError(errInvalidHandle, m_targetName);
    if (m_inMemory)
    {
        try
        {
            m_memory.insert(m_memory.end(), bytes.begin(), bytes.end());
        }
        catch (const std::bad_alloc&)
        {
            Fail(ENOMEM);
        }
    }
    else if (const int error = CFileSystemCalls::WriteAll(m_fd, bytes.data(), bytes.size()); error != 0)
        Fail(error);
    m_size += static_cast<off_t>(bytes.size());
    if (m_sumsBlocks)
        SumBlocks(bytes);
}

void CAtomicFileWriter::SumBlocks(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kBlock = CKeptCopyRecord::kBlockSize;
    while (!bytes.empty())
    {
        const std::size_t n = std::min(kBlock - m_blockFill, bytes.size());
        m_blockCrc = CKeptCopyRecord::ExtendCrc(m_blockCrc, bytes.data(), n);
        m_blockFill += n;
        bytes = bytes.subspan(n);
        if (m_blockFill == kBlock)
        {
            m_blockCrcs.push_back(m_blockCrc);
            m_blockCrc = 0;
            m_blockFill = 0;
        }
    }
}

void CAtomicFileWriter::Commit()
{
    if (m_committed || (m_fd < 0 && !m_inMemory))
        CFileException::ThrowOsError(errInvalidHandle, m_targetName);
    if (m_inPlace)
        CommitInPlace();
    else
        CommitByRename();
    m_committed = true;
    Discard();
    RemoveEarlierCopies();
}

void CAtomicFileWriter::CommitByRename()
{
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    if (calls.Sync(m_fd) != 0)
        Fail(errno);
    bool published = false;
    if (m_unnamed)
    {
        // A new file takes its name at once; one that replaces another gets
        // a name beside it just before the rename, the one moment a crash
        // can leave a temporary file (the next writer removes it).
        if (!m_exists && calls.Link(m_fd, m_target.c_str()) == 0)
            published = true;
        else if (!m_exists && errno != EEXIST)
            Fail(errno);
        for (int attempt = 0; !published && m_temp.empty() && attempt < kNameAttempts; ++attempt)
        {
            const std::string name = m_temporaries->New();
            if (calls.Link(m_fd, name.c_str()) == 0)
                m_temp = name;
            else if (errno != EEXIST)
                Fail(errno);
        }
        if (!published && m_temp.empty())
            Fail(EEXIST);
    }
    // The descriptor, and with it the lock, stays until the rename is done,
    // unless a share will not rename an open file. On a share it goes
    // first: smbnetfs removes the old file before it finds the new one
    // open and refuses, and a save ended then would leave no file at all.
    if (!published && m_fd >= 0 && m_onShare)
    {
        close(m_fd);
        m_fd = -1;
    }
    if (!published && CFileSystemCalls::WhenFree(
                          [&] { return calls.Rename(m_temp.c_str(), m_target.c_str()); }, &m_fd) != 0)
        Fail(errno);
    m_temp.clear();
    // The name itself reaches the disk with the folder.
    SyncFolder(m_folder);
}

void CAtomicFileWriter::CommitInPlace()
{
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    // One writer at a time writes into a file: another save of it (or a
    // put-back) finishes first, so that their bytes never mix and neither
    // takes the other's kept copy for a stale one.
    if (const int error = CFileSystemCalls::LockWhenFree(m_targetFd); error != 0)
        Fail(error);
    struct stat old
    {
    };
    if (fstat(m_targetFd, &old) != 0)
        Fail(errno);
    m_oldSize = old.st_size;
    m_oldMode = old.st_mode & 0777;
    m_oldGroup = old.st_gid;
    // The room first: a full disk or quota refuses here, before any old
    // byte is overwritten. Whatever else refuses the reservation (no
    // fallocate, as on sshfs; EBADF from a share) leaves the write
    // unreserved: the file is never grown with zeros to reserve it.
    if (calls.Reserve(m_targetFd, m_size) != 0)
    {
        if (errno == ENOSPC || errno == EDQUOT)
            Fail(errno);
    }
    else
        m_reserved = true;
    if (const int error = KeepOldContent(); error != 0)
    {
        ReleaseRoom();
        FailKeeping(error);
    }
    if (const int error = WriteIntoTarget(); error != 0)
    {
        if (RestoreTarget() != 0 && !m_keptCopy.empty())
        {
            // The old content is only in the kept copy now: it stays, and
            // the message says where.
            const std::wstring copy = CTextCodec::FromFileName(m_keptCopy);
            m_keptCopy.clear();
            Discard();
            CFileException failure(Win32ErrorFromErrno(error), m_targetName, error);
            failure.SetKeptCopy(copy);
            throw failure;
        }
        RemoveKeptCopy();
        Fail(error);
    }
    if (!KeptCopyIsOurs())
    {
        Discard();
        CFileException failure(Win32ErrorFromErrno(ESTALE), m_targetName, ESTALE);
        failure.SetCopyTaken();
        throw failure;
    }
    RemoveKeptCopy();
}

bool CAtomicFileWriter::KeptCopyIsOurs() const
{
    // A save on another mount of a share sees no lock of ours: it may have
    // put the copy back, or removed it, while this one wrote.
    if (m_keptCopy.empty())
        return true;
    struct stat named
    {
    };
    struct stat held
    {
    };
    return lstat(m_keptCopy.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
           named.st_size == m_keptOffset + m_oldSize &&
           (m_keptFd < 0 ||
            (fstat(m_keptFd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino));
}

int CAtomicFileWriter::KeepOldContent()
{
    // Nothing to keep in an empty file; a file that cannot be read cannot
    // be kept, so it is not overwritten either.
    if (m_oldSize == 0)
        return 0;
    if (m_readError != 0)
        return m_readError;
    // The message names where the copy was to go last.
    const auto beside = [&]
    {
        m_copyPlace = m_folder;
        return MakeKeptCopy(m_copies->Beside(), *m_temporaries);
    };
    const auto inStateFolder = [&]
    {
        m_copyPlace = m_copies->InStateFolder().Folder();
        return CKeptCopies::MakeStateFolder()
                   ? MakeKeptCopy(m_copies->InStateFolder(), m_copies->UnfinishedInStateFolder())
                   : errno;
    };
    // A file on a share is written into only where its folder takes no
    // new file; its copy must lie beside it even so, where every mount,
    // user and computer that opens the file sees it: one on the local
    // disk would leave a tear the others open as if whole.
    if (m_onShare)
        return beside();
    return beside() == 0 ? 0 : inStateFolder();
}

void CAtomicFileWriter::ReleaseRoom()
{
    // The blocks reserved past the old end go again: a cut at the old
    // length drops them where the file system keeps them past the end
    // (ext4, xfs), and a hole punched there where it does not (tmpfs).
    if (!m_reserved || m_size <= m_oldSize)
        return;
    if (ftruncate(m_targetFd, m_oldSize) == 0)
        fallocate(m_targetFd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, m_oldSize, m_size - m_oldSize);
    m_reserved = false;
}

void CAtomicFileWriter::FailKeeping(int posixError)
{
    if (m_readError != 0 && posixError == m_readError)
        Fail(posixError);
    Discard();
    CFileException failure(Win32ErrorFromErrno(posixError), m_targetName, posixError);
    failure.SetCopyNotKept(CTextCodec::FromFileName(m_copyPlace));
    throw failure;
}

int CAtomicFileWriter::MakeKeptCopy(const CSiblingName& names, const CSiblingName& unfinished)
{
    // The copy is written and synced unnamed, or under a temporary name,
    // and takes its name only then: a kept copy is always whole.
    const CFileSystemCalls& calls = CFileSystemCalls::Current();
    int fd = -1;
    std::string temp;
    if (CanNameUnnamedFiles())
    {
        fd = OpenUnnamed(names.Folder(), 0600);
        if (fd < 0 && !HasNoUnnamedFiles(errno))
            return errno;
        // held from before it has a name until it is removed: no other
        // save or look takes it for a copy nobody needs
        if (fd >= 0)
            flock(fd, LOCK_EX | LOCK_NB);
    }
    if (fd < 0 && (fd = OpenNamed(unfinished, 0600, temp)) < 0)
        return errno;
    // The record ties the copy to this file and this save; it goes in
    // front of the old bytes once their CRC is known.
    CKeptCopyRecord record;
    record.writtenSize = static_cast<std::uint64_t>(m_size);
    record.blockCrcs = m_blockCrcs;
    if (m_blockFill > 0)
        record.blockCrcs.push_back(m_blockCrc);
    record.inode = m_oldInode;
    record.maker = geteuid();
    record.name = CSiblingName::NameOf(m_copies->Target());
    if (m_copies->Target().size() <= CKeptCopyRecord::kLongestText)
        record.path = m_copies->Target();
    // The old content is read to its real end, whatever size was seen.
    int error =
        CopyFile(m_targetFd, 0, fd, static_cast<off_t>(record.Length()), 0, &record.keptCrc, &m_oldSize);
    if (error == 0)
    {
        record.keptSize = static_cast<std::uint64_t>(m_oldSize);
        const std::vector<std::uint8_t> head = record.Encode();
        error =
            lseek(fd, 0, SEEK_SET) != 0 ? errno : CFileSystemCalls::WriteAll(fd, head.data(), head.size());
    }
    // Those who could read the old file may read its copy: its group
    // (given where the user is in it) and its permission bits, the group
    // first, since a change of group clears set-id bits.
    struct stat made
    {
    };
    if (error == 0 && fstat(fd, &made) == 0 && made.st_gid != m_oldGroup)
        calls.ChangeOwner(fd, static_cast<uid_t>(-1), m_oldGroup);
    if (error == 0)
        calls.ChangeMode(fd, m_oldMode);
    if (error == 0 && calls.Sync(fd) != 0)
        error = errno;
    std::string name;
    for (int attempt = 0; error == 0 && name.empty() && attempt < kNameAttempts; ++attempt)
    {
        const std::string candidate = names.New();
        // A rename replaces whatever has the name: never another copy.
        struct stat taken
        {
        };
        if (!temp.empty() && lstat(candidate.c_str(), &taken) == 0)
            continue;
        const int named = temp.empty()
                              ? calls.Link(fd, candidate.c_str())
                              : CFileSystemCalls::WhenFree(
                                    [&] { return calls.Rename(temp.c_str(), candidate.c_str()); }, &fd);
        if (named == 0)
            name = candidate;
        else if (errno != EEXIST)
            error = errno;
    }
    if (error == 0 && name.empty())
        error = EEXIST;
    if (error != 0)
    {
        if (fd >= 0)
            close(fd);
        if (!temp.empty())
            RemoveWhenFree(temp);
        return error;
    }
    SyncFolder(names.Folder());
    if (fd < 0) // closed for a share's rename: held again
    {
        fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            flock(fd, LOCK_EX | LOCK_NB);
    }
    m_keptFd = fd;
    m_keptCopy = name;
    m_keptOffset = static_cast<off_t>(record.Length());
    return 0;
}

void CAtomicFileWriter::RemoveKeptCopy()
{
    if (m_keptCopy.empty())
        return;
    RemoveWhenFree(m_keptCopy, &m_keptFd);
    m_keptCopy.clear();
}

int CAtomicFileWriter::WriteIntoTarget()
{
    int error = 0;
    if (m_inMemory)
        error = lseek(m_targetFd, 0, SEEK_SET) != 0
                    ? errno
                    : CFileSystemCalls::WriteAll(m_targetFd, m_memory.data(), m_memory.size());
    else
        error = CopyFile(m_fd, 0, m_targetFd, 0, m_size);
    return error != 0 ? error : EndAndSync(m_targetFd, m_size);
}

int CAtomicFileWriter::RestoreTarget()
{
    if (!m_keptCopy.empty() && m_keptFd < 0) // closed for a share's rename
        m_keptFd = open(m_keptCopy.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (!m_keptCopy.empty() && m_keptFd < 0)
        return errno;
    const int error = m_keptCopy.empty() ? 0 : CopyFile(m_keptFd, m_keptOffset, m_targetFd, 0, m_oldSize);
    return error != 0 ? error : EndAndSync(m_targetFd, m_oldSize);
}

void CAtomicFileWriter::RemoveEarlierCopies()
{
    // The file now holds a whole save: copies that earlier saves of it
    // left keep nothing the user still needs.
    m_copies->RemoveSuperseded(m_oldInode, m_keepsInodes);
}

int CAtomicFileWriter::WriteFile(const std::wstring& target, std::span<const std::uint8_t> bytes)
{
    try
    {
        CAtomicFileWriter writer(target);
        writer.Write(bytes);
        writer.Commit();
        return 0;
    }
    catch (const CFileException& e)
    {
        return e.GetOsError();
    }
}

} // namespace StreamIO
