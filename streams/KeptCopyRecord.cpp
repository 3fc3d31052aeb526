#include "streams/KeptCopyRecord.h"

#include "streams/Crc.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace StreamIO
{
namespace
{

constexpr char kRecordMagic[8] = {'T', 'L', 'K', 'E', 'E', 'P', '1', '\n'};

void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t GetLittle(const std::uint8_t* at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

bool ReadRecordAt(int fd, std::uint8_t* into, std::size_t size, off_t at)
{
    for (std::size_t done = 0; done < size;)
    {
        const ssize_t n = pread(fd, into + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::uint32_t CKeptCopyRecord::ExtendCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kChunk = 1 << 30;
    std::uint32_t state = ~crc;
    for (std::size_t at = 0; at < size; at += kChunk)
        state = CalcCrc32(data + at, static_cast<int>(std::min(kChunk, size - at)), state);
    return ~state;
}

bool CKeptCopyRecord::ChecksumOf(int fd, std::uint64_t& size, std::uint32_t& crc)
{
    std::vector<std::uint8_t> block(64 * 1024);
    size = 0;
    crc = 0;
    for (;;)
    {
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

std::uint32_t CKeptCopyRecord::Length() const
{
    return static_cast<std::uint32_t>(kFixedLength + 2 + name.size() + 2 + path.size());
}

std::vector<std::uint8_t> CKeptCopyRecord::Encode() const
{
    std::vector<std::uint8_t> out(kRecordMagic, kRecordMagic + sizeof kRecordMagic);
    PutLittle(out, Length(), 4);
    PutLittle(out, keptSize, 8);
    PutLittle(out, keptCrc, 4);
    PutLittle(out, writtenSize, 8);
    PutLittle(out, writtenCrc, 4);
    PutLittle(out, inode, 8);
    PutLittle(out, maker, 4);
    for (const std::string* text : {&name, &path})
    {
        PutLittle(out, text->size(), 2);
        out.insert(out.end(), text->begin(), text->end());
    }
    return out;
}

std::optional<CKeptCopyRecord> CKeptCopyRecord::Read(int fd)
{
    std::uint8_t fixed[kFixedLength];
    if (!ReadRecordAt(fd, fixed, sizeof fixed, 0) ||
        std::memcmp(fixed, kRecordMagic, sizeof kRecordMagic) != 0)
        return std::nullopt;
    CKeptCopyRecord record;
    const std::uint64_t length = GetLittle(fixed + 8, 4);
    record.keptSize = GetLittle(fixed + 12, 8);
    record.keptCrc = static_cast<std::uint32_t>(GetLittle(fixed + 20, 4));
    record.writtenSize = GetLittle(fixed + 24, 8);
    record.writtenCrc = static_cast<std::uint32_t>(GetLittle(fixed + 32, 4));
    record.inode = GetLittle(fixed + 36, 8);
    record.maker = static_cast<std::uint32_t>(GetLittle(fixed + 44, 4));
    off_t at = kFixedLength;
    for (std::string* text : {&record.name, &record.path})
    {
        std::uint8_t size[2];
        if (!ReadRecordAt(fd, size, sizeof size, at))
            return std::nullopt;
        const std::size_t n = static_cast<std::size_t>(GetLittle(size, 2));
        if (n > kLongestText)
            return std::nullopt;
        text->resize(n);
        if (n > 0 && !ReadRecordAt(fd, reinterpret_cast<std::uint8_t*>(text->data()), n, at + 2))
            return std::nullopt;
        at += static_cast<off_t>(2 + n);
    }
    if (length != record.Length() || record.name.empty() || record.name.find('/') != std::string::npos)
        return std::nullopt;
    return record;
}

} // namespace StreamIO
