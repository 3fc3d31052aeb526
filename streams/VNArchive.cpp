/*
 * Implements the buffered binary archive: one fixed buffer sits between the typed Read and Write
 * calls and a stream that is either owned or borrowed from the stream table by handle. Storing
 * fills the buffer from m_nCurrent and flushes it when a value no longer fits. Loading refills it
 * from the stream, unread bytes kept in front, when too few remain. Multi-byte values are built by
 * shifts in the order amBigEndian picks, so the host's byte order never matters. After Close or
 * Abort there is no stream, and a call that needs the buffer throws 38.
 */
#include "streams/VNArchive.h"

#include "streams/FileException.h"
#include "streams/StreamFactory.h"
#include "streams/TextCodec.h"
#include "streams/Win32Error.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace StreamIO
{
namespace
{

// 0xFE starts a UTF-16 string and 0xFF a Windows-1252 one; kMaxUnits is the largest count the
// 16-bit length field can hold.
constexpr std::uint8_t kUtf16Marker = 0xFE;
constexpr std::uint8_t kAnsiMarker = 0xFF;
constexpr std::size_t kMaxUnits = 0xFFFF;

// Writes count units as two bytes each, low byte first unless bigEndian, so 0x1234 becomes 34 12,
// or 12 34; only the low 16 bits of a unit are kept.
template <typename TUnit>
void StoreUnits(std::uint8_t* dst, const TUnit* units, unsigned count, bool bigEndian)
{
    for (unsigned i = 0; i < count; ++i)
    {
        const auto unit = static_cast<std::uint16_t>(units[i]);
        dst[2 * i + (bigEndian ? 1 : 0)] = static_cast<std::uint8_t>(unit);
        dst[2 * i + (bigEndian ? 0 : 1)] = static_cast<std::uint8_t>(unit >> 8);
    }
}

// The inverse of StoreUnits: the bytes 34 12 read back as 0x1234 when bigEndian is false.
template <typename TUnit>
void LoadUnits(TUnit* units, const std::uint8_t* src, unsigned count, bool bigEndian)
{
    for (unsigned i = 0; i < count; ++i)
    {
        const unsigned low = src[2 * i + (bigEndian ? 1 : 0)];
        const unsigned high = src[2 * i + (bigEndian ? 0 : 1)];
        units[i] = static_cast<TUnit>(low | high << 8);
    }
}

} // namespace

CVNArchive::CVNArchive(const std::wstring& name, std::uint16_t mode, unsigned bufferSize)
{
    Construct(mode, bufferSize);
    try
    {
        m_pOwnedStream = CreateStream(name, StreamFlags(mode));
        if (!m_pOwnedStream)
            CFileException::ThrowOsError(errFileNotFound, name);
        m_pStream = m_pOwnedStream.get();
        Start();
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so Abort closes and
        // releases the stream here before the exception goes on.
        Abort();
        throw;
    }
}

CVNArchive::CVNArchive(std::unique_ptr<CIoStream> stream, std::uint16_t mode, unsigned bufferSize)
{
    Construct(mode, bufferSize);
    if (stream == nullptr || !stream->IsOpen())
        CFileException::ThrowOsError(errInvalidHandle, std::wstring());
    m_pOwnedStream = std::move(stream);
    m_pStream = m_pOwnedStream.get();
    try
    {
        Start();
    }
    catch (...)
    {
        Abort();
        throw;
    }
}

CVNArchive::CVNArchive(std::uint32_t streamHandle, std::uint16_t mode, unsigned bufferSize)
{
    Construct(mode, bufferSize);
    // Handle 0 is rejected without a table lookup; that or a closed stream gives 6. The stream is
    // borrowed: m_pOwnedStream stays empty and Close goes through the table.
    CIoStream* stream = streamHandle != 0 ? CIoStream::FromHandle(streamHandle) : nullptr;
    if (stream == nullptr || !stream->IsOpen())
        CFileException::ThrowOsError(errInvalidHandle, std::wstring());
    m_hStream = streamHandle;
    m_pStream = stream;
    try
    {
        m_pStream->SetPosition(0);
        if (IsLoading())
        {
            FillBuffer(0);
        }
        else
        {
            // Storing cuts the stream at position 0, so earlier contents are gone before anything
            // is written.
            m_pStream->SetEndOfFile();
            m_nEnd = m_nBufferSize;
        }
    }
    catch (...)
    {
        Abort();
        throw;
    }
}

CVNArchive::~CVNArchive()
{
    // A closed or aborted archive has no stream and nothing left to do.
    if (m_pStream == nullptr)
        return;
    if (m_nMode & amAbortOnDestroy)
    {
        Abort();
        return;
    }
    // When Close throws a std::exception, Abort drops what remains, so that exception does not
    // leave the destructor.
    try
    {
        Close();
    }
    catch (const std::exception&)
    {
        Abort();
    }
}

void CVNArchive::Construct(std::uint16_t mode, unsigned bufferSize)
{
    m_nMode = mode;
    // A request below 16 bytes is raised to 16 (0 gives a 16-byte buffer); Reserve relies on this
    // room for values of up to 8 bytes.
    m_nBufferSize = std::max(bufferSize, kMinBufferSize);
    m_pBuffer = std::make_unique<std::uint8_t[]>(m_nBufferSize);
    SetByteOrder();
}

std::uint32_t CVNArchive::StreamFlags(std::uint16_t mode)
{
    return (mode & amLoad) != 0 ? (ofRead | ofShareRead) : (ofRead | ofWrite | ofCreateAlways | ofShareRead);
}

void CVNArchive::Start()
{
    if (IsLoading())
        FillBuffer(0);
    else
        m_nEnd = m_nBufferSize;
}

void CVNArchive::SetByteOrder()
{
    const bool hostBigEndian = std::endian::native == std::endian::big;
    // Makes the two flags agree: asking to swap on a little-endian host sets amBigEndian, and
    // asking for big-endian data there without swapping sets amSwapBytes. Reading and writing
    // consult only amBigEndian.
    if (m_nMode & amSwapBytes)
    {
        // Swapping asked for: the data has the order opposite to the host's.
        if (hostBigEndian)
            m_nMode &= static_cast<std::uint16_t>(~amBigEndian);
        else
            m_nMode |= amBigEndian;
    }
    else if (IsBigEndianData() != hostBigEndian)
    {
        m_nMode |= amSwapBytes;
    }
}

void CVNArchive::Throw(int error) const
{
    throw CFileException(error, m_pStream != nullptr ? m_pStream->GetName() : std::wstring());
}

void CVNArchive::Reset()
{
    m_pStream = nullptr;
    m_pOwnedStream.reset();
    m_nCurrent = 0;
    m_nEnd = 0;
}

void CVNArchive::Close()
{
    if (m_pStream == nullptr)
        Throw(errHandleEof);
    if (IsStoring())
        Flush();
    if (m_hStream != 0)
    {
        const std::uint32_t handle = m_hStream;
        // The table may delete the stream while closing it, so the archive
        // lets go of it whatever the result.
        m_hStream = 0;
        // Reset runs before CloseStream, so a failing close still leaves the archive closed and
        // the destructor does not close the handle again.
        Reset();
        const int result = CloseStream(handle);
        if (result != 0)
            throw CFileException(result, std::wstring());
        return;
    }
    m_pOwnedStream->Close();
    Reset();
}

void CVNArchive::Abort()
{
    if (m_pStream == nullptr)
        return;
    try
    {
        // The table's result is ignored and any exception swallowed, so these steps never throw
        // out of Abort.
        if (m_hStream != 0)
            CloseStream(m_hStream);
    }
    catch (const std::exception&)
    {
    }
    m_hStream = 0;
    try
    {
        Reset(); // deletes an owned stream, which closes it quietly
    }
    catch (const std::exception&)
    {
    }
}

void CVNArchive::Flush()
{
    if (m_pStream == nullptr)
        Throw(errHandleEof);
    if (IsLoading())
        Throw(errWriteFault);
    const unsigned pending = m_nCurrent;
    // The buffer counts as empty before the write, so after a failed write a later Flush does not
    // write those bytes again.
    m_nCurrent = 0;
    const int written = m_pStream->Write(m_pBuffer.get(), static_cast<int>(pending));
    // A short write is a write fault even when the stream reports no error of its own.
    if (written < static_cast<int>(pending))
        Throw(errWriteFault);
    if (m_pStream->GetError() != 0)
        Throw(m_pStream->GetError());
}

void CVNArchive::FillBuffer(unsigned needed)
{
    if (m_pStream == nullptr)
        Throw(errHandleEof);
    if (IsStoring())
        Throw(errReadFault);
    const unsigned unread = m_nEnd - m_nCurrent;
    // Unread bytes move to the front: with a 16-byte buffer, m_nCurrent 12 and m_nEnd 16, the four
    // unread bytes land at 0 and up to 12 new ones are read behind them.
    if (unread > 0 && m_nCurrent > 0)
        std::memmove(m_pBuffer.get(), m_pBuffer.get() + m_nCurrent, unread);
    m_nCurrent = 0;
    m_nEnd = unread;
    // A stream may deliver less than asked (a pipe that is being written), so
    // ask again while bytes still come and the request is not met.
    do
    {
        const int got = m_pStream->Read(m_pBuffer.get() + m_nEnd, static_cast<int>(m_nBufferSize - m_nEnd));
        if (got <= 0)
            break;
        m_nEnd += static_cast<unsigned>(got);
    } while (m_nEnd < needed && m_nEnd < m_nBufferSize);
    // Checked after reading, so a request larger than the buffer still reads what fits before
    // failing with 122; any other shortfall is end of data, 38. The constructors pass 0, which
    // reads once and never throws here.
    if (needed > m_nBufferSize)
        Throw(errInsufficientBuffer);
    if (m_nEnd < needed)
        Throw(errHandleEof);
}

std::uint8_t* CVNArchive::Reserve(unsigned n)
{
    // A loading archive's buffer holds unread data: never write into it.
    if (IsLoading())
        Throw(m_pStream != nullptr ? errWriteFault : errHandleEof);
    // For a storing archive m_nEnd is the buffer's size, so this is the free room; a value of at
    // most 8 bytes always fits once Flush has emptied the 16 or more bytes.
    if (m_nEnd - m_nCurrent < n)
        Flush();
    std::uint8_t* at = m_pBuffer.get() + m_nCurrent;
    m_nCurrent += n;
    return at;
}

void CVNArchive::RequireLoading() const
{
    // A storing archive's buffer holds data not yet written: never read it back.
    if (IsStoring())
        Throw(m_pStream != nullptr ? errReadFault : errHandleEof);
}

const std::uint8_t* CVNArchive::Take(unsigned n)
{
    RequireLoading();
    // FillBuffer throws when the stream cannot supply n bytes, so the returned pointer always
    // covers n readable bytes.
    if (m_nEnd - m_nCurrent < n)
        FillBuffer(n);
    const std::uint8_t* at = m_pBuffer.get() + m_nCurrent;
    m_nCurrent += n;
    return at;
}

void CVNArchive::WriteValue(std::uint64_t value, unsigned size)
{
    std::uint8_t* at = Reserve(size);
    // Most significant byte first for big-endian data: 0x1234 in 2 bytes is 12 34, little-endian
    // 34 12.
    if (IsBigEndianData())
    {
        for (unsigned i = 0; i < size; ++i)
            at[size - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    else
    {
        for (unsigned i = 0; i < size; ++i)
            at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t CVNArchive::ReadValue(unsigned size)
{
    const std::uint8_t* at = Take(size);
    std::uint64_t value = 0;
    // Big-endian bytes 12 34 give 0x1234; little-endian reads from the last byte back, so 34 12
    // gives the same value.
    if (IsBigEndianData())
    {
        for (unsigned i = 0; i < size; ++i)
            value = value << 8 | at[i];
    }
    else
    {
        for (unsigned i = size; i > 0; --i)
            value = value << 8 | at[i - 1];
    }
    return value;
}

void CVNArchive::WriteByte(std::uint8_t value)
{
    *Reserve(1) = value;
}

void CVNArchive::WriteWord(std::uint16_t value)
{
    WriteValue(value, 2);
}

void CVNArchive::WriteDWord(std::uint32_t value)
{
    WriteValue(value, 4);
}

void CVNArchive::WriteQWord(std::uint64_t value)
{
    WriteValue(value, 8);
}

void CVNArchive::WriteFloat(float value)
{
    WriteDWord(std::bit_cast<std::uint32_t>(value));
}

void CVNArchive::WriteDouble(double value)
{
    WriteQWord(std::bit_cast<std::uint64_t>(value));
}

void CVNArchive::WriteWordArray(const std::uint16_t* units, std::uint16_t count)
{
    if (IsLoading())
        Throw(m_pStream != nullptr ? errWriteFault : errHandleEof);
    const bool bigEndian = IsBigEndianData();
    const unsigned bytes = 2u * count;
    unsigned remaining = count;
    // Only when the units do not fit behind what is buffered: the buffer is flushed, then filled
    // and flushed in whole slices, and the rest stored in the emptied buffer.
    if (m_nEnd - m_nCurrent < bytes)
    {
        Flush();
        // An even number of bytes per slice: a 17-byte buffer carries 8 units, so 20 units go as
        // two flushed slices of 8 and 4 left in the buffer.
        const unsigned chunkUnits = (m_nBufferSize & ~1u) / 2;
        while (remaining >= chunkUnits)
        {
            StoreUnits(m_pBuffer.get(), units, chunkUnits, bigEndian);
            m_nCurrent = 2 * chunkUnits;
            Flush();
            units += chunkUnits;
            remaining -= chunkUnits;
        }
    }
    StoreUnits(m_pBuffer.get() + m_nCurrent, units, remaining, bigEndian);
    m_nCurrent += 2 * remaining;
}

void CVNArchive::WriteString(const std::wstring& text)
{
    const std::u16string units = CTextCodec::ToUtf16(text);
    // Checked before the marker is written, so an over-long text leaves nothing in the archive.
    if (units.size() > kMaxUnits)
        Throw(errInsufficientBuffer);
    std::uint16_t words[256];
    WriteByte(kUtf16Marker);
    // The count is in UTF-16 units, not characters: a character above U+FFFF counts 2.
    WriteWord(static_cast<std::uint16_t>(units.size()));
    // Pass the units on in slices, so no second copy of a long text is made.
    for (std::size_t done = 0; done < units.size();)
    {
        const std::size_t n = std::min<std::size_t>(units.size() - done, 256);
        for (std::size_t i = 0; i < n; ++i)
            words[i] = units[done + i];
        WriteWordArray(words, static_cast<std::uint16_t>(n));
        done += n;
    }
}

void CVNArchive::WriteString(const wchar_t* text)
{
    WriteString(text != nullptr ? std::wstring(text) : std::wstring());
}

void CVNArchive::ReadByte(std::uint8_t& value)
{
    value = *Take(1);
}

void CVNArchive::ReadWord(std::uint16_t& value)
{
    value = static_cast<std::uint16_t>(ReadValue(2));
}

void CVNArchive::ReadWord(std::int16_t& value)
{
    value = static_cast<std::int16_t>(ReadValue(2));
}

void CVNArchive::ReadDWord(std::uint32_t& value)
{
    value = static_cast<std::uint32_t>(ReadValue(4));
}

void CVNArchive::ReadDWord(std::int32_t& value)
{
    value = static_cast<std::int32_t>(ReadValue(4));
}

void CVNArchive::ReadQWord(std::uint64_t& value)
{
    value = ReadValue(8);
}

void CVNArchive::ReadQWord(std::int64_t& value)
{
    value = static_cast<std::int64_t>(ReadValue(8));
}

void CVNArchive::ReadBool(bool& value)
{
    // The format stores 0 or 1; any other value is not a stored true.
    value = ReadValue(4) == 1;
}

void CVNArchive::ReadFloat(float& value)
{
    value = std::bit_cast<float>(static_cast<std::uint32_t>(ReadValue(4)));
}

void CVNArchive::ReadDouble(double& value)
{
    value = std::bit_cast<double>(ReadValue(8));
}

void CVNArchive::ReadBytes(void* buffer, std::uint16_t count)
{
    RequireLoading();
    auto* out = static_cast<std::uint8_t*>(buffer);
    unsigned remaining = count;
    while (remaining > 0)
    {
        // FillBuffer(1) throws 38 at end of data; count may exceed the buffer, since the bytes are
        // copied piece by piece between refills.
        if (m_nCurrent == m_nEnd)
            FillBuffer(1);
        const unsigned n = std::min(remaining, m_nEnd - m_nCurrent);
        std::memcpy(out, m_pBuffer.get() + m_nCurrent, n);
        m_nCurrent += n;
        out += n;
        remaining -= n;
    }
}

void CVNArchive::ReadWordArray(std::uint16_t* units, std::uint16_t count)
{
    RequireLoading();
    const bool bigEndian = IsBigEndianData();
    unsigned remaining = count;
    while (remaining > 0)
    {
        // At least one whole unit is needed; an odd byte left over stays and is moved to the front
        // by the next FillBuffer.
        if (m_nEnd - m_nCurrent < 2)
            FillBuffer(2);
        const unsigned n = std::min(remaining, (m_nEnd - m_nCurrent) / 2);
        LoadUnits(units, m_pBuffer.get() + m_nCurrent, n, bigEndian);
        m_nCurrent += 2 * n;
        units += n;
        remaining -= n;
    }
}

void CVNArchive::ReadString(std::wstring& text)
{
    std::uint8_t marker = 0;
    std::uint16_t count = 0;
    ReadByte(marker);
    ReadWord(count);
    // Only 0xFF selects Windows-1252; 0xFE and every other marker value are read as UTF-16.
    if (marker == kAnsiMarker)
    {
        std::string bytes(count, '\0');
        ReadBytes(bytes.data(), count);
        // All count bytes are consumed, but the text ends at the first zero: count 5 with A B 0 C
        // D reads as AB.
        const std::size_t zero = bytes.find('\0');
        if (zero != std::string::npos)
            bytes.resize(zero);
        text = CTextCodec::FromWindows1252(bytes);
        return;
    }
    std::u16string units(count, u'\0');
    std::uint16_t words[256];
    for (std::size_t done = 0; done < count;)
    {
        const std::size_t n = std::min<std::size_t>(count - done, 256);
        ReadWordArray(words, static_cast<std::uint16_t>(n));
        for (std::size_t i = 0; i < n; ++i)
            units[done + i] = static_cast<char16_t>(words[i]);
        done += n;
    }
    text = CTextCodec::FromUtf16(units);
}

} // namespace StreamIO
