#pragma once
// The clipboard's several-format object on GTK's clipboard: the program's
// own formats under their names, Unicode text under GTK's text targets and a
// packed device-independent bitmap as PNG, all offered by one write and
// answered from a copy this program keeps until another program takes the
// clipboard. Not through wxClipboard: Debian 12's wxGTK offers nothing to
// other programs on a Wayland display and goes on answering this program's
// own reads from its old data after another program took the clipboard.
// Reading is CClipboardFetch's: it does not wait for the clipboard's owner.

#include "platform/ClipboardData.h"

#include <cstdint>
#include <string>
#include <vector>

class CWxClipboard
{
public:
    /// Replaces the clipboard's content with every format of data at once;
    /// false when it cannot be set, or data holds nothing.
    static bool Write(const Platform::CClipboardData& data);
    /// The same with the text alone.
    static bool WriteText(const std::wstring& text);
    /// The text of the clipboard object's text block: UTF-16LE up to its
    /// first 16-bit zero.
    static std::wstring TextOf(const std::vector<std::uint8_t>& block);
};
