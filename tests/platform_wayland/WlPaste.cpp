/*
 * Runs wl-paste through the shell on a worker thread while the calling thread pumps events, and
 * collects its output and exit status. Types splits the output into one media type per line, and
 * Bytes returns the raw bytes of one type; each expects status 0.
 */
#include "tests/platform_wayland/WlPaste.h"

#include "tests/platform_wx/XClipboardOwner.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <future>
#include <sstream>

namespace TerrionTest
{
namespace
{

struct SRun
{
    std::vector<std::uint8_t> output;
    int status = -1;
};

/// wl-paste with the arguments, bounded in time.
SRun Run(const std::string& arguments)
{
    // popen and fread block, so they run on their own thread and leave this thread free to answer
    // wl-paste if this program owns the clipboard.
    auto run =
        std::async(std::launch::async,
                   [arguments]
                   {
                       SRun result;
                       // timeout ends wl-paste after 20 s, inside the 30 s pumping limit below.
                       std::FILE* pipe = popen(("timeout 20 wl-paste " + arguments).c_str(), "r");
                       if (!pipe)
                           return result;
                       std::array<char, 4096> buffer{};
                       for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
                           result.output.insert(result.output.end(), buffer.begin(), buffer.begin() + got);
                       result.status = pclose(pipe);
                       return result;
                   });
    EXPECT_TRUE(
        PumpEventsUntil([&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        std::chrono::seconds(30)));
    return run.get();
}

} // namespace

std::vector<std::string> CWlPaste::Types()
{
    const SRun run = Run("--list-types");
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> types;
    std::istringstream lines(std::string(run.output.begin(), run.output.end()));
    for (std::string line; std::getline(lines, line);)
        types.push_back(line);
    return types;
}

std::vector<std::uint8_t> CWlPaste::Bytes(const std::string& type)
{
    // --no-newline keeps the bytes exactly as offered.
    const SRun run = Run("--no-newline --type '" + type + "'");
    EXPECT_EQ(run.status, 0) << type;
    return run.output;
}

} // namespace TerrionTest
