// What a file's own bytes say of a save into it that kept a copy: the
// copies here are laid out by hand as the record's layout gives them (not
// by the writer), their blocks summed with zlib's CRC-32.

#include "streams/TearCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace
{

using StreamIO::CKeptCopyRecord;
using StreamIO::CTearCheck;
using TBytes = std::vector<std::uint8_t>;
using NVerdict = CTearCheck::NVerdict;

constexpr std::size_t kBlock = 4096;

void Put(TBytes& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size)
{
    return static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

// A copy of kept made by a save that wrote written: with the blocks'
// checksums, or as the version before made it (the whole CRC, no blocks).
TBytes CopyOf(const TBytes& kept, const TBytes& written, bool blocks = true)
{
    const std::string name = "p.vnr";
    const std::string path = "/home/user/p.vnr";
    const std::size_t count = blocks ? (written.size() + kBlock - 1) / kBlock : 0;
    TBytes out = {'T', 'L', 'K', 'E', 'E', 'P', blocks ? std::uint8_t('2') : std::uint8_t('1'), '\n'};
    Put(out, 48 + 2 + name.size() + 2 + path.size() + 4 * count, 4);
    Put(out, kept.size(), 8);
    Put(out, Crc(kept.data(), kept.size()), 4);
    Put(out, written.size(), 8);
    Put(out, blocks ? kBlock : Crc(written.data(), written.size()), 4);
    Put(out, 42, 8);   // inode
    Put(out, 1000, 4); // maker
    for (const std::string& text : {name, path})
    {
        Put(out, text.size(), 2);
        out.insert(out.end(), text.begin(), text.end());
    }
    for (std::size_t at = 0; at < count * kBlock; at += kBlock)
        Put(out, Crc(written.data() + at, std::min(kBlock, written.size() - at)), 4);
    out.insert(out.end(), kept.begin(), kept.end());
    return out;
}

// With holes, blocks of zeros are left unwritten: holes, which read as
// zeros, as a cut leaves blocks the file system had not written yet.
int MemoryFile(const TBytes& bytes, bool holes = false)
{
    const int fd = memfd_create("tear", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    for (std::size_t at = 0; at < bytes.size(); at += kBlock)
    {
        const std::size_t size = std::min(kBlock, bytes.size() - at);
        if (!holes || std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at + size),
                                  [](std::uint8_t b) { return b != 0; }))
        {
            EXPECT_EQ(pwrite(fd, bytes.data() + at, size, static_cast<off_t>(at)),
                      static_cast<ssize_t>(size));
        }
    }
    EXPECT_EQ(ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
    return fd;
}

NVerdict Judge(const TBytes& file, const TBytes& copy, bool holes = false)
{
    const int fileFd = MemoryFile(file, holes);
    const int copyFd = MemoryFile(copy);
    const std::optional<CKeptCopyRecord> record = CKeptCopyRecord::Read(copyFd);
    EXPECT_TRUE(record);
    const NVerdict verdict = record ? CTearCheck::Judge(fileFd, copyFd, *record) : NVerdict::Unreadable;
    close(fileFd);
    close(copyFd);
    return verdict;
}

TBytes Pattern(std::size_t size, std::uint8_t seed)
{
    TBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251 + seed) % 253);
    return bytes;
}

// The first size bytes of a, then b from there.
TBytes Mix(const TBytes& a, std::size_t size, const TBytes& b)
{
    TBytes out(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(size));
    if (b.size() > size)
        out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(size), b.end());
    return out;
}

TBytes Head(const TBytes& bytes, std::size_t size)
{
    return TBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// bytes followed by zeros up to size.
TBytes Zeroed(TBytes bytes, std::size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}

// Three blocks and a bit of old project; new ones of its layout (a value
// changed every 100 bytes), smaller (ending inside a block) and bigger.
const TBytes kOld = Pattern(3 * kBlock + 100, 1);
TBytes Edited(std::uint8_t mark)
{
    TBytes bytes = kOld;
    for (std::size_t i = 50; i < bytes.size(); i += 100)
        bytes[i] = mark;
    return bytes;
}
const TBytes kSameLayout = Edited(0xE1);
const TBytes kSmaller = Pattern(5000, 2);
const TBytes kBigger = Pattern(5 * kBlock + 300, 3);

struct SCase
{
    const char* what;
    const TBytes* written; ///< what the save wrote
    TBytes file;           ///< what the file holds now
    NVerdict verdict;
};

void PrintTo(const SCase& c, std::ostream* out)
{
    *out << c.what;
}

class TearCheckTest : public ::testing::TestWithParam<SCase>
{
};

TEST_P(TearCheckTest, TellsTheSavesTearFromWholeFilesAndOthers)
{
    const SCase& c = GetParam();
    for (const bool holes : {false, true})
        EXPECT_EQ(Judge(c.file, CopyOf(kOld, *c.written), holes), c.verdict) << (holes ? "holes" : "zeros");
}

INSTANTIATE_TEST_SUITE_P(
    Files, TearCheckTest,
    ::testing::Values(
        SCase{"OldBytes", &kSameLayout, kOld, NVerdict::Old},
        SCase{"NewBytesOfTheSameLayout", &kSameLayout, kSameLayout, NVerdict::New},
        SCase{"TornAtTheFirstBlocksEdge", &kSameLayout, Mix(kSameLayout, kBlock, kOld), NVerdict::Torn},
        SCase{"TornAtTheLastBlocksEdge", &kSameLayout, Mix(kSameLayout, 3 * kBlock, kOld), NVerdict::Torn},
        // half a page: no kill or power cut leaves one
        SCase{"TornInsideABlock", &kSameLayout, Mix(kSameLayout, kBlock + kBlock / 2, kOld), NVerdict::Other},
        SCase{"ANewerWholeFileOfTheSameLayout", &kSameLayout, Edited(0xE2), NVerdict::Other},
        SCase{"ANewerFileTornWithTheOld", &kSameLayout, Mix(Edited(0xE2), kBlock, kOld), NVerdict::Other},
        SCase{"OneByteMore", &kSameLayout, Mix(kOld, kOld.size(), TBytes(kOld.size() + 1, 'x')),
              NVerdict::Other},
        SCase{"OneByteLess", &kSameLayout, Head(kOld, kOld.size() - 1), NVerdict::Other},
        // smaller: all written, the rest old until the file is cut
        SCase{"SmallerBeforeTheCut", &kSmaller, Mix(kSmaller, kSmaller.size(), kOld), NVerdict::Torn},
        SCase{"SmallerTornAtABlocksEdge", &kSmaller, Mix(kSmaller, kBlock, kOld), NVerdict::Torn},
        SCase{"SmallerAfterTheCut", &kSmaller, kSmaller, NVerdict::New},
        SCase{"SmallerCutShort", &kSmaller, Head(kSmaller, 4500), NVerdict::Other},
        // cut to the new length, and a power cut before its blocks were on
        // the disk
        SCase{"SmallerAtTheNewLengthOfOldBytes", &kSmaller, Head(kOld, kSmaller.size()), NVerdict::Torn},
        SCase{"SmallerAtTheNewLengthTorn", &kSmaller, Head(Mix(kSmaller, kBlock, kOld), kSmaller.size()),
              NVerdict::Torn},
        // a failed save writes the old bytes back, growing the cut file
        // again by whole blocks, some of them unwritten at a power cut
        SCase{"SmallerGrownAgainByTheOldBytes", &kSmaller, Head(kOld, 2 * kBlock), NVerdict::Torn},
        SCase{"SmallerGrownAgainUnwritten", &kSmaller, Zeroed(Mix(kOld, kBlock, kSmaller), 2 * kBlock),
              NVerdict::Torn},
        SCase{"SmallerGrownAgainByPartOfABlock", &kSmaller, Head(kOld, 2 * kBlock + 1), NVerdict::Other},
        SCase{"SmallerGrownAgainWithAForeignBlock", &kSmaller,
              Mix(Head(kOld, 2 * kBlock), kBlock, Pattern(2 * kBlock, 9)), NVerdict::Other},
        // bigger: the file grows as the save writes past the old end
        SCase{"BiggerNotPastTheOldEnd", &kBigger, Mix(kBigger, 2 * kBlock, kOld), NVerdict::Torn},
        SCase{"BiggerGrownByWholeBlocks", &kBigger, Head(kBigger, 4 * kBlock), NVerdict::Torn},
        SCase{"BiggerGrownByPartOfABlock", &kBigger, Head(kBigger, 4 * kBlock + 100), NVerdict::Other},
        SCase{"BiggerWhole", &kBigger, kBigger, NVerdict::New},
        SCase{"BiggerWithAForeignBlock", &kBigger, Mix(kBigger, kBlock, kSameLayout), NVerdict::Other},
        // grown first, a power cut before the blocks past the old end were
        // written: they read as zeros, at any length a save leaves
        SCase{"BiggerUnwrittenPastTheOldEnd", &kBigger, Zeroed(Mix(kBigger, 2 * kBlock, kOld), 4 * kBlock),
              NVerdict::Torn},
        SCase{"BiggerAtTheNewLengthOfOldBytesAndZeros", &kBigger, Zeroed(kOld, kBigger.size()),
              NVerdict::Torn},
        SCase{"BiggerAtTheNewLengthPartlyUnwritten", &kBigger,
              Zeroed(Head(kBigger, 4 * kBlock), kBigger.size()), NVerdict::Torn},
        SCase{"BiggerWithAForeignBlockPastTheOldEnd", &kBigger,
              Mix(Head(kBigger, 5 * kBlock), 4 * kBlock, Pattern(5 * kBlock, 9)), NVerdict::Other},
        SCase{"OldBytesAndZerosOfNoSavesLength", &kBigger, Zeroed(kOld, 4 * kBlock + 100), NVerdict::Other},
        // a failed save writes the old bytes back over the grown file
        // before it cuts it: the block across the old end is the old
        // bytes up to it and the save's after
        SCase{"BiggerWithTheOldBytesWrittenBack", &kBigger, Mix(kOld, kOld.size(), kBigger), NVerdict::Torn}),
    [](const auto& info) { return std::string(info.param.what); });

// A copy of the version before holds no blocks: only the whole file's
// checksum tells old and new bytes; a mix cannot be proven.
TEST(TearCheckWithoutBlocksTest, TellsOnlyWholeFiles)
{
    const TBytes copy = CopyOf(kOld, kSameLayout, false);
    EXPECT_EQ(Judge(kOld, copy), NVerdict::Old);
    EXPECT_EQ(Judge(kSameLayout, copy), NVerdict::New);
    EXPECT_EQ(Judge(Mix(kSameLayout, kBlock, kOld), copy), NVerdict::Unproven);
}

// A planted copy claiming far more kept bytes than the file holds (a
// sparse file passes any look at its size) is judged from the file's
// length alone: nothing past it is read.
TEST(TearCheckWithoutBlocksTest, APlantedHugeCopyIsNotRead)
{
    TBytes copy = CopyOf(Head(kOld, 100), kSameLayout);
    const std::uint64_t huge = std::uint64_t{4} << 30;
    for (int i = 0; i < 8; ++i)
        copy[12 + i] = static_cast<std::uint8_t>(huge >> (8 * i));
    const int copyFd = MemoryFile(copy);
    ASSERT_EQ(ftruncate(copyFd, static_cast<off_t>(copy.size() - 100 + huge)), 0);
    const std::optional<CKeptCopyRecord> record = CKeptCopyRecord::Read(copyFd);
    ASSERT_TRUE(record);
    const int fileFd = MemoryFile(Mix(kSameLayout, kBlock, kOld));
    EXPECT_EQ(CTearCheck::Judge(fileFd, copyFd, *record), NVerdict::Other);
    close(fileFd);
    close(copyFd);
}

} // namespace
