#pragma once
// The clipboard's several-format object on wxWidgets' clipboard: the
// program's own formats as wxCustomDataObject of their names, Unicode text
// as wxTextDataObject and a packed device-independent bitmap as
// wxBitmapDataObject, all in one composite, so one write offers them all.
// Reading is CClipboardFetch's: it does not wait for the clipboard's owner.

#include "platform/ClipboardData.h"

#include <cstdint>
#include <string>
#include <vector>

class CWxClipboard
{
public:
    /// Replaces the clipboard's content with every format of data at once;
    /// false when it cannot be opened or set, or data holds nothing.
    static bool Write(const Platform::CClipboardData& data);
    /// The text of the clipboard object's text block: UTF-16LE up to its
    /// first 16-bit zero.
    static std::wstring TextOf(const std::vector<std::uint8_t>& block);
};
