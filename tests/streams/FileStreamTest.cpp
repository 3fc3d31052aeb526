#include "streams/FileStream.h"
#include "streams/FileException.h"
#include "streams/StreamFactory.h"
#include "streams/Win32Error.h"
#include "tests/support/CallUnblocked.h"
#include "tests/support/NonFiles.h"
#include "tests/support/OsErrorOf.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using TerrionTest::CallUnblocked;
using TerrionTest::FreeNamedPipe;
using TerrionTest::MakeNamedPipe;
using TerrionTest::MakeSocketFile;
using TerrionTest::OsErrorOf;
using TerrionTest::ReadableBlockDevice;

using namespace StreamIO;

using TerrionTest::ReadText;
using TerrionTest::WriteText;

class FileStreamTest : public ::testing::Test
{
protected:
    std::wstring Path(const char* name) const { return (m_dir / name).wstring(); }
    TerrionTest::CTempDir m_dir;
};

TEST_F(FileStreamTest, CreationFlags)
{
    struct SCase
    {
        const char* what;
        std::uint32_t flags;
        bool exists;
        int error;                // thrown by the open
        const char* contentAfter; // file content after open and close, null when missing
    };
    const SCase cases[] = {
        {"open existing, missing", ofRead, false, errFileNotFound, nullptr},
        {"open existing, present", ofRead | ofWrite, true, 0, "old"},
        {"open always, missing", ofWrite | ofOpenAlways, false, 0, ""},
        {"open always, present", ofWrite | ofOpenAlways, true, 0, "old"},
        {"create new, missing", ofWrite | ofCreateNew, false, 0, ""},
        {"create new, present", ofWrite | ofCreateNew, true, errFileExists, "old"},
        {"create always, present", ofWrite | ofCreateAlways, true, 0, ""},
        {"project load flags", 0x101, true, 0, "old"},
        {"project store flags", 0x133, true, 0, ""},
    };
    for (const SCase& c : cases)
    {
        const std::filesystem::path path = m_dir / "case.bin";
        std::filesystem::remove(path);
        if (c.exists)
            WriteText(path, "old");
        const int error = OsErrorOf([&] { CFileStream stream(path.wstring(), c.flags); });
        EXPECT_EQ(error, c.error) << c.what;
        if (c.contentAfter == nullptr)
        {
            EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        }
        else
        {
            EXPECT_EQ(ReadText(path), c.contentAfter) << c.what;
        }
    }
}

TEST_F(FileStreamTest, WrittenBytesReadBackThroughTheFactory)
{
    const std::wstring path = Path("data.bin");
    {
        auto out = CreateStream(path, 0x133);
        const char text[] = "resistivity";
        EXPECT_EQ(out->Write(text, 11), 11);
        EXPECT_EQ(out->GetLength(), 11);
        out->Close();
        EXPECT_FALSE(out->IsOpen());
    }
    auto in = CreateStream(path, 0x101);
    ASSERT_TRUE(in->IsSeekable());
    char buffer[32] = {};
    EXPECT_EQ(in->Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "resi");
    EXPECT_EQ(in->Read(buffer, 32), 7) << "a short read returns what is there";
    EXPECT_EQ(in->GetError(), 0);
    EXPECT_EQ(in->Read(buffer, 1), 0);
    EXPECT_EQ(in->GetError(), errHandleEof);
    EXPECT_TRUE(in->IsTimeoutOrEof());
    EXPECT_EQ(in->ReadByte(), 0);
    EXPECT_TRUE(in->HasError());
}

TEST_F(FileStreamTest, WrongDirectionIsThrown)
{
    WriteText(m_dir / "f.bin", "abc");
    CFileStream reader(Path("f.bin"), ofRead);
    EXPECT_EQ(OsErrorOf([&] { reader.Write("x", 1); }), errWriteFault);
    EXPECT_EQ(OsErrorOf([&] { reader.SetEndOfFile(); }), errWriteFault);
    CFileStream writer(Path("f.bin"), ofWrite);
    char byte;
    EXPECT_EQ(OsErrorOf([&] { writer.Read(&byte, 1); }), errReadFault);
}

TEST_F(FileStreamTest, SeekPositionAndTruncate)
{
    CFileStream stream(Path("s.bin"), ofRead | ofWrite | ofCreateAlways);
    stream.Write("0123456789", 10);
    EXPECT_EQ(stream.Seek(-3, soEnd), 7);
    EXPECT_EQ(stream.Seek(1, soCurrent), 8);
    EXPECT_EQ(stream.SetPosition(4), 4);
    EXPECT_EQ(stream.GetPosition(), 4);
    stream.SetEndOfFile();
    EXPECT_EQ(stream.GetLength(), 4);
    EXPECT_EQ(OsErrorOf([&] { stream.Seek(-5, soCurrent); }), errNegativeSeek);
    EXPECT_EQ(stream.GetPosition(), 4) << "a refused seek leaves the position";
    stream.SetPosition(1);
    EXPECT_EQ(OsErrorOf([&] { stream.Seek(-5, soEnd); }), errNegativeSeek);
    EXPECT_EQ(stream.GetPosition(), 1) << "a refused seek from the end leaves the position";
    EXPECT_EQ(OsErrorOf([&] { stream.Seek(0, static_cast<NSeekOrigin>(7)); }), errSeek);
    EXPECT_FALSE(stream.SetTimeouts(100, 100)) << "a disk file has no time-outs";
    EXPECT_FALSE(stream.Abort());
}

TEST_F(FileStreamTest, OpenTwiceFailsWith50WithoutThrowing)
{
    CFileStream stream(Path("o.bin"), ofWrite | ofCreateAlways);
    EXPECT_FALSE(stream.Open(Path("other.bin"), ofWrite | ofCreateAlways));
    EXPECT_EQ(stream.GetError(), errNotSupported);
    EXPECT_EQ(stream.GetName(), Path("o.bin"));
    stream.Close();
    EXPECT_TRUE(stream.Reopen());
    EXPECT_TRUE(stream.IsOpen());
}

TEST_F(FileStreamTest, FailuresCarryTheStreamName)
{
    try
    {
        CFileStream stream(Path("missing/x.bin"), ofRead);
        FAIL();
    }
    catch (const CFileException& e)
    {
        EXPECT_EQ(e.GetOsError(), errFileNotFound);
        EXPECT_EQ(e.GetFileName(), Path("missing/x.bin"));
    }
    EXPECT_EQ(OsErrorOf([&] { CFileStream stream(m_dir.Path().wstring(), ofRead); }), errAccessDenied)
        << "a folder is not a file";
}

// The descriptor, to see how it was left.
class COpenFileStream : public CFileStream
{
public:
    using CFileStream::CFileStream;
    using CFileStream::GetFd;
};

// A name that is no file is refused at once, whoever waits at its other end
// (nobody here), and the stream tells what it found; a regular file and a
// device open. Where a fault lets the open wait, the pipe's other end frees
// it, so that the test fails instead of hanging.
TEST_F(FileStreamTest, NoFileIsOpenedAndNoOpenWaits)
{
    MakeNamedPipe(m_dir / "pipe");
    MakeSocketFile(m_dir / "socket");
    WriteText(m_dir / "plain", "a file");
    const std::optional<std::filesystem::path> block = ReadableBlockDevice();

    struct SCase
    {
        std::filesystem::path path;
        std::uint32_t flags;
        int error;
        CFileStream::NFileType type;
    };
    std::vector<SCase> cases = {
        {m_dir / "pipe", ofRead, errAccessDenied, CFileStream::ftFifo},
        {m_dir / "pipe", ofWrite, errAccessDenied, CFileStream::ftFifo},
        {m_dir / "pipe", ofRead | ofWrite, errAccessDenied, CFileStream::ftFifo},
        {m_dir / "socket", ofRead, errAccessDenied, CFileStream::ftSocket},
        {m_dir / "socket", ofWrite, errAccessDenied, CFileStream::ftSocket},
        {m_dir.Path(), ofRead, errAccessDenied, CFileStream::ftDirectory},
        {m_dir / "missing", ofRead, errFileNotFound, CFileStream::ftUnknown},
        {m_dir / "plain", ofRead, 0, CFileStream::ftRegular},
        {"/dev/null", ofRead | ofWrite, 0, CFileStream::ftCharDevice},
    };
    if (block) // where the machine has one this process may read
        cases.push_back({*block, ofRead, errAccessDenied, CFileStream::ftBlockDevice});
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.path.string() + " flags " + std::to_string(c.flags));
        CFileStream stream;
        const int error =
            CallUnblocked([&] { return OsErrorOf([&] { stream.Open(c.path.wstring(), c.flags); }); },
                          [&] { FreeNamedPipe(m_dir / "pipe"); });
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(stream.GetFileType(), c.type);
        EXPECT_EQ(stream.IsOpen(), c.error == 0);
    }
}

// A regular file reads and writes as ever, waiting for the disk; a terminal
// opened by its path keeps failing a read that finds no data at once.
TEST_F(FileStreamTest, OnlyADeviceKeepsReadsThatDoNotWait)
{
    COpenFileStream file(Path("f.bin"), ofRead | ofWrite | ofCreateAlways);
    EXPECT_EQ(fcntl(file.GetFd(), F_GETFL) & O_NONBLOCK, 0);

    TerrionTest::CPtyPair pty;
    COpenFileStream terminal(std::filesystem::path(pty.SlavePath()).wstring(), ofRead | ofWrite);
    EXPECT_EQ(terminal.GetFileType(), CFileStream::ftCharDevice);
    char byte = 0;
    const int error =
        CallUnblocked([&] { return OsErrorOf([&] { terminal.Read(&byte, 1); }); }, [&] { pty.Write("x"); });
    EXPECT_EQ(error, errSharingViolation) << "the read came back with data instead";
}

TEST_F(FileStreamTest, WriteOnAFullDiskIsReportedNotLost)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CFileStream stream(L"/dev/full", ofWrite);
    try
    {
        stream.Write("abc", 3);
        ADD_FAILURE() << "the write went through";
    }
    catch (const CFileException& e)
    {
        // The Win32 number, and the system's words for what it stands for here.
        EXPECT_EQ(e.GetOsError(), errDiskFull);
        EXPECT_EQ(e.GetSystemError(), ENOSPC);
        EXPECT_EQ(e.GetCause(), L"No space left on device");
        EXPECT_EQ(std::string(e.what()), "stream error 112 on '/dev/full': No space left on device");
    }
}

// Several system errors share one Win32 number: the exception keeps the one
// that happened, and a number thrown without one still has words where the
// system has some for it.
TEST(FileException, TheCauseIsTheSystemsErrorElseTheNumbersOwn)
{
    struct SCase
    {
        int osError;
        int systemError;
        int cause; ///< errno whose words the exception gives, 0 for none
    };
    const SCase cases[] = {
        {errAccessDenied, EROFS, EROFS}, {errAccessDenied, EISDIR, EISDIR}, {errAccessDenied, 0, EACCES},
        {errDiskFull, EFBIG, EFBIG},     {errDiskFull, 0, ENOSPC},          {errFileNotFound, 0, ENOENT},
        {errPathNotFound, 0, ENOTDIR},   {errTimeout, 0, ETIMEDOUT},        {errHandleEof, 0, 0},
        {errInvalidData, 0, 0},          {errWsaConnRefused, 0, 0},
    };
    for (const SCase& c : cases)
    {
        const CFileException e(c.osError, L"p.vnr", c.systemError);
        EXPECT_EQ(e.GetOsError(), c.osError);
        EXPECT_EQ(e.GetSystemError(), c.cause) << c.osError << "/" << c.systemError;
        EXPECT_EQ(e.GetCause(), SystemErrorText(c.cause)) << c.osError << "/" << c.systemError;
        EXPECT_EQ(e.GetCause().empty(), c.cause == 0) << c.osError << "/" << c.systemError;
    }
    // Every number that stands for a system error maps back to one of its own.
    for (const int code : {errFileNotFound, errPathNotFound, errAccessDenied, errInvalidHandle,
                           errOutOfMemory, errSeek, errSharingViolation, errFileExists, errInvalidParameter,
                           errDiskFull, errFilenameTooLong, errOperationAborted, errTimeout, errIoDevice})
        EXPECT_EQ(Win32ErrorFromErrno(ErrnoFromWin32Error(code)), code) << code;
    EXPECT_EQ(SystemErrorText(EACCES), L"Permission denied");
    EXPECT_EQ(SystemErrorText(0), L"");
}

TEST_F(FileStreamTest, ClosingAClosedStreamIsAnInvalidHandle)
{
    CFileStream stream(Path("c.bin"), ofWrite | ofCreateAlways);
    stream.Close();
    EXPECT_EQ(OsErrorOf([&] { stream.Close(); }), errInvalidHandle);
    EXPECT_NO_THROW(stream.CloseNoThrow());
}

// A regular file another process holds under a lease (a file server's
// oplock) opens once the lease is broken, as a plain open does, instead of
// failing at once as a non-blocking open would.
TEST_F(FileStreamTest, AFileUnderALeaseOpensOnceTheLeaseIsGivenUp)
{
    const std::filesystem::path path = m_dir / "leased.vnr";
    TerrionTest::WriteText(path, "project");
    const auto previous = std::signal(SIGIO, SIG_IGN); // the lease's break notice
    const int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    if (fcntl(holder, F_SETLEASE, F_WRLCK) != 0)
    {
        close(holder);
        std::signal(SIGIO, previous);
        GTEST_SKIP() << "no lease can be taken here: " << std::strerror(errno);
    }
    std::atomic<int> error{-1};
    std::thread opener(
        [&]
        {
            CFileStream file;
            error = OsErrorOf([&] { file.Open(path.wstring(), ofRead | ofShareRead); });
        });
    // The open waits while the lease is being broken; the holder gives it up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fcntl(holder, F_GETLEASE) == F_WRLCK && error == -1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(error, -1) << "the open did not wait for the lease";
    fcntl(holder, F_SETLEASE, F_UNLCK);
    opener.join();
    close(holder);
    std::signal(SIGIO, previous);
    EXPECT_EQ(error, 0);
}

} // namespace
