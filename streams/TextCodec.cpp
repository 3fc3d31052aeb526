/*
 * Converts wide strings, taking each wchar_t as one code point, to and from UTF-8, file-name
 * bytes, UTF-16 and Windows-1252. Code points that cannot be encoded become U+FFFD, and malformed
 * UTF-8 decodes to one U+FFFD per malformed run. The file-name pair differs from the plain UTF-8
 * pair: bytes that are not valid UTF-8 travel as escape code points, so that FromFileName followed
 * by ToFileName gives back the same bytes.
 */
#include "streams/TextCodec.h"

#include <cstdint>

namespace StreamIO
{
namespace
{

constexpr char32_t kReplacement = 0xFFFD;

bool IsValidCodePoint(char32_t cp)
{
    // Surrogates and values past U+10FFFF are not characters and are never encoded.
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (!IsValidCodePoint(cp))
        cp = kReplacement;
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        // For U+00E9: cp >> 6 is 3, giving 0xC3, and cp & 0x3F is 0x29, giving 0xA9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

struct SDecoded
{
    char32_t cp = 0;
    std::size_t length = 1; // bytes taken; a malformed sequence takes its lead and the continuations seen
    bool valid = false;
};

// The character that starts at bytes[i].
SDecoded DecodeUtf8(const std::string& bytes, std::size_t i)
{
    // A lead byte of 0x80 to 0xBF, or 0xF8 and above, fails with length 1.
    SDecoded decoded;
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
    {
        decoded.cp = lead;
        decoded.valid = true;
        return decoded;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        decoded.cp = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        decoded.cp = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        decoded.cp = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return decoded;
    }
    int taken = 0;
    // The loop stops at the first byte that is not a continuation, so a truncated sequence never
    // takes the lead byte of the next character.
    while (taken < extra && i + 1 + taken < bytes.size() &&
           (static_cast<unsigned char>(bytes[i + 1 + taken]) & 0xC0) == 0x80)
    {
        decoded.cp = (decoded.cp << 6) | (static_cast<unsigned char>(bytes[i + 1 + taken]) & 0x3F);
        ++taken;
    }
    decoded.length = static_cast<std::size_t>(1 + taken);
    // Overlong forms fail the minimum check: C0 80 builds 0 and takes 2 bytes. Encoded surrogates
    // and values past U+10FFFF fail IsValidCodePoint.
    decoded.valid = taken == extra && decoded.cp >= minimum && IsValidCodePoint(decoded.cp);
    return decoded;
}

// A file-name byte outside valid UTF-8 travels as U+100000 + byte (0x80-0xFF),
// as wxWidgets' file-name conversion carries it.
constexpr char32_t kEscapeBase = 0x100000;

bool IsEscapedByte(char32_t cp)
{
    // Only the 128 escapes for bytes 0x80 to 0xFF count; ASCII bytes are always valid UTF-8 and
    // never need one.
    return cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF;
}

// Code points of the bytes 0x80-0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::string CTextCodec::ToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
        AppendUtf8(out, static_cast<char32_t>(static_cast<std::uint32_t>(ch)));
    return out;
}

std::wstring CTextCodec::FromUtf8(const std::string& bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size())
    {
        const SDecoded decoded = DecodeUtf8(bytes, i);
        // A malformed run yields one U+FFFD and is skipped by its taken length.
        out.push_back(static_cast<wchar_t>(decoded.valid ? decoded.cp : kReplacement));
        i += decoded.length;
    }
    return out;
}

std::string CTextCodec::ToFileName(const std::wstring& path)
{
    std::string out;
    out.reserve(path.size());
    for (wchar_t ch : path)
    {
        const auto cp = static_cast<char32_t>(static_cast<std::uint32_t>(ch));
        // An escape turns back into its single raw byte. Every other code point is encoded as
        // UTF-8, so an invalid one becomes the bytes of U+FFFD.
        if (IsEscapedByte(cp))
            out.push_back(static_cast<char>(cp - kEscapeBase));
        else
            AppendUtf8(out, cp);
    }
    return out;
}

std::wstring CTextCodec::FromFileName(const std::string& bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size())
    {
        const SDecoded decoded = DecodeUtf8(bytes, i);
        // An escape's own UTF-8 is escaped too, or it would come back as a single byte.
        if (decoded.valid && !IsEscapedByte(decoded.cp))
        {
            out.push_back(static_cast<wchar_t>(decoded.cp));
            i += decoded.length;
        }
        else
        {
            // An invalid sequence escapes only its first byte, and the loop looks at the next byte
            // again. A valid escape code point escapes all of its bytes. Example: "a" followed by
            // 0xFF gives 'a' and U+1000FF.
            const std::size_t end = decoded.valid ? i + decoded.length : i + 1;
            for (; i < end; ++i)
                out.push_back(static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
        }
    }
    return out;
}

std::u16string CTextCodec::ToUtf16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
    {
        auto cp = static_cast<char32_t>(static_cast<std::uint32_t>(ch));
        if (cp < 0x10000)
        {
            // A lone surrogate below 0x10000 is copied as a single unit.
            out.push_back(static_cast<char16_t>(cp));
        }
        else if (cp <= 0x10FFFF)
        {
            // U+1F600 becomes 0xF600 after the subtraction; 0xF600 >> 10 is 0x3D, giving D83D, and
            // the low ten bits, 0x200, give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(kReplacement));
        }
    }
    return out;
}

std::wstring CTextCodec::FromUtf16(const char16_t* units, std::size_t count)
{
    std::wstring out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const char16_t unit = units[i];
        // Only a high surrogate followed by a low one is joined; an unpaired surrogate passes
        // through as its own value.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
        {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            out.push_back(static_cast<wchar_t>(cp));
            ++i;
        }
        else
        {
            out.push_back(static_cast<wchar_t>(unit));
        }
    }
    return out;
}

std::string CTextCodec::ToWindows1252(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
    {
        const auto cp = static_cast<std::uint32_t>(ch);
        char byte = '?';
        // ASCII and 0xA0 to 0xFF map to the same byte. Anything else is searched for in the 32
        // table entries for bytes 0x80 to 0x9F, and becomes '?' when absent.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        {
            byte = static_cast<char>(cp);
        }
        else
        {
            for (int i = 0; i < 32; ++i)
            {
                if (kCp1252High[i] == cp)
                {
                    byte = static_cast<char>(0x80 + i);
                    break;
                }
            }
        }
        out.push_back(byte);
    }
    return out;
}

std::wstring CTextCodec::FromWindows1252(const std::string& bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (char ch : bytes)
    {
        const auto byte = static_cast<unsigned char>(ch);
        // Only bytes 0x80 to 0x9F go through the table; every other byte is its own code point.
        if (byte >= 0x80 && byte <= 0x9F)
            out.push_back(static_cast<wchar_t>(kCp1252High[byte - 0x80]));
        else
            out.push_back(static_cast<wchar_t>(byte));
    }
    return out;
}

} // namespace StreamIO
