#pragma once
// The system calls that put a file's bytes on the disk: open, write, sync,
// and what the file writer does to a file's name, size, mode, owner and
// attributes, and asks of them (attributes, the folder's name limit). The file writer and the file stream
// make them through the set in use, which is the system's own unless a test has put in one that fails as a
// full, read-only or FAT disk does, or stops the program at a chosen call as a crash would. No test could
// bring such a disk about otherwise where it may not mount a file system of its own (a chroot, a container).

#include <atomic>
#include <cstddef>
#include <functional>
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
    /// As fchmod(2), fchown(2), fsetxattr(2), ftruncate(2), rename(2).
    virtual int ChangeMode(int fd, mode_t mode) const;
    virtual int ChangeOwner(int fd, uid_t owner, gid_t group) const;
    virtual int SetAttribute(int fd, const char* name, const void* value, std::size_t size) const;
    virtual int Truncate(int fd, off_t size) const;
    virtual int Rename(const char* from, const char* to) const;
    /// As fallocate(2) with FALLOC_FL_KEEP_SIZE: room for length bytes
    /// from the start, the file's size unchanged.
    virtual int Reserve(int fd, off_t length) const;
    /// Gives the unnamed file fd (O_TMPFILE) the name path, as linkat(2).
    virtual int Link(int fd, const char* path) const;
    /// As unlink(2).
    virtual int Unlink(const char* path) const;
    /// As flistxattr(2) and fgetxattr(2).
    virtual ssize_t ListAttributes(int fd, char* list, std::size_t size) const;
    virtual ssize_t GetAttribute(int fd, const char* name, void* value, std::size_t size) const;
    /// The longest name, in bytes, the folder reports it takes
    /// (pathconf(3) _PC_NAME_MAX); -1 when it reports none.
    virtual long NameMax(const char* folder) const;

    /// Makes call (a rename or an unlink of a file of ours) where a share
    /// with Windows semantics refuses it while the file is open (EBUSY):
    /// closes *held (set to -1) if it is open and tries again a few times,
    /// waiting a little longer each time (0.3 s in all), since a FUSE mount
    /// may release a closed file a moment later. 0, or -1 and errno.
    static int WhenFree(const std::function<int()>& call, int* held = nullptr);

    /// Writes all size bytes of data at fd's position through the set in
    /// use, as many writes as it takes; 0 or the errno value (ENOSPC where a
    /// write takes nothing).
    static int WriteAll(int fd, const void* data, std::size_t size);
    /// Reads size bytes of fd's file from offset at (reads change nothing:
    /// straight to the system); false where fewer are there or a read fails.
    static bool ReadAllAt(int fd, void* into, std::size_t size, off_t at);

    /// Takes an exclusive flock on fd, waiting a few seconds at most for
    /// another writer of the file to finish. 0, or the errno value (EBUSY
    /// when the wait ran out).
    static int LockWhenFree(int fd);

    /// Opens as Open does, but a named pipe, socket or device never makes
    /// the open wait (O_NONBLOCK); a regular file that another process
    /// holds under a lease still waits for the lease to break, as a plain
    /// open does. The descriptor keeps O_NONBLOCK only for what is not a
    /// regular file.
    int OpenWithoutWaiting(const char* path, int flags, mode_t mode) const;

    /// The set in use.
    static const CFileSystemCalls& Current();
    /// Puts calls in use (null: the system's) and returns the set they
    /// replace. The caller keeps calls alive while they are in use.
    static const CFileSystemCalls* Use(const CFileSystemCalls* calls);

private:
    static std::atomic<const CFileSystemCalls*> s_current;
};

} // namespace StreamIO
