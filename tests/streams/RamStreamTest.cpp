/*
 * Exercises in-memory files and pipes reached through names with a RAM: prefix, both through
 * CRamStream and through the CRamDisk and CRamFile beneath it. Failures surface as exceptions, and
 * OsErrorOf turns each into its OS error code, or 0 when the call went through, so expected
 * outcomes read as plain numbers. Several streams may hold one file at once. They share its bytes
 * but keep their own positions, and the file lives only while one of them is open. Pipes, opened
 * with ofFifo, hand each byte out once, in the order written, and wrap round inside their storage.
 */
#include "streams/RamStream.h"
#include "streams/FileException.h"
#include "streams/RamDisk.h"
#include "streams/StreamFactory.h"
#include "streams/Win32Error.h"

#include "tests/support/OsErrorOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace
{

using TerrionTest::OsErrorOf;

using namespace StreamIO;

// The share table below writes its flags as numbers built on this 0x33. Its outcomes show that
// 0x100 on the first open lets a second reader in and 0x200 lets a second writer in.
constexpr std::uint32_t kReadWriteCreate = ofRead | ofWrite | ofCreateAlways; // 0x33

// Rewinds first, so the bytes come from the start whatever the stream's position. It sizes the
// buffer by GetLength, trims it to what Read returned and leaves the position at the end of those
// bytes. An empty file gives an empty vector, since a zero-byte Read returns 0 without error.
std::vector<std::uint8_t> ReadAll(CRamStream& stream)
{
    stream.SetPosition(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.GetLength()));
    const int got = stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

// Any outcome but errFileNotFound counts as present, so a probe refused with a sharing violation
// still reports the file. The probe closes again as soon as its lambda ends.
bool Exists(const std::wstring& name)
{
    return OsErrorOf([&] { CRamStream probe(name, ofOpenExisting); }) != errFileNotFound;
}

// One row of the table: the flags of a first open held for the whole check, the flags of a second
// open on the same name, and the error that second open must give, 0 when it must succeed.
struct SShareCase
{
    const char* what;
    std::uint32_t first;
    std::uint32_t second;
    int error; // of the second open
};

// Lets gtest name a failing row by its description instead of dumping the struct's bytes.
void PrintTo(const SShareCase& c, std::ostream* os)
{
    *os << c.what;
}

class RamShareRules : public testing::TestWithParam<SShareCase>
{
};

TEST_P(RamShareRules, SecondOpen)
{
    const SShareCase& c = GetParam();
    // Kept open until the lambda below has finished, so the second open always meets a holder.
    CRamStream first(L"RAM:share", c.first);
    EXPECT_EQ(OsErrorOf([&] { CRamStream second(L"RAM:share", c.second); }), c.error) << c.what;
}

// Rows differ in few bits: 0x33 twice fails and 0x333 twice works, so only the share bits change
// the outcome. The 0x23 open fails with errFileExists on a held file even though both sides share
// everything. A shared pipe refuses a second truncating open, and a pure pipe takes a second open
// only in the other direction, one reader and one writer.
INSTANTIATE_TEST_SUITE_P(
    Flags, RamShareRules,
    testing::Values(SShareCase{"create always twice, no share write", 0x33, 0x33, errSharingViolation},
                    SShareCase{"read without share read", 0x33, 0x01, errSharingViolation},
                    SShareCase{"read with share read", 0x133, 0x01, 0},
                    SShareCase{"write with share read only", 0x133, 0x02, errSharingViolation},
                    SShareCase{"write with share write", 0x233, 0x02, 0},
                    SShareCase{"both shared", 0x333, 0x333, 0},
                    SShareCase{"create new on an existing file", 0x333, 0x23, errFileExists},
                    SShareCase{"truncating a shared pipe", 0x1333, 0x1333, errOpenFailed},
                    SShareCase{"second reader of a pure pipe", 0x1011, 0x1011, errSharingViolation},
                    SShareCase{"second writer of a pure pipe", 0x1012, 0x1012, errSharingViolation},
                    SShareCase{"writer after reader of a pure pipe", 0x1011, 0x1012, 0}));

TEST(RamStream, OpenExistingNeedsTheFileAndCreationMakesIt)
{
    // Plain ofRead carries no create bit, so a missing name fails; a created stream keeps the name
    // it was given.
    EXPECT_EQ(OsErrorOf([] { CRamStream s(L"RAM:x", ofRead); }), errFileNotFound);
    CRamStream created(L"RAM:x", kReadWriteCreate);
    EXPECT_TRUE(created.IsOpen());
    EXPECT_EQ(created.GetName(), L"RAM:x");
}

TEST(RamStream, NamesKeepTheirCaseButNotThePrefix)
{
    // Case after the prefix tells files apart: Clip gets 1 byte and clip gets 2. Reopening through
    // the lower-case ram: prefix with 0x301 finds the one-byte file.
    CRamStream upper(L"RAM:Clip", 0x333);
    CRamStream lower(L"RAM:clip", 0x333);
    upper.Write("U", 1);
    lower.Write("LL", 2);
    CRamStream again(L"ram:Clip", 0x301);
    EXPECT_EQ(again.GetLength(), 1);
    // A second colon makes the name invalid, while a name with no prefix gets RAM: put in front.
    EXPECT_EQ(OsErrorOf([] { CRamStream s(L"RAM:a:b", kReadWriteCreate); }), errInvalidName);
    CRamStream bare(L"bare", kReadWriteCreate);
    EXPECT_EQ(bare.GetName(), L"RAM:bare");
}

TEST(RamStream, FactoryOpensRamNamesInAnyCase)
{
    // CreateStream picks the RAM kind from the prefix in any mix of case. A file opened without
    // ofFifo can seek, unlike the pipes further down.
    std::unique_ptr<CIoStream> stream = CreateStream(L"rAm:factory", kReadWriteCreate);
    ASSERT_NE(dynamic_cast<CRamStream*>(stream.get()), nullptr);
    EXPECT_TRUE(stream->IsSeekable());
}

TEST(RamStream, FileDisappearsWithItsLastStream)
{
    // Both opens share read and write, so the second succeeds and keeps the file alive after the
    // first is gone. The three bytes written through the first survive its close, and only when
    // the second stream and the reader close does the name vanish.
    auto first = std::make_unique<CRamStream>(L"RAM:life", 0x333);
    auto second = std::make_unique<CRamStream>(L"RAM:life", 0x333);
    first->Write("abc", 3);
    first.reset();
    ASSERT_TRUE(Exists(L"RAM:life"));
    CRamStream reader(L"RAM:life", 0x301);
    EXPECT_EQ(reader.GetLength(), 3);
    second->Close();
    reader.Close();
    EXPECT_FALSE(Exists(L"RAM:life"));
}

TEST(RamStream, TerminateClosesTheStreamsAndEmptiesTheDisk)
{
    // Initialize and Terminate bracket the factory. Terminate closes streams still open, leaving
    // this object alive but closed, and drops the files, so a fresh Initialize finds no RAM:term.
    Initialize();
    std::unique_ptr<CIoStream> stream = CreateStream(L"RAM:term", kReadWriteCreate);
    stream->Write("abc", 3);
    Terminate();
    EXPECT_FALSE(stream->IsOpen());
    Initialize();
    EXPECT_FALSE(Exists(L"RAM:term"));
    Terminate();
}

TEST(RamStream, CreateAlwaysEmptiesASharedFile)
{
    // A create-always open on a held file empties it for every holder, because both streams see
    // the same storage.
    CRamStream first(L"RAM:trunc", 0x333);
    first.Write("abcdef", 6);
    CRamStream second(L"RAM:trunc", 0x333);
    EXPECT_EQ(first.GetLength(), 0);
}

TEST(RamStream, OperationsWithoutFileOrAccessAreRefused)
{
    // A default-constructed stream has no file, and every call on it fails with errInvalidHandle.
    CRamStream closed;
    char byte = 0;
    EXPECT_EQ(OsErrorOf([&] { closed.Read(&byte, 1); }), errInvalidHandle);
    EXPECT_EQ(OsErrorOf([&] { closed.GetLength(); }), errInvalidHandle);
    EXPECT_EQ(OsErrorOf([&] { closed.Seek(0, soBegin); }), errInvalidHandle);
    // On a read-only stream, writing and cutting fail with errWriteFault; on a write-only stream,
    // reading fails with errReadFault.
    CRamStream readOnly(L"RAM:ro", ofRead | ofOpenAlways);
    EXPECT_EQ(OsErrorOf([&] { readOnly.Write("a", 1); }), errWriteFault);
    EXPECT_EQ(OsErrorOf([&] { readOnly.SetEndOfFile(); }), errWriteFault);
    CRamStream writeOnly(L"RAM:wo", ofWrite | ofOpenAlways);
    EXPECT_EQ(OsErrorOf([&] { writeOnly.Read(&byte, 1); }), errReadFault);
    // Open on a stream that already holds a file reports failure through its return value and
    // GetError, without throwing.
    EXPECT_FALSE(writeOnly.Open(L"RAM:other", kReadWriteCreate));
    EXPECT_EQ(writeOnly.GetError(), errNotSupported);
}

TEST(RamStream, ReadAtTheEndSetsEndOfFileWithoutThrowing)
{
    // Reading 0 bytes is no error. Reading at the end returns 0 and only records errHandleEof, the
    // state IsTimeoutOrEof reports, where the other failures throw.
    CRamStream stream(L"RAM:eof", kReadWriteCreate);
    char buffer[5];
    EXPECT_EQ(stream.Read(buffer, 0), 0);
    EXPECT_EQ(stream.GetError(), 0);
    EXPECT_EQ(stream.Read(buffer, 5), 0);
    EXPECT_EQ(stream.GetError(), errHandleEof);
    EXPECT_TRUE(stream.IsTimeoutOrEof());
}

TEST(RamStream, SeekStaysInsideTheFile)
{
    // Seek returns the new position and keeps it between 0 and the length, 10 here; the end itself
    // is allowed. Past the end and an unknown origin give errSeekOnDevice, and before the start
    // gives errNegativeSeek.
    CRamStream stream(L"RAM:seek", kReadWriteCreate);
    stream.Write("0123456789", 10);
    EXPECT_EQ(stream.Seek(0, soEnd), 10);
    EXPECT_EQ(stream.Seek(-4, soCurrent), 6);
    EXPECT_EQ(stream.Seek(3, soBegin), 3);
    EXPECT_EQ(OsErrorOf([&] { stream.Seek(11, soBegin); }), errSeekOnDevice);
    EXPECT_EQ(OsErrorOf([&] { stream.Seek(-1, soBegin); }), errNegativeSeek);
    EXPECT_EQ(OsErrorOf([&] { stream.Seek(0, static_cast<NSeekOrigin>(4)); }), errSeekOnDevice);
    // A far offset does not wrap round to a position inside the file.
    EXPECT_EQ(OsErrorOf([&] { stream.Seek(INT_MAX, soCurrent); }), errSeekOnDevice);
    // INT_MIN from the end would give 10 + INT_MIN, which is refused as negative. None of the
    // failed seeks moved the position from 3.
    EXPECT_EQ(OsErrorOf([&] { stream.Seek(INT_MIN, soEnd); }), errNegativeSeek);
    EXPECT_EQ(stream.GetPosition(), 3);
}

TEST(RamStream, NegativeOrOverflowingPositionIsRefused)
{
    // SetPosition takes any value unchecked. The check comes at the next Read, Write or
    // SetEndOfFile, and all three refuse a negative position.
    CRamStream stream(L"RAM:badpos", kReadWriteCreate);
    stream.Write("abc", 3);
    char byte = 0;
    stream.SetPosition(-5);
    EXPECT_EQ(OsErrorOf([&] { stream.Write("x", 1); }), errNegativeSeek);
    EXPECT_EQ(OsErrorOf([&] { stream.Read(&byte, 1); }), errNegativeSeek);
    EXPECT_EQ(OsErrorOf([&] { stream.SetEndOfFile(); }), errNegativeSeek);
    // From INT_MAX - 2, ten more bytes would end beyond the largest int. The write fails with
    // errDiskFull and leaves the three bytes and the length as they were.
    stream.SetPosition(INT_MAX - 2);
    EXPECT_EQ(OsErrorOf([&] { stream.Write("0123456789", 10); }), errDiskFull);
    EXPECT_EQ(ReadAll(stream), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

TEST(RamStream, GapsPastTheEndReadAsZero)
{
    // Traced: ten 0xFF bytes are cut to two, then a write at 6 makes the length 7. Bytes 2 to 5
    // must read as zero although the storage still held 0xFF there. SetEndOfFile at 9 then
    // lengthens the file, and bytes 7 and 8 read as zero too.
    CRamStream stream(L"RAM:gap", kReadWriteCreate);
    stream.Write("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10);
    stream.SetPosition(2);
    stream.SetEndOfFile(); // the old bytes stay in the storage
    stream.SetPosition(6);
    stream.Write("x", 1);
    EXPECT_EQ(ReadAll(stream), (std::vector<std::uint8_t>{0xFF, 0xFF, 0, 0, 0, 0, 'x'}));
    stream.SetPosition(9);
    stream.SetEndOfFile();
    EXPECT_EQ(ReadAll(stream), (std::vector<std::uint8_t>{0xFF, 0xFF, 0, 0, 0, 0, 'x', 0, 0}));
}

TEST(RamStream, StreamsOnOneFileKeepTheirOwnPositions)
{
    // Writer and reader share the bytes but each keeps its own position, so the reader starts at 0
    // and sees what the writer put there.
    CRamStream writer(L"RAM:pos", 0x333);
    CRamStream reader(L"RAM:pos", 0x333);
    writer.Write("hello", 5);
    char text[6] = {};
    EXPECT_EQ(reader.Read(text, 5), 5);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(writer.GetPosition(), 5);
}

TEST(RamDisk, FileGrowsInSteps)
{
    // The disk's one-letter name is shown with a colon added. OpenFile hands out a CRamFile
    // pointer that must be given back through ReleaseFile with the same flags. Write and Read move
    // a position passed by reference, and Write returns 0 on success.
    CRamDisk disk(L"T");
    EXPECT_EQ(disk.GetName(), L"T:");
    CRamFile* file = disk.OpenFile(L"T:f", kReadWriteCreate);
    int pos = 0;
    std::vector<std::uint8_t> bytes(1000, 7);
    EXPECT_EQ(file->Write(pos, bytes.data(), 1000), 0);
    // Storage is rounded up in steps: 1000 bytes take 1024, and reserving 1025 adds exactly one
    // step, giving 1536.
    EXPECT_EQ(file->GetCapacity(), 1024);
    EXPECT_TRUE(file->Reserve(1025));
    EXPECT_EQ(file->GetCapacity(), 1536);
    disk.ReleaseFile(file, kReadWriteCreate);
    EXPECT_EQ(OsErrorOf([] { CRamDisk bad(L"A:B"); }), errInvalidName);
}

/// Byte i of a test stream.
std::uint8_t PatternByte(std::size_t i)
{
    // i * 131 runs through all 256 values every 256 bytes, and i / 251 rises by 1 or 2 over any
    // 256 bytes. Bytes 256 apart therefore always differ, so a piece landing a multiple of 256 off
    // shows up.
    return static_cast<std::uint8_t>((i * 131 + i / 251) & 0xFF);
}

// One growth run: the open flags, the bytes per write and, for pipes, the bytes drained after each
// write. A lag of 0 means nothing is read until the end.
struct SGrowthCase
{
    const char* what;
    std::uint32_t flags;
    int piece;   // bytes a write
    int readLag; // pipes: bytes read after each write, so the data wraps round
};

void PrintTo(const SGrowthCase& c, std::ostream* os)
{
    *os << c.what;
}

class RamFileGrowth : public testing::TestWithParam<SGrowthCase>
{
};

// Megabytes written in archive-sized pieces keep every byte and move the
// storage only a few times: the whole file is never copied at every step.
TEST_P(RamFileGrowth, ManySmallWritesKeepTheBytesAndMoveTheStorageRarely)
{
    const SGrowthCase& c = GetParam();
    constexpr std::size_t kTotal = 4 * 1024 * 1024;
    CRamDisk disk(L"G");
    CRamFile* file = disk.OpenFile(L"G:f", c.flags);
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(c.piece));
    std::vector<std::uint8_t> got;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(c.piece));
    int pos = 0;
    int capacity = 0;
    int moves = 0;
    std::size_t written = 0;
    // Writes 4 MiB in pieces and counts each change of capacity as a move of the storage. Every
    // capacity seen must be a whole number of kGrowStep.
    while (written < kTotal)
    {
        for (std::size_t i = 0; i < piece.size(); ++i)
            piece[i] = PatternByte(written + i);
        ASSERT_EQ(file->Write(pos, piece.data(), c.piece), 0);
        written += piece.size();
        if (c.readLag > 0)
        {
            // A fresh position of 0 each time, yet a pipe still hands out its oldest bytes, as the
            // order check at the end requires.
            int readPos = 0;
            const int n = file->Read(readPos, chunk.data(), c.readLag);
            got.insert(got.end(), chunk.begin(), chunk.begin() + n);
        }
        if (file->GetCapacity() != capacity)
        {
            capacity = file->GetCapacity();
            ++moves;
            ASSERT_EQ(capacity % CRamFile::kGrowStep, 0) << "after " << written << " bytes";
        }
    }
    // A file keeps everything it was given, and a pipe keeps what was not drained. With 1024-byte
    // pieces and 700 bytes read after each, 324 more stay behind per write.
    const int left = file->GetLength();
    EXPECT_EQ(static_cast<std::size_t>(left), written - got.size());
    std::vector<std::uint8_t> rest(static_cast<std::size_t>(left));
    int readPos = 0;
    EXPECT_EQ(file->Read(readPos, rest.data(), left), left);
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(got.size(), written);
    bool same = true;
    // Every byte, whether drained early or read at the end, must match its place in the pattern.
    for (std::size_t i = 0; i < got.size(); ++i)
        same = same && got[i] == PatternByte(i);
    EXPECT_TRUE(same);
    // 512-byte steps alone would move it thousands of times.
    EXPECT_LE(moves, 40);
    // Capacity may run ahead of the length but never below it.
    EXPECT_GE(capacity, left);
    disk.ReleaseFile(file, c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RamFileGrowth,
    testing::Values(SGrowthCase{"file in archive-buffer pieces", kReadWriteCreate, 1024, 0},
                    SGrowthCase{"file in odd pieces", kReadWriteCreate, 997, 0},
                    SGrowthCase{"pipe read behind its writer", ofFifo | kReadWriteCreate, 1024, 700},
                    SGrowthCase{"pipe of odd pieces", ofFifo | kReadWriteCreate, 997, 500}));

// Writes let capacity run ahead of need, but Reserve and SetEnd add only the whole steps their
// size needs. grown + 1 takes one step over grown, and grown + 1000 takes two.
TEST(RamDisk, ReserveAndSetEndTakeExactStepsAfterWritesGrewAhead)
{
    CRamDisk disk(L"S");
    CRamFile* file = disk.OpenFile(L"S:f", kReadWriteCreate);
    std::vector<std::uint8_t> bytes(100000, 0xAB);
    int pos = 0;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(file->Write(pos, bytes.data(), 1000), 0);
    const int grown = file->GetCapacity();
    EXPECT_GE(grown, 100000);
    EXPECT_EQ(file->GetLength(), 100000);
    EXPECT_TRUE(file->Reserve(grown + 1));
    EXPECT_EQ(file->GetCapacity(), grown + CRamFile::kGrowStep);
    // Cut, then extended past the old storage: the new part reads as zeros.
    EXPECT_EQ(file->SetEnd(10), 0);
    EXPECT_EQ(file->SetEnd(grown + 1000), 0);
    EXPECT_EQ(file->GetLength(), grown + 1000);
    EXPECT_EQ(file->GetCapacity(), grown + 2 * CRamFile::kGrowStep);
    // Filled with 0xEE first, so any zero read back must come from the file.
    std::vector<std::uint8_t> back(static_cast<std::size_t>(grown + 1000), 0xEE);
    pos = 0;
    EXPECT_EQ(file->Read(pos, back.data(), static_cast<int>(back.size())), grown + 1000);
    EXPECT_EQ(std::count(back.begin(), back.begin() + 10, 0xAB), 10);
    EXPECT_EQ(std::count(back.begin() + 10, back.end(), 0), grown + 990);
    // Cutting to 0 gives all the storage back.
    EXPECT_EQ(file->SetEnd(0), 0);
    EXPECT_EQ(file->GetCapacity(), 0);
    disk.ReleaseFile(file, kReadWriteCreate);
}

TEST(RamPipe, ReadsWhatWasWrittenInOrder)
{
    // A pipe hands each byte out once, so after 4 of 10 are read its length counts the 6 still
    // unread. It cannot seek, and PurgeInput drops what is still unread.
    CRamStream pipe(L"RAM:pipe", ofFifo | kReadWriteCreate);
    EXPECT_FALSE(pipe.IsSeekable());
    pipe.Write("0123456789", 10);
    char buffer[10] = {};
    EXPECT_EQ(pipe.Read(buffer, 4), 4);
    EXPECT_EQ(pipe.GetLength(), 6);
    EXPECT_EQ(OsErrorOf([&] { pipe.Seek(0, soBegin); }), errSeekOnDevice);
    pipe.PurgeInput();
    EXPECT_EQ(pipe.GetLength(), 0);
}

TEST(RamPipe, WrapsRoundAndGrowsWithWrappedData)
{
    // Traced: 400 bytes in and 300 out leave 100 bytes at offsets 300 to 399. The next 300 run
    // past the end of the storage and continue at the front. 200 more make 600 unread, more than
    // those 512 bytes hold while the data is split in two, so growing must keep both parts in
    // order.
    CRamStream pipe(L"RAM:ring", ofFifo | kReadWriteCreate);
    std::vector<std::uint8_t> sent(900);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::vector<std::uint8_t> got(900);
    pipe.Write(sent.data(), 400);
    EXPECT_EQ(pipe.Read(got.data(), 300), 300);
    pipe.Write(sent.data() + 400, 300); // wraps inside the first 512 bytes
    pipe.Write(sent.data() + 700, 200); // grows while the data wraps
    EXPECT_EQ(pipe.GetLength(), 600);
    EXPECT_EQ(pipe.Read(got.data() + 300, 600), 600);
    EXPECT_EQ(got, sent);
}

TEST(RamPipe, OneThreadWritesAnotherReads)
{
    // Two streams on one pipe, one for each direction, each opened with ofOpenAlways so that
    // either may come first.
    CRamStream writer(L"RAM:threads", ofFifo | ofWrite | ofOpenAlways);
    CRamStream reader(L"RAM:threads", ofFifo | ofRead | ofOpenAlways);
    constexpr int kTotal = 300000;
    std::thread producer(
        [&]
        {
            std::vector<std::uint8_t> chunk(997);
            int sent = 0;
            while (sent < kTotal)
            {
                // Piece sizes run from 1 to 997 bytes as sent grows, and the last piece stops
                // exactly at kTotal.
                const int n = std::min(kTotal - sent, 1 + sent % 997);
                for (int i = 0; i < n; ++i)
                    chunk[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((sent + i) % 251);
                writer.Write(chunk.data(), n);
                sent += n;
            }
        });
    std::vector<std::uint8_t> received;
    std::vector<std::uint8_t> buffer(4096);
    // When a read brings nothing, the reader yields and tries again until every byte has come.
    while (static_cast<int>(received.size()) < kTotal)
    {
        const int got = reader.Read(buffer.data(), static_cast<int>(buffer.size()));
        if (got == 0)
            std::this_thread::yield();
        received.insert(received.end(), buffer.begin(), buffer.begin() + got);
    }
    producer.join();
    bool inOrder = true;
    for (int i = 0; i < kTotal; ++i)
        inOrder = inOrder && received[static_cast<std::size_t>(i)] == i % 251;
    EXPECT_TRUE(inOrder);
    // Everything sent was read, so the pipe ends empty.
    EXPECT_EQ(reader.GetLength(), 0);
}

} // namespace
