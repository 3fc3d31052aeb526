#include "tests/support/StoppingFileSystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace TerrionTest
{
namespace
{

int FailWith(int error)
{
    errno = error;
    return -1;
}

} // namespace

CStoppingFileSystemCalls::CStoppingFileSystemCalls(int stopAt, int error, bool unnamedFiles)
    : m_stopAt(stopAt), m_error(error), m_unnamed(unnamedFiles), m_previous(Use(this))
{
}

CStoppingFileSystemCalls::~CStoppingFileSystemCalls()
{
    Use(m_previous);
}

bool CStoppingFileSystemCalls::Stop() const
{
    if (++m_calls != m_stopAt)
        return false;
    if (m_error == 0)
        _exit(0);
    return true;
}

int CStoppingFileSystemCalls::Open(const char* path, int flags, mode_t mode) const
{
    if (!m_unnamed && (flags & O_TMPFILE) == O_TMPFILE)
        return FailWith(EOPNOTSUPP);
    return Stop() ? FailWith(m_error) : CFileSystemCalls::Open(path, flags, mode);
}

ssize_t CStoppingFileSystemCalls::Write(int fd, const void* data, std::size_t size) const
{
    return Stop() ? FailWith(m_error) : CFileSystemCalls::Write(fd, data, size);
}

int CStoppingFileSystemCalls::Sync(int fd) const
{
    return Stop() ? FailWith(m_error) : CFileSystemCalls::Sync(fd);
}

int CStoppingFileSystemCalls::ChangeMode(int fd, mode_t mode) const
{
    return Stop() ? FailWith(m_error) : CFileSystemCalls::ChangeMode(fd, mode);
}

int CStoppingFileSystemCalls::ChangeOwner(int fd, uid_t owner, gid_t group) const
{
    return Stop() ? FailWith(m_error) : CFileSystemCalls::ChangeOwner(fd, owner, group);
}

int CStoppingFileSystemCalls::SetAttribute(int fd, const char* name, const void* value,
                                           std::size_t size) const
{
    return Stop() ? FailWith(m_error) : CFileSystemCalls::SetAttribute(fd, name, value, size);
}

int CStoppingFileSystemCalls::Truncate(int fd, off_t size) const
{
    return Stop() ? FailWith(m_error) : CFileSystemCalls::Truncate(fd, size);
}

int CStoppingFileSystemCalls::Rename(const char* from, const char* to) const
{
    return Stop() ? FailWith(m_error) : CFileSystemCalls::Rename(from, to);
}

int CStoppingFileSystemCalls::Reserve(int fd, off_t length) const
{
    return Stop() ? FailWith(m_error) : CFileSystemCalls::Reserve(fd, length);
}

int CStoppingFileSystemCalls::Link(int fd, const char* path) const
{
    return Stop() ? FailWith(m_error) : CFileSystemCalls::Link(fd, path);
}

} // namespace TerrionTest
