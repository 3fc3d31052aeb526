// Fuzzes the reader of a kept copy's record: copies lie in shared folders,
// where anyone may put bytes under such a name. Any input must be refused
// or read into a record whose own bytes, its blocks' checksums with them,
// are the input's first bytes.

#include "streams/KeptCopyRecord.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("kept", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (size == 0 || write(fd, data, size) == static_cast<ssize_t>(size))
    {
        if (auto record = StreamIO::CKeptCopyRecord::Read(fd))
        {
            // The block checksums stay in the copy until asked for.
            // (a record whose blocks the input cuts short is no whole copy)
            const std::uint64_t count = record->BlockCount();
            if (record->BlocksAt() + 4 * count != record->Length())
                std::abort();
            if (record->Length() <= size)
            {
                if (!record->ReadBlockCrcs(fd, 0, static_cast<std::size_t>(count), record->blockCrcs))
                    std::abort();
                const std::vector<std::uint8_t> bytes = record->Encode();
                if (bytes.size() != record->Length() || std::memcmp(bytes.data(), data, bytes.size()) != 0)
                    std::abort();
            }
        }
    }
    close(fd);
    return 0;
}
