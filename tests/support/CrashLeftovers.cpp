/*
 * Backdates a folder's *.tlsave files by an hour so that a following save takes them for stale
 * leftovers; a folder that is not there is left alone.
 */
#include "tests/support/CrashLeftovers.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace TerrionTest
{

void CCrashLeftovers::Age(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    const std::time_t before = std::time(nullptr) - 3600;
    // Access and modification times both get the hour-old stamp.
    const struct timespec times[2] = {{before, 0}, {before, 0}};
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().ends_with(".tlsave"))
            utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace TerrionTest
