// Fuzzes the reader of a kept copy's record: copies lie in shared folders,
// where anyone may put bytes under such a name. Any input must be refused
// or read into a record whose own bytes are the input's first bytes.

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
        if (const auto record = StreamIO::CKeptCopyRecord::Read(fd))
        {
            const std::vector<std::uint8_t> bytes = record->Encode();
            if (bytes.size() != record->Length() || bytes.size() > size ||
                std::memcmp(bytes.data(), data, bytes.size()) != 0)
                std::abort();
        }
    }
    close(fd);
    return 0;
}
