/*
 * An in-memory file in one malloc'd buffer, guarded by m_lock in each public method, that works as
 * a seekable file or, when IsPipe holds, as a ring-buffer pipe. As a file, the bytes up to m_nEnd
 * are its content and pos is the caller's position; as a pipe, the bytes from m_nRead round to
 * m_nEnd are queued and pos is always set to 0. Grow picks a capacity and Resize makes it, laying
 * a wrapped ring out from index 0; both expect m_lock held.
 */
#include "streams/RamFile.h"

#include "streams/Win32Error.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace StreamIO
{

CRamFile::CRamFile(std::uint32_t flags) : m_nFlags(flags)
{
}

CRamFile::~CRamFile() = default;

int CRamFile::LengthLocked() const
{
    // A wrapped ring: capacity 100, read at 90 and end at 10 queue 10 + 100 - 90 = 20 bytes.
    if (IsPipe() && m_nEnd < m_nRead)
        return m_nEnd + m_nCapacity - m_nRead;
    return m_nEnd - m_nRead;
}

int CRamFile::GetLength()
{
    std::lock_guard guard(m_lock);
    return LengthLocked();
}

int CRamFile::GetCapacity()
{
    std::lock_guard guard(m_lock);
    return m_nCapacity;
}

void CRamFile::EmptyLocked()
{
    m_pBuffer.reset();
    m_nCapacity = 0;
    m_nRead = 0;
    m_nEnd = 0;
}

void CRamFile::Empty()
{
    std::lock_guard guard(m_lock);
    EmptyLocked();
}

// The buffer comes from malloc and realloc, so it goes back with free.
void CRamFile::SFree::operator()(std::uint8_t* p) const
{
    std::free(p);
}

void CRamFile::Grow(std::int64_t n, bool ahead)
{
    if (n <= m_nCapacity)
        return;
    // Whole steps above the current capacity.
    const auto inSteps = [this](std::int64_t size)
    { return m_nCapacity + (size - m_nCapacity + kGrowStep - 1) / kGrowStep * kGrowStep; };
    const std::int64_t exact = inSteps(n);
    if (exact > INT_MAX)
        throw std::bad_alloc();
    // Growing by a fixed step alone would copy the whole file at every step.
    if (ahead)
    {
        // Half as much again is tried first, rounded to steps; if that is too large or cannot be
        // had, the exact size is tried.
        const std::int64_t wide = inSteps(static_cast<std::int64_t>(m_nCapacity) + m_nCapacity / 2);
        if (wide > exact && wide <= INT_MAX && Resize(wide))
            return;
    }
    if (!Resize(exact))
        throw std::bad_alloc();
}

bool CRamFile::Resize(std::int64_t capacity)
{
    const int length = LengthLocked();
    const auto size = static_cast<std::size_t>(capacity);
    // A file, or a ring read from index 0, has its bytes in order from the start of the block.
    if (!IsPipe() || m_nRead == 0)
    {
        // The data already starts the block: the allocator may grow it in place.
        auto* block = static_cast<std::uint8_t*>(std::realloc(m_pBuffer.get(), size));
        if (block == nullptr)
            return false;
        // realloc has taken over or freed the old block, so the pointer is let go rather than
        // freed again.
        static_cast<void>(m_pBuffer.release());
        m_pBuffer.reset(block);
    }
    else
    {
        auto* block = static_cast<std::uint8_t*>(std::malloc(size));
        if (block == nullptr)
            return false;
        // The queued bytes in reading order, also where they wrap round.
        const int first = std::min(length, m_nCapacity - m_nRead);
        std::memcpy(block, m_pBuffer.get() + m_nRead, static_cast<std::size_t>(first));
        std::memcpy(block + first, m_pBuffer.get(), static_cast<std::size_t>(length - first));
        m_pBuffer.reset(block);
    }
    m_nCapacity = static_cast<int>(capacity);
    m_nRead = 0;
    m_nEnd = length;
    return true;
}

bool CRamFile::Reserve(int n)
{
    std::lock_guard guard(m_lock);
    try
    {
        // Grow throws std::bad_alloc on failure; Reserve turns it into false.
        Grow(n, false);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

int CRamFile::Read(int& pos, void* dst, int n)
{
    std::lock_guard guard(m_lock);
    if (n <= 0 || dst == nullptr)
        return 0;
    auto* out = static_cast<std::uint8_t*>(dst);
    if (IsPipe())
    {
        pos = 0;
        const int count = std::min(n, LengthLocked());
        if (count == 0)
            return 0;
        const int first = std::min(count, m_nCapacity - m_nRead);
        std::memcpy(out, m_pBuffer.get() + m_nRead, static_cast<std::size_t>(first));
        std::memcpy(out + first, m_pBuffer.get(), static_cast<std::size_t>(count - first));
        // count is above 0 here, so the capacity is too and the modulo is defined.
        m_nRead = (m_nRead + count) % m_nCapacity;
        return count;
    }
    if (pos < 0 || pos >= m_nEnd)
        return 0;
    const int count = std::min(n, m_nEnd - pos);
    std::memcpy(out, m_pBuffer.get() + pos, static_cast<std::size_t>(count));
    pos += count;
    return count;
}

int CRamFile::Write(int& pos, const void* src, int n)
{
    std::lock_guard guard(m_lock);
    if (n <= 0 || src == nullptr)
        return 0;
    const auto* in = static_cast<const std::uint8_t*>(src);
    if (IsPipe())
    {
        pos = 0;
        // One byte always stays free, so a full ring never looks empty.
        const std::int64_t needed = static_cast<std::int64_t>(LengthLocked()) + n + 1;
        if (needed > INT_MAX)
            return errDiskFull;
        // A std::bad_alloc from Grow is not caught here and reaches the caller.
        Grow(needed, true);
        const int first = std::min(n, m_nCapacity - m_nEnd);
        std::memcpy(m_pBuffer.get() + m_nEnd, in, static_cast<std::size_t>(first));
        std::memcpy(m_pBuffer.get(), in + first, static_cast<std::size_t>(n - first));
        m_nEnd = (m_nEnd + n) % m_nCapacity;
        return 0;
    }
    if (pos < 0)
        return errNegativeSeek;
    const std::int64_t stop = static_cast<std::int64_t>(pos) + n;
    if (stop > INT_MAX)
        return errDiskFull;
    Grow(stop, true);
    // A write past the end fills the gap with zeros.
    if (pos > m_nEnd)
        std::memset(m_pBuffer.get() + m_nEnd, 0, static_cast<std::size_t>(pos - m_nEnd));
    std::memcpy(m_pBuffer.get() + pos, in, static_cast<std::size_t>(n));
    pos = static_cast<int>(stop);
    m_nEnd = std::max(m_nEnd, pos);
    return 0;
}

int CRamFile::Seek(int& pos, int offset, NSeekOrigin origin)
{
    std::lock_guard guard(m_lock);
    if (IsPipe())
    {
        pos = 0;
        return errSeekOnDevice;
    }
    std::int64_t target = 0;
    switch (origin)
    {
    case soCurrent:
        target = static_cast<std::int64_t>(pos) + offset;
        break;
    case soBegin:
        target = offset;
        break;
    case soEnd:
        target = static_cast<std::int64_t>(m_nEnd) + offset;
        break;
    default:
        return errSeekOnDevice;
    }
    if (target < 0)
        return errNegativeSeek;
    // Seeking past the end is refused.
    if (target > m_nEnd)
        return errSeekOnDevice;
    pos = static_cast<int>(target);
    return 0;
}

int CRamFile::SetEnd(int pos)
{
    std::lock_guard guard(m_lock);
    if (pos < 0)
        return errNegativeSeek;
    // Length 0 frees the buffer, for a pipe too, dropping whatever is queued.
    if (pos == 0)
    {
        EmptyLocked();
        return 0;
    }
    // A pipe's length is not set any other way.
    if (IsPipe())
        return 0;
    Grow(pos, false);
    if (pos > m_nEnd)
        std::memset(m_pBuffer.get() + m_nEnd, 0, static_cast<std::size_t>(pos - m_nEnd));
    m_nEnd = pos;
    return 0;
}

} // namespace StreamIO
