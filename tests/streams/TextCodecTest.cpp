/*
 * Tests the text codec's conversions between wide strings and UTF-16, Windows-1252, UTF-8 and
 * file-name bytes, above all what each does with input it cannot carry over as it stands: lone
 * surrogates, unmapped characters, malformed UTF-8 and arbitrary name bytes.
 */
#include "streams/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using StreamIO::CTextCodec;

TEST(TextCodecUtf16, SupplementaryCharactersTakeTwoUnits)
{
    const std::wstring text = L"k\u03A9\U0001F600";
    // U+1F600 lies above U+FFFF, so UTF-16 splits it into the surrogate pair D83D DE00, while k
    // and omega take one unit each.
    EXPECT_EQ(CTextCodec::ToUtf16(text), (std::u16string{u'k', 0x03A9, 0xD83D, 0xDE00}));
    EXPECT_EQ(CTextCodec::FromUtf16(CTextCodec::ToUtf16(text)), text);
}

TEST(TextCodecUtf16, LoneSurrogatesSurviveARoundTrip)
{
    // Neither surrogate has a partner, yet each still becomes one wide character and goes back to
    // the same unit.
    const std::u16string units{0xDC00, u'a', 0xD800};
    const std::wstring text = CTextCodec::FromUtf16(units);
    EXPECT_EQ(text.size(), 3u);
    EXPECT_EQ(CTextCodec::ToUtf16(text), units);
    // 0x110000 is past the last Unicode code point, so it has no UTF-16 form and becomes one
    // U+FFFD.
    EXPECT_EQ(CTextCodec::ToUtf16(std::wstring(1, static_cast<wchar_t>(0x110000))), u"\uFFFD");
}

TEST(TextCodecWindows1252, MapsTheHighRangeBothWays)
{
    const std::string bytes{'a', '\x80', '\x9F', '\xE9', '\x81'};
    const std::wstring text = CTextCodec::FromWindows1252(bytes);
    // 0x81 maps to U+0081, so all five bytes come back unchanged.
    EXPECT_EQ(text, (std::wstring{L'a', 0x20AC, 0x0178, 0x00E9, 0x0081}));
    EXPECT_EQ(CTextCodec::ToWindows1252(text), bytes);
    // Omega has no Windows-1252 byte and is written as a question mark.
    EXPECT_EQ(CTextCodec::ToWindows1252(L"\u03A9"), "?");
}

TEST(TextCodecUtf8, MalformedSequencesBecomeOneReplacementEach)
{
    // A cut sequence, a stray continuation byte, an overlong slash, a surrogate.
    EXPECT_EQ(CTextCodec::FromUtf8("a\xC3"
                                   "b\x80"
                                   "c\xC0\xAF"
                                   "d\xED\xA0\x80"),
              L"a\uFFFDb\uFFFDc\uFFFDd\uFFFD");
    EXPECT_EQ(CTextCodec::ToUtf8(L"S\u00FCd \U0001F600"), "S\xC3\xBC"
                                                          "d \xF0\x9F\x98\x80");
}

// File names are bytes: whatever a name holds, it comes back as it was, and
// valid UTF-8 reads as its characters.
TEST(TextCodecFileName, EveryByteStringComesBackUnchanged)
{
    struct SCase
    {
        const char* what;
        std::string bytes;
        std::wstring path;
    };
    // A byte that is not part of valid UTF-8 becomes 0x100000 plus the byte, so the Latin-1 0xE9
    // reads as 0x1000E9 and is written back as 0xE9.
    const SCase cases[] = {
        {"UTF-8",
         "/data/Messdaten S\xC3\xBC"
         "d/Pr\xC3\xBC"
         "fung 1.vnr",
         L"/data/Messdaten S\u00FCd/Pr\u00FCfung 1.vnr"},
        {"Latin-1", "/data/x\xE9y.vnr", std::wstring(L"/data/x") + wchar_t(0x1000E9) + L"y.vnr"},
        {"a cut sequence", "a\xC3", std::wstring(L"a") + wchar_t(0x1000C3)},
        {"a lead before ASCII",
         "\xE2\x82"
         "A",
         {wchar_t(0x1000E2), wchar_t(0x100082), L'A'}},
        {"an overlong slash", "\xC0\xAF", {wchar_t(0x1000C0), wchar_t(0x1000AF)}},
        {"an encoded surrogate", "\xED\xA0\x80", {wchar_t(0x1000ED), wchar_t(0x1000A0), wchar_t(0x100080)}},
        // The UTF-8 of an escape character is itself escaped, so it does not read as one byte.
        {"an escape's own UTF-8",
         "\xF4\x80\x83\xA9",
         {wchar_t(0x1000F4), wchar_t(0x100080), wchar_t(0x100083), wchar_t(0x1000A9)}},
        {"a character beside the escapes", "\xF4\x80\x81\x81", {wchar_t(0x100041)}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CTextCodec::FromFileName(c.bytes), c.path);
        EXPECT_EQ(CTextCodec::ToFileName(CTextCodec::FromFileName(c.bytes)), c.bytes);
    }
    std::string everyByte;
    // Byte zero is left out, as no POSIX file name can hold it; every other value must survive the
    // round trip.
    for (int byte = 1; byte < 256; ++byte)
        everyByte.push_back(static_cast<char>(byte));
    EXPECT_EQ(CTextCodec::ToFileName(CTextCodec::FromFileName(everyByte)), everyByte);
}

} // namespace
