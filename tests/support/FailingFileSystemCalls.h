#pragma once
// File system calls that fail as a full, a read-only or a FAT disk does, in
// use for as long as the object lives (then the set before it is back). A
// call given an errno value fails with it every time; the others are the
// system's. Open fails only where it would write: a read-only disk still
// reads; create fails only the opens that make a new file (O_CREAT,
// O_TMPFILE), as a folder that takes no new file does.

#include "streams/FileSystemCalls.h"

namespace TerrionTest
{

class CFailingFileSystemCalls : public StreamIO::CFileSystemCalls
{
public:
    /// The errno value each call fails with, 0 where it does not fail.
    struct SFailures
    {
        int open = 0;
        int write = 0;
        int sync = 0;
        int create = 0;
        int changeMode = 0;
        int changeOwner = 0;
        int setAttribute = 0;
        int truncate = 0;
        int rename = 0;
        int reserve = 0;
        int link = 0;
    };

    explicit CFailingFileSystemCalls(const SFailures& failures);
    ~CFailingFileSystemCalls() override;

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

private:
    SFailures m_failures;
    const StreamIO::CFileSystemCalls* m_previous;
};

} // namespace TerrionTest
