#pragma once
// A write-only stream whose bytes go into an atomic file writer, so that an
// archive can be written as a file's whole new content. Closing it does not
// commit: the writer's owner does, once the archive is complete.

#include "streams/IoStream.h"

namespace StreamIO
{

class CAtomicFileWriter;

class CAtomicWriterStream : public CIoStream
{
public:
    /// An open stream into writer, named as the writer's target; the
    /// writer outlives the stream.
    explicit CAtomicWriterStream(CAtomicFileWriter& writer);

    bool Open(const std::wstring& name, std::uint32_t openFlags) override;
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    /// Nothing to read: throws 50 (not supported).
    int Read(void* buffer, int length) override;
    /// Passes the bytes on; the writer's failure throws.
    int Write(const void* buffer, int length) override;

private:
    CAtomicFileWriter& m_writer;
    bool m_open = true;
};

} // namespace StreamIO
