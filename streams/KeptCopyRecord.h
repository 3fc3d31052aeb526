#pragma once
// What a kept copy says of itself: the record at its head, before the old
// bytes it keeps. It ties the copy to the one file and the one save it came
// from (the file's whole name, its path with every link resolved, its inode)
// and says what that save was writing (its length and CRC-32), so that a
// copy whose file holds either its own bytes or the save's new ones is known
// to be of no more use. Little-endian, as every file the program writes:
//
//   "TLKEEP1\n"            8 bytes
//   record length          u32, where the kept bytes start
//   kept length, CRC-32    u64, u32
//   written length, CRC-32 u64, u32
//   file inode             u64
//   maker                  u32, the user id of the saving process
//   name                   u16 length, UTF-8 bytes
//   path                   u16 length, UTF-8 bytes

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace StreamIO
{

class CKeptCopyRecord
{
public:
    std::uint64_t keptSize = 0;
    std::uint32_t keptCrc = 0;
    std::uint64_t writtenSize = 0;
    std::uint32_t writtenCrc = 0;
    std::uint64_t inode = 0;
    std::uint32_t maker = 0;
    std::string name; ///< the file's own name
    std::string path; ///< the file's path, links resolved

    /// The record's bytes; the kept bytes follow them.
    std::vector<std::uint8_t> Encode() const;
    /// The record at the head of fd's file; none where the file does not
    /// start with one (an emptied copy, a copy of an earlier version).
    static std::optional<CKeptCopyRecord> Read(int fd);
    /// Where the kept bytes start.
    std::uint32_t Length() const;
    /// The CRC-32 of bytes that follow those whose CRC-32 is crc (0 for none).
    static std::uint32_t ExtendCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
    /// The length and CRC-32 of fd's whole file; false when it cannot be read.
    static bool ChecksumOf(int fd, std::uint64_t& size, std::uint32_t& crc);

    bool operator==(const CKeptCopyRecord&) const = default;

    static constexpr std::size_t kFixedLength = 48;
    static constexpr std::size_t kLongestText = 4096;
};

} // namespace StreamIO
