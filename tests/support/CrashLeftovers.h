#pragma once
// What a killed save leaves beside a file: its temporary files. A save
// removes those only once they have not been touched for a while (one
// touched a moment ago may be a running save's on another mount), so a test
// that kills a save sets them back an hour, as the next save finds them.

#include <filesystem>

namespace TerrionTest
{

class CCrashLeftovers
{
public:
    /// Sets every temporary file (*.tlsave) in folder an hour back.
    static void Age(const std::filesystem::path& folder);
};

} // namespace TerrionTest
