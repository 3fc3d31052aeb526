#pragma once
// wl-paste as the other program on a Wayland clipboard. It runs to its end
// while this program's event loop runs, since it may be waiting for this
// program's own answer.

#include <cstdint>
#include <string>
#include <vector>

namespace TerrionTest
{

class CWlPaste
{
public:
    /// The media types the clipboard offers, as wl-paste lists them.
    static std::vector<std::string> Types();
    /// The bytes another program gets of one type; empty when it gets none.
    static std::vector<std::uint8_t> Bytes(const std::string& type);
};

} // namespace TerrionTest
