// The record at the head of a kept copy, against bytes written by hand:
// tests/data/fuzz/kept_copy/blocks.bin is a record for "p.vnr" of a save
// that wrote 5000 bytes (two blocks, their checksums 0x11223344 and
// 0xA5A5A5A5), followed by the 17 bytes it keeps; beside.bin is the same
// copy as the version before made it, with the written bytes' CRC-32 and
// no blocks.

#include "streams/KeptCopyRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{

using StreamIO::CKeptCopyRecord;
using TBytes = std::vector<std::uint8_t>;

TBytes Seed(const char* name)
{
    std::ifstream in(std::string(TERRION_TEST_DATA_DIR) + "/fuzz/kept_copy/" + name, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads bytes as the head of a copy.
std::optional<CKeptCopyRecord> ReadBytes(const TBytes& bytes)
{
    const int fd = memfd_create("kept", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    std::optional<CKeptCopyRecord> record = CKeptCopyRecord::Read(fd);
    close(fd);
    return record;
}

TEST(KeptCopyRecordTest, ReadsAndWritesTheRecordWithItsBlocksAsItIsLaidOut)
{
    const TBytes bytes = Seed("blocks.bin");
    ASSERT_FALSE(bytes.empty());
    const int fd = memfd_create("kept", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    std::optional<CKeptCopyRecord> record = CKeptCopyRecord::Read(fd);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->HasBlocks());
    EXPECT_EQ(record->keptSize, 17u);
    EXPECT_EQ(record->keptCrc, 0xB00120B7u) << "CRC-32 of \"old project bytes\"";
    EXPECT_EQ(record->writtenSize, 5000u);
    EXPECT_EQ(record->blockSize, 4096u);
    EXPECT_EQ(record->inode, 1234567u);
    EXPECT_EQ(record->maker, 1000u);
    EXPECT_EQ(record->name, "p.vnr");
    EXPECT_EQ(record->path, "/home/user/projects/p.vnr");
    EXPECT_EQ(record->BlockCount(), 2u);
    EXPECT_EQ(record->Length() + 17, bytes.size());
    std::vector<std::uint32_t> crcs;
    ASSERT_TRUE(record->ReadBlockCrcs(fd, 0, 2, crcs));
    EXPECT_EQ(crcs, (std::vector<std::uint32_t>{0x11223344u, 0xA5A5A5A5u}));
    ASSERT_TRUE(record->ReadBlockCrcs(fd, 1, 1, crcs));
    EXPECT_EQ(crcs, std::vector<std::uint32_t>{0xA5A5A5A5u});
    EXPECT_FALSE(record->ReadBlockCrcs(fd, 1, 2, crcs)) << "past the last block";
    close(fd);
    record->blockCrcs = {0x11223344u, 0xA5A5A5A5u};
    EXPECT_EQ(record->Encode(), TBytes(bytes.begin(), bytes.begin() + record->Length()));
}

TEST(KeptCopyRecordTest, ReadsAndWritesTheRecordOfTheVersionBefore)
{
    const TBytes bytes = Seed("beside.bin");
    ASSERT_FALSE(bytes.empty());
    const std::optional<CKeptCopyRecord> record = ReadBytes(bytes);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->keptSize, 17u);
    EXPECT_EQ(record->keptCrc, CKeptCopyRecord::ExtendCrc(0, bytes.data() + record->Length(), 17));
    EXPECT_EQ(record->keptCrc, 0xB00120B7u) << "CRC-32 of \"old project bytes\"";
    EXPECT_FALSE(record->HasBlocks());
    EXPECT_EQ(record->writtenSize, 9u);
    EXPECT_EQ(record->writtenCrc, 0xB37BBF07u);
    EXPECT_EQ(record->inode, 1234567u);
    EXPECT_EQ(record->maker, 1000u);
    EXPECT_EQ(record->name, "p.vnr");
    EXPECT_EQ(record->path, "/home/user/projects/p.vnr");
    EXPECT_EQ(record->Length() + 17, bytes.size());
    EXPECT_EQ(record->Encode(), TBytes(bytes.begin(), bytes.begin() + record->Length()));
}

// A copy of an earlier version (no record), an emptied one, a record cut
// short, one whose length word disagrees (also with the blocks its written
// length needs), a block size out of reason, a version not known, and
// names that could lead elsewhere are no records.
TEST(KeptCopyRecordTest, RefusesWhatIsNoWholeRecord)
{
    const TBytes good = Seed("blocks.bin");
    ASSERT_TRUE(ReadBytes(good));
    TBytes wrongLength = good;
    wrongLength[8] ^= 1;
    TBytes moreWritten = good;
    moreWritten[25] = 0x30; // 12424 bytes: four blocks, not two
    TBytes tinyBlocks = good;
    tinyBlocks[33] = 0; // 0: blocks of 0 bytes
    TBytes unknownVersion = good;
    unknownVersion[6] = '3';
    TBytes slashInName = good;
    slashInName[52] = '/';
    TBytes noName = Seed("no-path.bin");
    ASSERT_TRUE(ReadBytes(noName));
    noName[48] = 0;
    const TBytes cases[] = {
        TBytes(good.begin() + 8, good.end()),
        TBytes{},
        TBytes(good.begin(), good.begin() + 60),
        wrongLength,
        moreWritten,
        tinyBlocks,
        unknownVersion,
        slashInName,
    };
    for (const TBytes& bytes : cases)
        EXPECT_FALSE(ReadBytes(bytes)) << bytes.size();
    EXPECT_FALSE(ReadBytes(noName));
}

} // namespace
