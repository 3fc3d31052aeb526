#include "streams/TearCheck.h"

#include "streams/FileSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace StreamIO
{
namespace
{

constexpr std::size_t kBlocksAtOnce = 16;

// A copy without blocks: only the whole file's checksum tells.
CTearCheck::NVerdict JudgeWhole(int fileFd, const CKeptCopyRecord& record)
{
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    if (!CKeptCopyRecord::ChecksumOf(fileFd, size, crc))
        return CTearCheck::NVerdict::Unreadable;
    if (size == record.keptSize && crc == record.keptCrc)
        return CTearCheck::NVerdict::Old;
    if (size == record.writtenSize && crc == record.writtenCrc)
        return CTearCheck::NVerdict::New;
    return CTearCheck::NVerdict::Unproven;
}

} // namespace

CTearCheck::NVerdict CTearCheck::Judge(int fileFd, int copyFd, const CKeptCopyRecord& record)
{
    struct stat file
    {
    };
    if (fstat(fileFd, &file) != 0 || file.st_size < 0)
        return NVerdict::Unreadable;
    if (!record.HasBlocks())
        return JudgeWhole(fileFd, record);

    const std::uint64_t length = static_cast<std::uint64_t>(file.st_size);
    const std::uint64_t block = record.blockSize;
    const std::uint64_t kept = record.keptSize;
    const std::uint64_t written = record.writtenSize;
    // The save cuts the file to the new length only once all is written,
    // and a failed one writes the old bytes back and cuts it to the old
    // length: between the two, the file is as long as the writes past the
    // shorter end got, a whole number of blocks (a growing file as the save
    // writes, a shrunk one as the old bytes go back).
    const bool oldLength = length == kept;
    const bool newLength = length == written;
    if (!oldLength && !newLength &&
        !(std::min(kept, written) < length && length < std::max(kept, written) && length % block == 0))
        return NVerdict::Other;

    bool allOld = oldLength;
    bool allNew = newLength;
    std::vector<std::uint8_t> bytes(kBlocksAtOnce * block);
    std::vector<std::uint8_t> copied(kBlocksAtOnce * block);
    std::vector<std::uint32_t> crcs;
    for (std::uint64_t at = 0; at < length; at += kBlocksAtOnce * block)
    {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(length - at, bytes.size()));
        if (!CFileSystemCalls::ReadAllAt(fileFd, bytes.data(), size, static_cast<off_t>(at)))
            return NVerdict::Unreadable;
        // The copy's bytes at that place, as far as it has any (never more
        // than the file holds); the save's checksums, as far as it wrote.
        const std::size_t inCopy =
            at < kept ? static_cast<std::size_t>(std::min<std::uint64_t>(kept - at, size)) : 0;
        if (inCopy > 0 && !CFileSystemCalls::ReadAllAt(copyFd, copied.data(), inCopy,
                                                       static_cast<off_t>(record.Length() + at)))
            return NVerdict::Unreadable;
        const std::uint64_t firstBlock = at / block;
        const std::size_t saveBlocks =
            at < written ? static_cast<std::size_t>(std::min<std::uint64_t>(record.BlockCount() - firstBlock,
                                                                            (size + block - 1) / block))
                         : 0;
        if (saveBlocks > 0 && !record.ReadBlockCrcs(copyFd, firstBlock, saveBlocks, crcs))
            return NVerdict::Unreadable;
        const auto asCopy = [&](std::size_t from, std::size_t to)
        { return to <= inCopy && std::memcmp(bytes.data() + from, copied.data() + from, to - from) == 0; };
        const auto zeros = [&](std::size_t from, std::size_t to) {
            return std::all_of(bytes.data() + from, bytes.data() + to, [](std::uint8_t b) { return b == 0; });
        };
        for (std::size_t from = 0; from < size; from += block)
        {
            const std::size_t to =
                from + static_cast<std::size_t>(std::min<std::uint64_t>(block, size - from));
            const bool old = asCopy(from, to);
            // The save's block there; its last one, shorter, is followed
            // by the copy's bytes until the file is cut, or by zeros where
            // a cut file grew again and the cut left that block unwritten.
            const std::size_t index = from / block;
            bool saved = false;
            bool savedWhole = false;
            if (index < saveBlocks && (!old || allNew))
            {
                const std::size_t own =
                    static_cast<std::size_t>(std::min<std::uint64_t>(block, written - at - from));
                saved = from + own <= to &&
                        CKeptCopyRecord::ExtendCrc(0, bytes.data() + from, own) == crcs[index] &&
                        (from + own == to || asCopy(from + own, to) || zeros(from + own, to));
                savedWhole = saved && from + own == to;
            }
            // A block a power cut left unwritten reads as zeros (a hole too),
            // wherever the save or its write-back wrote: past the old end
            // as the file grew, or past the new one as the old bytes went
            // back. The block across the old end holds the copy's bytes up
            // to it, and past it zeros, or the save's bytes where a failed
            // save wrote the old ones back and was cut before the file was
            // cut again: no checksum of a whole block tells those.
            if (!old && !saved && !zeros(from, to) &&
                !(at + from < kept && kept < at + to && asCopy(from, static_cast<std::size_t>(kept - at))))
                return NVerdict::Other;
            allOld = allOld && old;
            allNew = allNew && savedWhole;
        }
    }
    if (allOld)
        return NVerdict::Old;
    if (allNew)
        return NVerdict::New;
    return NVerdict::Torn;
}

} // namespace StreamIO
