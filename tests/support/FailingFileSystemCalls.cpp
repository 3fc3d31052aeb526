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
    const bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0;
    if (m_failures.open != 0 && writes)
        return Fail(m_failures.open);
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

} // namespace TerrionTest
