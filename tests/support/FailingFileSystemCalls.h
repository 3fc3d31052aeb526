#pragma once
// File system calls that fail as a full or a read-only disk does, in use for
// as long as the object lives (then the set before it is back). A call given
// an errno value fails with it every time; the others are the system's. Open
// fails only where it would write: a read-only disk still reads.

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
    };

    explicit CFailingFileSystemCalls(const SFailures& failures);
    ~CFailingFileSystemCalls() override;

    int Open(const char* path, int flags, mode_t mode) const override;
    ssize_t Write(int fd, const void* data, std::size_t size) const override;
    int Sync(int fd) const override;

private:
    SFailures m_failures;
    const StreamIO::CFileSystemCalls* m_previous;
};

} // namespace TerrionTest
