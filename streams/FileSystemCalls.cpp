#include "streams/FileSystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

namespace StreamIO
{

std::atomic<const CFileSystemCalls*> CFileSystemCalls::s_current{nullptr};

int CFileSystemCalls::Open(const char* path, int flags, mode_t mode) const
{
    return ::open(path, flags, mode);
}

ssize_t CFileSystemCalls::Write(int fd, const void* data, std::size_t size) const
{
    return ::write(fd, data, size);
}

int CFileSystemCalls::Sync(int fd) const
{
    return ::fsync(fd);
}

const CFileSystemCalls& CFileSystemCalls::Current()
{
    static const CFileSystemCalls system;
    const CFileSystemCalls* calls = s_current.load();
    return calls != nullptr ? *calls : system;
}

const CFileSystemCalls* CFileSystemCalls::Use(const CFileSystemCalls* calls)
{
    return s_current.exchange(calls);
}

} // namespace StreamIO
