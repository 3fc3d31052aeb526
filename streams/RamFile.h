#pragma once
// One file of the RAM disk: bytes in memory whose storage grows in 512-byte
// steps. Writes grow it by half its size at least, so that writing n bytes
// in small pieces costs O(n); Reserve and SetEnd take the exact steps. A pipe
// file (created with ofFifo) is a ring buffer that one stream writes and
// another reads, possibly from two threads; every data operation holds the
// file's own lock.
//
// Operations that can be refused return a Win32 code (0 when done); the
// stream on top throws it with its own name.

#include "streams/IoStream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace StreamIO
{

class CRamFile
{
public:
    /// Reader-open and writer-open marks of a pipe file created without share bits.
    static constexpr std::uint32_t kReaderOpen = 0x10000000;
    static constexpr std::uint32_t kWriterOpen = 0x20000000;
    static constexpr int kGrowStep = 512;

    /// flags: the creating open's share and pipe bits.
    explicit CRamFile(std::uint32_t flags);
    ~CRamFile();

    CRamFile(const CRamFile&) = delete;
    CRamFile& operator=(const CRamFile&) = delete;

    bool IsPipe() const { return (m_nFlags & ofFifo) != 0; }
    /// A pipe created without share bits: one reader and one writer at most.
    bool IsPurePipe() const { return IsPipe() && (m_nFlags & (ofShareRead | ofShareWrite)) == 0; }

    /// Pipe files: the bytes queued; other files: the length.
    int GetLength();
    int GetCapacity();

    /// Copies up to n bytes from pos (pipes: from the read pointer) and
    /// advances pos. Returns the bytes copied; a negative pos reads nothing.
    int Read(int& pos, void* dst, int n);
    /// Writes n bytes at pos (pipes: at the end) and advances pos. A gap
    /// between the old end and pos reads as zero bytes. Returns 0, or 131 for
    /// a negative pos, 112 when the file would pass 2 GiB.
    int Write(int& pos, const void* src, int n);
    /// Moves pos; 0 when done, 131 for a target before the start, 132 for a
    /// pipe, a target past the end or an unknown origin.
    int Seek(int& pos, int offset, NSeekOrigin origin);
    /// Cuts or extends the file at pos (extension reads as zero bytes); pipes
    /// only empty at pos 0. Returns 0 or 131 for a negative pos.
    int SetEnd(int pos);
    /// Frees the storage: the file is empty.
    void Empty();
    /// Grows the capacity to at least n bytes (in whole steps, no more);
    /// false when there is no memory.
    bool Reserve(int n);

private:
    friend class CRamDisk;

    struct SFree
    {
        void operator()(std::uint8_t* p) const;
    };

    /// Grows to at least n bytes under the lock, with ahead by half the
    /// capacity more when that is larger; throws std::bad_alloc. Bytes past
    /// the data are not cleared: nothing reads them before it writes them.
    void Grow(std::int64_t n, bool ahead);
    /// Moves the storage to a block of capacity bytes (the data first, in
    /// reading order); false when there is no memory.
    bool Resize(std::int64_t capacity);
    int LengthLocked() const;
    void EmptyLocked();

    const std::uint32_t m_nFlags;
    std::uint32_t m_nPipeMarks = 0; // kReaderOpen, kWriterOpen; guarded by the disk's lock
    int m_nCapacity = 0;
    std::unique_ptr<std::uint8_t, SFree> m_pBuffer; // from malloc, so realloc can grow it in place
    int m_nRead = 0;                                // pipes: index of the next byte to read; other files 0
    int m_nEnd = 0; // index of the end of the data (pipes: the next byte to write)
    std::atomic<int> m_nRefCount{0};
    std::mutex m_lock;
};

} // namespace StreamIO
