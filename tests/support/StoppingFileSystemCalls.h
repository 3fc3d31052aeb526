#pragma once
// File system calls that fail at one chosen call, counting every call of the
// set that changes a file, or end the process there as a crash or a power
// cut would; in use for as long as the object lives. A test steps the chosen
// call through a whole save to interrupt it at each of its steps. The calls
// it lets through go to the set it replaced (a CFailingFileSystemCalls that
// makes a share or a folder that takes no new file), else to the system.

#include "streams/FileSystemCalls.h"

namespace TerrionTest
{

class CStoppingFileSystemCalls : public StreamIO::CFileSystemCalls
{
public:
    /// Call number stopAt (from 1) fails with error, or with error 0 ends
    /// the process (_exit(0)); stopAt 0 stops nothing. Without unnamedFiles
    /// the file system gives no unnamed file (O_TMPFILE fails as on FAT).
    /// With staysBroken every call after stopAt fails too, as on a disk
    /// that is gone.
    CStoppingFileSystemCalls(int stopAt, int error, bool unnamedFiles = true, bool staysBroken = false);
    ~CStoppingFileSystemCalls() override;
    /// The calls made so far.
    int Calls() const { return m_calls; }

    int Open(const char* path, int flags, mode_t mode) const override;
    ssize_t Write(int fd, const void* data, std::size_t size) const override;
    int Sync(int fd) const override;
    int ChangeMode(int fd, mode_t mode) const override;
    int ChangeOwner(int fd, uid_t owner, gid_t group) const override;
    int SetAttribute(int fd, const char* name, const void* value, std::size_t size) const override;
    int Truncate(int fd, off_t size) const override;
    int Rename(const char* from, const char* to) const override;
    int Reserve(int fd, off_t length) const override;
    int Link(int fd, const char* path) const override;
    /// Counted only where the call ends the process: a failing removal
    /// leaves only what the next save removes.
    int Unlink(const char* path) const override;
    /// Not counted: they change nothing.
    ssize_t ListAttributes(int fd, char* list, std::size_t size) const override;
    ssize_t GetAttribute(int fd, const char* name, void* value, std::size_t size) const override;
    long NameMax(const char* folder) const override;

private:
    const StreamIO::CFileSystemCalls& Next() const;
    /// Counts a call; true when it is the one to fail.
    bool Stop() const;

    int m_stopAt;
    int m_error;
    bool m_unnamed;
    bool m_broken;
    mutable int m_calls = 0;
    const StreamIO::CFileSystemCalls* m_previous;
};

} // namespace TerrionTest
