/*
 * Adapts an atomic file writer to the stream interface: each write passes straight to the writer,
 * while opening again and reading are refused.
 */
#include "streams/AtomicWriterStream.h"

#include "streams/AtomicFileWriter.h"
#include "streams/Win32Error.h"

#include <span>

namespace StreamIO
{

CAtomicWriterStream::CAtomicWriterStream(CAtomicFileWriter& writer)
    : CIoStream(writer.GetTargetPath()), m_writer(writer)
{
}

bool CAtomicWriterStream::Open(const std::wstring&, std::uint32_t)
{
    SetError(errNotSupported);
    return false;
}

int CAtomicWriterStream::Read(void*, int)
{
    ThrowError(errNotSupported);
    return 0;
}

int CAtomicWriterStream::Write(const void* buffer, int length)
{
    // A zero or negative length writes nothing and returns 0, so no span is built from a negative
    // size.
    if (length <= 0)
        return 0;
    m_writer.Write(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(buffer),
                                                 static_cast<std::size_t>(length)));
    return length;
}

} // namespace StreamIO
