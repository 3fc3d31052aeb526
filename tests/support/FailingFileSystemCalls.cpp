/*
 * Stands in as the process's file-system calls while it lives and makes chosen calls fail: the
 * constructor installs it through Use(this) and keeps the layer it replaced, which the destructor
 * puts back, so instances nest and must end in reverse order. Each call checks its configured
 * failure, setting errno and returning -1 when one is set, and otherwise forwards to Next().
 * Busy() keeps per-inode refusal counts and a running total, and attribute listings are counted.
 */
#include "tests/support/FailingFileSystemCalls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace TerrionTest
{
namespace
{

int Fail(int error)
{
    errno = error;
    return -1;
}

std::string NameOf(const char* path)
{
    // "/a/b.vnr" gives "b.vnr"; a path with no slash is its own name.
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Whether any descriptor of this process is open on the file (dev, ino).
bool IsOpen(dev_t device, ino_t inode)
{
    // If the descriptor folder can't be opened, no file counts as open.
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr)
        return false;
    bool open = false;
    while (const dirent* entry = readdir(fds))
    {
        struct stat info
        {
        };
        // Flag 0 makes fstatat follow each descriptor's link to its file; dot entries are skipped
        // and only regular files match.
        if (entry->d_name[0] != '.' && fstatat(dirfd(fds), entry->d_name, &info, 0) == 0 &&
            info.st_dev == device && info.st_ino == inode && S_ISREG(info.st_mode))
            open = true;
    }
    closedir(fds);
    return open;
}

} // namespace

CFailingFileSystemCalls::CFailingFileSystemCalls(const SFailures& failures)
    : m_failures(failures), m_previous(Use(this))
{
    struct stat info
    {
    };
    // The target is resolved to device and inode once, so writes fail on that file by whatever
    // descriptor reaches it.
    if (m_failures.writeInto != nullptr && stat(m_failures.writeInto, &info) == 0)
    {
        m_writeDevice = info.st_dev;
        m_writeInode = info.st_ino;
    }
}

CFailingFileSystemCalls::~CFailingFileSystemCalls()
{
    Use(m_previous);
}

const StreamIO::CFileSystemCalls& CFailingFileSystemCalls::Next() const
{
    // With no earlier layer, calls go to one default-constructed CFileSystemCalls shared by all
    // instances.
    static const StreamIO::CFileSystemCalls system;
    return m_previous != nullptr ? *m_previous : system;
}

bool CFailingFileSystemCalls::TooLong(const char* path) const
{
    // A limit of 0 turns the check off; with a limit of 8, a 9-byte name is refused in any folder.
    return m_failures.nameLimit != 0 && NameOf(path).size() > m_failures.nameLimit;
}

bool CFailingFileSystemCalls::Busy(const char* path) const
{
    if (!m_failures.busyWhileOpen)
        return false;
    struct stat info
    {
    };
    if (lstat(path, &info) != 0)
        return false;
    // A file open in this process is always busy; a closed one is refused busyAfterClose more
    // times per inode, so with 2 the first two renames fail with EBUSY and the third goes through.
    // A path that does not exist is never busy.
    bool busy = IsOpen(info.st_dev, info.st_ino);
    if (!busy)
    {
        int& refused = m_closedRefusals[info.st_ino];
        busy = refused < m_failures.busyAfterClose;
        refused += busy ? 1 : 0;
    }
    m_refusals += busy ? 1 : 0;
    return busy;
}

int CFailingFileSystemCalls::Open(const char* path, int flags, mode_t mode) const
{
    // O_TMPFILE carries the O_DIRECTORY bit, so all its bits must match, or a plain directory open
    // would count.
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    const bool creates = (flags & O_CREAT) != 0 || unnamed;
    const bool writes = (flags & O_ACCMODE) != O_RDONLY || creates;
    if (m_failures.open != 0 && writes)
        return Fail(m_failures.open);
    if (m_failures.unnamed != 0 && unnamed)
        return Fail(m_failures.unnamed);
    if (m_failures.intoExisting != 0 && writes && !creates && (flags & O_TRUNC) == 0)
        return Fail(m_failures.intoExisting);
    if (m_failures.create != 0 && creates)
    {
        const std::string folder = m_failures.createIn != nullptr ? m_failures.createIn : "";
        const std::string at = path;
        // An empty createIn fails every create; otherwise only the folder and paths under it fail,
        // and the added slash keeps /a/bc from matching /a/b.
        if (folder.empty() || at == folder || at.rfind(folder + "/", 0) == 0)
            return Fail(m_failures.create);
    }
    if (creates && !unnamed && TooLong(path))
        return Fail(ENAMETOOLONG);
    return Next().Open(path, flags, mode);
}

ssize_t CFailingFileSystemCalls::Write(int fd, const void* data, std::size_t size) const
{
    struct stat info
    {
    };
    // Without writeInto every write fails; with it, only writes to the stat'ed file.
    if (m_failures.write != 0 &&
        (m_failures.writeInto == nullptr ||
         (fstat(fd, &info) == 0 && info.st_dev == m_writeDevice && info.st_ino == m_writeInode)))
        return Fail(m_failures.write);
    return Next().Write(fd, data, size);
}

int CFailingFileSystemCalls::Sync(int fd) const
{
    if (m_failures.sync != 0)
        return Fail(m_failures.sync);
    return Next().Sync(fd);
}

int CFailingFileSystemCalls::ChangeMode(int fd, mode_t mode) const
{
    // modeNotKept reports success without changing anything, ahead of any changeMode failure.
    if (m_failures.modeNotKept)
        return 0;
    if (m_failures.changeMode != 0)
        return Fail(m_failures.changeMode);
    // Dropped bits are cleared after added ones are set, so a bit named in both ends up cleared.
    return Next().ChangeMode(fd, (mode | m_failures.modeAdded) & ~m_failures.modeDropped);
}

int CFailingFileSystemCalls::ChangeOwner(int fd, uid_t owner, gid_t group) const
{
    return m_failures.changeOwner != 0 ? Fail(m_failures.changeOwner) : Next().ChangeOwner(fd, owner, group);
}

int CFailingFileSystemCalls::SetAttribute(int fd, const char* name, const void* value, std::size_t size) const
{
    return m_failures.setAttribute != 0 ? Fail(m_failures.setAttribute)
                                        : Next().SetAttribute(fd, name, value, size);
}

int CFailingFileSystemCalls::Truncate(int fd, off_t size) const
{
    return m_failures.truncate != 0 ? Fail(m_failures.truncate) : Next().Truncate(fd, size);
}

int CFailingFileSystemCalls::Rename(const char* from, const char* to) const
{
    if (m_failures.rename != 0)
        return Fail(m_failures.rename);
    if (TooLong(to))
        return Fail(ENAMETOOLONG);
    // Both ends are checked, so renaming onto a file held open fails too.
    if (Busy(from) || Busy(to))
        return Fail(EBUSY);
    return Next().Rename(from, to);
}

int CFailingFileSystemCalls::Reserve(int fd, off_t length) const
{
    return m_failures.reserve != 0 ? Fail(m_failures.reserve) : Next().Reserve(fd, length);
}

int CFailingFileSystemCalls::Link(int fd, const char* path) const
{
    if (m_failures.link != 0)
        return Fail(m_failures.link);
    return TooLong(path) ? Fail(ENAMETOOLONG) : Next().Link(fd, path);
}

int CFailingFileSystemCalls::Unlink(const char* path) const
{
    if (m_failures.unlink != 0)
        return Fail(m_failures.unlink);
    return Busy(path) ? Fail(EBUSY) : Next().Unlink(path);
}

ssize_t CFailingFileSystemCalls::ListAttributes(int fd, char* list, std::size_t size) const
{
    // Counted before the failure check, so failed listings count as well.
    ++m_listings;
    return m_failures.listAttributes != 0 ? Fail(m_failures.listAttributes)
                                          : Next().ListAttributes(fd, list, size);
}

ssize_t CFailingFileSystemCalls::GetAttribute(int fd, const char* name, void* value, std::size_t size) const
{
    return m_failures.getAttribute != 0 ? Fail(m_failures.getAttribute)
                                        : Next().GetAttribute(fd, name, value, size);
}

long CFailingFileSystemCalls::NameMax(const char* folder) const
{
    return m_failures.nameMax != 0 ? m_failures.nameMax : Next().NameMax(folder);
}

} // namespace TerrionTest
