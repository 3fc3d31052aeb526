#pragma once
// The system calls that put a file's bytes on the disk: open, write and sync.
// The file writer and the file stream make them through the set in use, which
// is the system's own unless a test has put in one that fails as a full or
// read-only disk does. No test could bring such a disk about otherwise where
// it may not mount a file system of its own (a chroot, a container).

#include <atomic>
#include <cstddef>
#include <sys/types.h>

namespace StreamIO
{

class CFileSystemCalls
{
public:
    CFileSystemCalls() = default;
    virtual ~CFileSystemCalls() = default;
    CFileSystemCalls(const CFileSystemCalls&) = delete;
    CFileSystemCalls& operator=(const CFileSystemCalls&) = delete;

    /// As open(2), write(2) and fsync(2): -1 and errno when they fail.
    virtual int Open(const char* path, int flags, mode_t mode) const;
    virtual ssize_t Write(int fd, const void* data, std::size_t size) const;
    virtual int Sync(int fd) const;

    /// The set in use.
    static const CFileSystemCalls& Current();
    /// Puts calls in use (null: the system's) and returns the set they
    /// replace. The caller keeps calls alive while they are in use.
    static const CFileSystemCalls* Use(const CFileSystemCalls* calls);

private:
    static std::atomic<const CFileSystemCalls*> s_current;
};

} // namespace StreamIO
