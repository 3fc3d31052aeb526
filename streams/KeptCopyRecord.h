#pragma once
// What a kept copy says of itself: the record at its head, before the old
// bytes it keeps. It ties the copy to the one file and the one save it came
// from (the file's whole name, its path with every link resolved, its inode)
// and says what that save was writing: its length, and the CRC-32 of each
// 4 KiB block of it, so that a file can be told block by block to hold the
// copy's bytes, the save's, or a mix of the two that only a save cut off
// leaves (CTearCheck). Little-endian, as every file the program writes:
//
//   "TLKEEP2\n"            8 bytes
//   record length          u32, where the kept bytes start
//   kept length, CRC-32    u64, u32
//   written length         u64
//   block size             u32
//   file inode             u64
//   maker                  u32, the user id of the saving process
//   name                   u16 length, UTF-8 bytes
//   path                   u16 length, UTF-8 bytes
//   block CRC-32s          u32 each, one per block of the written bytes
//
// Copies made by the version before ("TLKEEP1\n") hold the written bytes'
// CRC-32 where the block size is, and no blocks; they are still read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace StreamIO
{

class CKeptCopyRecord
{
public:
    std::uint32_t version = 2;
    std::uint64_t keptSize = 0;
    std::uint32_t keptCrc = 0;
    std::uint64_t writtenSize = 0;
    std::uint32_t writtenCrc = 0; ///< version 1 only: the CRC-32 of the written bytes
    std::uint32_t blockSize = kBlockSize;
    std::uint64_t inode = 0;
    std::uint32_t maker = 0;
    std::string name; ///< the file's own name
    std::string path; ///< the file's path, links resolved
    /// The written blocks' CRC-32s, for Encode; Read leaves them in the
    /// copy (ReadBlockCrcs), since only a copy's own file asks for them.
    std::vector<std::uint32_t> blockCrcs;

    /// The record's bytes; the kept bytes follow them.
    std::vector<std::uint8_t> Encode() const;
    /// The record at the head of fd's file; none where the file does not
    /// start with one (an emptied copy, a copy of no version known).
    static std::optional<CKeptCopyRecord> Read(int fd);
    /// Where the kept bytes start.
    std::uint64_t Length() const;
    /// Whether it holds the written blocks' checksums (version 2).
    bool HasBlocks() const { return version >= 2; }
    std::uint64_t BlockCount() const;
    /// Where the block checksums start in the copy.
    std::uint64_t BlocksAt() const;
    /// count block checksums of fd's copy from block first on; false when
    /// they cannot be read.
    bool ReadBlockCrcs(int fd, std::uint64_t first, std::size_t count,
                       std::vector<std::uint32_t>& crcs) const;

    /// The CRC-32 of bytes that follow those whose CRC-32 is crc (0 for none).
    static std::uint32_t ExtendCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
    /// The length and CRC-32 of fd's whole file; false when it cannot be read.
    static bool ChecksumOf(int fd, std::uint64_t& size, std::uint32_t& crc);

    bool operator==(const CKeptCopyRecord&) const = default;

    static constexpr std::size_t kFixedLength = 48;
    static constexpr std::size_t kLongestText = 4096;
    /// A save's writes are cut at a page at the most, by a kill or a power
    /// cut: a block of 4 KiB holds either one content or the other.
    static constexpr std::uint32_t kBlockSize = 4096;
};

} // namespace StreamIO
