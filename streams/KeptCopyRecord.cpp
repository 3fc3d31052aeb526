/*
 * Turns a kept copy's record into bytes and back, and computes its CRC-32s. Encode lays the fields
 * out little-endian in the header's order; Read takes them back and refuses a copy with an unknown
 * magic, a block size outside 512 B to 1 MiB, an overlong text, or a length word other than the
 * one its fields give. Length, BlocksAt and BlockCount derive where the block checksums and the
 * kept bytes start; ReadBlockCrcs reads checksums from the copy only when asked.
 */
#include "streams/KeptCopyRecord.h"

#include "streams/FileSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

namespace StreamIO
{
namespace
{

constexpr char kMagicV1[8] = {'T', 'L', 'K', 'E', 'E', 'P', '1', '\n'};
constexpr char kMagicV2[8] = {'T', 'L', 'K', 'E', 'E', 'P', '2', '\n'};
// Blocks of 512 bytes to 1 MiB: a copy naming any other size is no copy.
constexpr std::uint32_t kSmallestBlock = 512;
constexpr std::uint32_t kLargestBlock = 1024 * 1024;

// Lowest byte first: 0x1234 in 2 bytes gives 0x34, then 0x12.
void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t GetLittle(const std::uint8_t* at, int bytes)
{
    std::uint64_t value = 0;
    // From the highest byte down, so GetLittle undoes PutLittle.
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

} // namespace

std::uint32_t CKeptCopyRecord::ExtendCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
    // zlib's, which runs several bytes at a time: a copy's checksums must
    // not show in a save's time.
    constexpr std::size_t kChunk = 1u << 30;
    uLong state = crc;
    // crc32 takes a uInt length, so larger buffers go in 1 GiB pieces, each carrying on from the
    // last state: 3 GiB takes three calls.
    for (std::size_t at = 0; at < size; at += kChunk)
        state = crc32(state, data + at, static_cast<uInt>(std::min(kChunk, size - at)));
    return static_cast<std::uint32_t>(state);
}

bool CKeptCopyRecord::ChecksumOf(int fd, std::uint64_t& size, std::uint32_t& crc)
{
    std::vector<std::uint8_t> block(64 * 1024);
    size = 0;
    crc = 0;
    for (;;)
    {
        // pread at the running size reads the file from its start without moving fd's offset; an
        // interrupted read is tried again, and a read of 0 bytes ends the file.
        const ssize_t n = pread(fd, block.data(), block.size(), static_cast<off_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        crc = ExtendCrc(crc, block.data(), static_cast<std::size_t>(n));
        size += static_cast<std::uint64_t>(n);
    }
}

std::uint64_t CKeptCopyRecord::BlockCount() const
{
    if (!HasBlocks() || blockSize == 0)
        return 0;
    // Written length over block size, rounded up: 10 000 written bytes in 4 096-byte blocks make 2
    // + 1 = 3 blocks; version 1 records have none.
    return writtenSize / blockSize + (writtenSize % blockSize != 0 ? 1 : 0);
}

std::uint64_t CKeptCopyRecord::BlocksAt() const
{
    // The fixed part, then each text after its 2-byte length: a 5-byte name and a 12-byte path put
    // the blocks at 48 + 2 + 5 + 2 + 12 = 69.
    return kFixedLength + 2 + name.size() + 2 + path.size();
}

std::uint64_t CKeptCopyRecord::Length() const
{
    return BlocksAt() + 4 * BlockCount();
}

bool CKeptCopyRecord::ReadBlockCrcs(int fd, std::uint64_t first, std::size_t count,
                                    std::vector<std::uint32_t>& crcs) const
{
    crcs.clear();
    // Checked as count against what is left after first, so first + count cannot overflow.
    if (first > BlockCount() || count > BlockCount() - first)
        return false;
    std::vector<std::uint8_t> bytes(4 * count);
    if (!CFileSystemCalls::ReadAllAt(fd, bytes.data(), bytes.size(),
                                     static_cast<off_t>(BlocksAt() + 4 * first)))
        return false;
    crcs.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        crcs[i] = static_cast<std::uint32_t>(GetLittle(bytes.data() + 4 * i, 4));
    return true;
}

std::vector<std::uint8_t> CKeptCopyRecord::Encode() const
{
    const bool blocks = HasBlocks();
    std::vector<std::uint8_t> out(blocks ? kMagicV2 : kMagicV1, (blocks ? kMagicV2 : kMagicV1) + 8);
    // Length comes from writtenSize and blockSize, so blockCrcs must hold BlockCount() entries for
    // the kept bytes to start where this word says.
    PutLittle(out, Length(), 4);
    PutLittle(out, keptSize, 8);
    PutLittle(out, keptCrc, 4);
    PutLittle(out, writtenSize, 8);
    // Both versions share offset 32: the block size for version 2, the written CRC-32 for version
    // 1.
    PutLittle(out, blocks ? blockSize : writtenCrc, 4);
    PutLittle(out, inode, 8);
    PutLittle(out, maker, 4);
    for (const std::string* text : {&name, &path})
    {
        PutLittle(out, text->size(), 2);
        out.insert(out.end(), text->begin(), text->end());
    }
    for (const std::uint32_t crc : blockCrcs)
        PutLittle(out, crc, 4);
    return out;
}

std::optional<CKeptCopyRecord> CKeptCopyRecord::Read(int fd)
{
    std::uint8_t fixed[kFixedLength];
    if (!CFileSystemCalls::ReadAllAt(fd, fixed, sizeof fixed, 0))
        return std::nullopt;
    CKeptCopyRecord record;
    if (std::memcmp(fixed, kMagicV2, 8) == 0)
        record.version = 2;
    else if (std::memcmp(fixed, kMagicV1, 8) == 0)
        record.version = 1;
    else
        return std::nullopt;
    // Offsets 8, 12, 20, 24, 32, 36 and 44 end the fixed part at 48.
    const std::uint64_t length = GetLittle(fixed + 8, 4);
    record.keptSize = GetLittle(fixed + 12, 8);
    record.keptCrc = static_cast<std::uint32_t>(GetLittle(fixed + 20, 4));
    record.writtenSize = GetLittle(fixed + 24, 8);
    if (record.HasBlocks())
        record.blockSize = static_cast<std::uint32_t>(GetLittle(fixed + 32, 4));
    else
        record.writtenCrc = static_cast<std::uint32_t>(GetLittle(fixed + 32, 4));
    record.inode = GetLittle(fixed + 36, 8);
    record.maker = static_cast<std::uint32_t>(GetLittle(fixed + 44, 4));
    if (record.HasBlocks() && (record.blockSize < kSmallestBlock || record.blockSize > kLargestBlock))
        return std::nullopt;
    off_t at = kFixedLength;
    for (std::string* text : {&record.name, &record.path})
    {
        std::uint8_t size[2];
        if (!CFileSystemCalls::ReadAllAt(fd, size, sizeof size, at))
            return std::nullopt;
        const std::size_t n = static_cast<std::size_t>(GetLittle(size, 2));
        if (n > kLongestText)
            return std::nullopt;
        text->resize(n);
        if (n > 0 &&
            !CFileSystemCalls::ReadAllAt(fd, reinterpret_cast<std::uint8_t*>(text->data()), n, at + 2))
            return std::nullopt;
        at += static_cast<off_t>(2 + n);
    }
    // The length word ties the written length to the blocks that follow.
    if (length != record.Length() || record.Length() > UINT32_MAX || record.name.empty() ||
        record.name.find('/') != std::string::npos)
        return std::nullopt;
    return record;
}

} // namespace StreamIO
