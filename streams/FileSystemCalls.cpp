#include "streams/FileSystemCalls.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace StreamIO
{

std::atomic<const CFileSystemCalls*> CFileSystemCalls::s_current{nullptr};

namespace
{

std::string ProcPathOf(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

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

int CFileSystemCalls::ChangeMode(int fd, mode_t mode) const
{
    return ::fchmod(fd, mode);
}

int CFileSystemCalls::ChangeOwner(int fd, uid_t owner, gid_t group) const
{
    return ::fchown(fd, owner, group);
}

int CFileSystemCalls::SetAttribute(int fd, const char* name, const void* value, std::size_t size) const
{
    return ::fsetxattr(fd, name, value, size, 0);
}

int CFileSystemCalls::Truncate(int fd, off_t size) const
{
    return ::ftruncate(fd, size);
}

int CFileSystemCalls::Rename(const char* from, const char* to) const
{
    return ::rename(from, to);
}

int CFileSystemCalls::Reserve(int fd, off_t length) const
{
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
}

int CFileSystemCalls::Link(int fd, const char* path) const
{
    // AT_EMPTY_PATH asks for a capability an ordinary user lacks; the
    // descriptor's name below /proc does the same for everyone.
    if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM)
        return -1;
    return ::linkat(AT_FDCWD, ProcPathOf(fd).c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

int CFileSystemCalls::Unlink(const char* path) const
{
    return ::unlink(path);
}

ssize_t CFileSystemCalls::ListAttributes(int fd, char* list, std::size_t size) const
{
    return ::flistxattr(fd, list, size);
}

ssize_t CFileSystemCalls::GetAttribute(int fd, const char* name, void* value, std::size_t size) const
{
    return ::fgetxattr(fd, name, value, size);
}

long CFileSystemCalls::NameMax(const char* folder) const
{
    return ::pathconf(folder, _PC_NAME_MAX);
}

int CFileSystemCalls::WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t done = 0; done < size;)
    {
        const ssize_t n = Current().Write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

bool CFileSystemCalls::ReadAllAt(int fd, void* into, std::size_t size, off_t at)
{
    auto* bytes = static_cast<std::uint8_t*>(into);
    for (std::size_t done = 0; done < size;)
    {
        const ssize_t n = ::pread(fd, bytes + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int CFileSystemCalls::LockWhenFree(int fd)
{
    // Another save of the same file holds it for as long as it writes:
    // seconds at most, so a short wait, and then the user hears of it.
    constexpr int kWaitMs = 50;
    constexpr int kTries = 100;
    for (int attempt = 0;; ++attempt)
    {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        // A file system that has no locks at all leaves the save as it was.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS)
            return 0;
        if (errno != EWOULDBLOCK)
            return errno;
        if (attempt == kTries)
            return EBUSY;
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
    }
}

int CFileSystemCalls::WhenFree(const std::function<int()>& call, int* held)
{
    if (call() == 0)
        return 0;
    // The first try again comes at once after the close: a local share
    // lets go of a closed file at once, a FUSE one soon after.
    constexpr int kWaitsMs[] = {0, 5, 10, 20, 40, 80, 160};
    for (const int wait : kWaitsMs)
    {
        if (errno != EBUSY)
            return -1;
        if (held != nullptr && *held >= 0)
        {
            ::close(*held);
            *held = -1;
        }
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        if (call() == 0)
            return 0;
    }
    return -1;
}

int CFileSystemCalls::OpenWithoutWaiting(const char* path, int flags, mode_t mode) const
{
    int fd = Open(path, flags | O_NONBLOCK, mode);
    if (fd < 0 && (errno == EWOULDBLOCK || errno == EAGAIN))
    {
        // Only a lease answers a non-blocking open so. The file is taken
        // as it is now (O_PATH waits for nothing) and, if it is a regular
        // file, opened again through its descriptor: the very same file,
        // even if another took its name meanwhile. Without /proc the lease
        // keeps its answer: a blind second open could meet a pipe.
        int error = errno;
        const int held = ::open(path, O_PATH | O_CLOEXEC | (flags & O_NOFOLLOW));
        if (held >= 0)
        {
            struct stat info
            {
            };
            if (fstat(held, &info) == 0 && S_ISREG(info.st_mode))
            {
                fd = Open(ProcPathOf(held).c_str(), flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW), 0);
                if (fd < 0 && errno != ENOENT)
                    error = errno;
            }
            ::close(held);
        }
        if (fd < 0)
            errno = error;
        return fd;
    }
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    {
        const int status = fcntl(fd, F_GETFL);
        if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
    }
    return fd;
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
