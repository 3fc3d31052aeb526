#include "tests/support/FailingFileSystemCalls.h"

#include <cerrno>
#include <fcntl.h>

namespace TerrionTest
{
namespace
{

int Fail(int error)
{
    errno = error;
    return -1;
}

} // namespace

CFailingFileSystemCalls::CFailingFileSystemCalls(const SFailures& failures)
    : m_failures(failures), m_previous(Use(this))
{
}

CFailingFileSystemCalls::~CFailingFileSystemCalls()
{
    Use(m_previous);
}

int CFailingFileSystemCalls::Open(const char* path, int flags, mode_t mode) const
{
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    const bool writes = (flags & O_ACCMODE) != O_RDONLY || creates;
    if (m_failures.open != 0 && writes)
        return Fail(m_failures.open);
    if (m_failures.create != 0 && creates)
        return Fail(m_failures.create);
    return CFileSystemCalls::Open(path, flags, mode);
}

ssize_t CFailingFileSystemCalls::Write(int fd, const void* data, std::size_t size) const
{
    if (m_failures.write != 0)
        return Fail(m_failures.write);
    return CFileSystemCalls::Write(fd, data, size);
}

int CFailingFileSystemCalls::Sync(int fd) const
{
    if (m_failures.sync != 0)
        return Fail(m_failures.sync);
    return CFileSystemCalls::Sync(fd);
}

int CFailingFileSystemCalls::ChangeMode(int fd, mode_t mode) const
{
    return m_failures.changeMode != 0 ? Fail(m_failures.changeMode) : CFileSystemCalls::ChangeMode(fd, mode);
}

int CFailingFileSystemCalls::ChangeOwner(int fd, uid_t owner, gid_t group) const
{
    return m_failures.changeOwner != 0 ? Fail(m_failures.changeOwner)
                                       : CFileSystemCalls::ChangeOwner(fd, owner, group);
}

int CFailingFileSystemCalls::SetAttribute(int fd, const char* name, const void* value, std::size_t size) const
{
    return m_failures.setAttribute != 0 ? Fail(m_failures.setAttribute)
                                        : CFileSystemCalls::SetAttribute(fd, name, value, size);
}

int CFailingFileSystemCalls::Truncate(int fd, off_t size) const
{
    return m_failures.truncate != 0 ? Fail(m_failures.truncate) : CFileSystemCalls::Truncate(fd, size);
}

int CFailingFileSystemCalls::Rename(const char* from, const char* to) const
{
    return m_failures.rename != 0 ? Fail(m_failures.rename) : CFileSystemCalls::Rename(from, to);
}

int CFailingFileSystemCalls::Reserve(int fd, off_t length) const
{
    return m_failures.reserve != 0 ? Fail(m_failures.reserve) : CFileSystemCalls::Reserve(fd, length);
}

int CFailingFileSystemCalls::Link(int fd, const char* path) const
{
    return m_failures.link != 0 ? Fail(m_failures.link) : CFileSystemCalls::Link(fd, path);
}

} // namespace TerrionTest
