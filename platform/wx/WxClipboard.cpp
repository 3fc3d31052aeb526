#include "platform/wx/WxClipboard.h"

#include "streams/TextCodec.h"

#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/string.h>

#include <memory>
#include <utility>

// Last: Xlib's macros (None, Status) would rewrite what follows them.
#include <gdk/gdkx.h>

namespace
{

using Platform::CClipboardData;

/// A device-independent bitmap (BITMAPINFOHEADER, palette, rows) as an
/// image, read through the BMP decoder with a file header put in front.
wxImage FromDib(const std::vector<std::uint8_t>& dib)
{
    if (dib.size() < 40)
        return wxImage();
    const std::uint32_t headerSize =
        dib[0] | (dib[1] << 8) | (dib[2] << 16) | (static_cast<std::uint32_t>(dib[3]) << 24);
    const std::uint16_t bits = static_cast<std::uint16_t>(dib[14] | (dib[15] << 8));
    std::uint32_t colours =
        dib[32] | (dib[33] << 8) | (dib[34] << 16) | (static_cast<std::uint32_t>(dib[35]) << 24);
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    const std::uint64_t offset = 14ull + headerSize + 4ull * colours;
    const std::uint64_t total = 14ull + dib.size();
    if (offset > total || total > 0xFFFFFFFFull)
        return wxImage();
    std::vector<std::uint8_t> file = {'B', 'M'};
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<std::uint8_t>(total >> (8 * i)));
    file.insert(file.end(), 4, 0);
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
    file.insert(file.end(), dib.begin(), dib.end());
    wxMemoryInputStream stream(file.data(), file.size());
    wxImage image;
    wxLogNull quiet;
    return image.LoadFile(stream, wxBITMAP_TYPE_BMP) ? image : wxImage();
}

/// The bitmap as PNG, the form GTK programs exchange images in; empty when
/// it is no bitmap.
std::vector<std::uint8_t> PngOf(const std::vector<std::uint8_t>& dib)
{
    wxImage image = FromDib(dib);
    if (!image.IsOk())
        return {};
    wxMemoryOutputStream stream;
    wxPNGHandler png;
    wxLogNull quiet;
    if (!png.SaveFile(&image, stream, false))
        return {};
    std::vector<std::uint8_t> bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

/// The UTF-8 of a text block (UTF-16LE up to its first 16-bit zero), made
/// straight from its bytes, byte for byte what wxWidgets' conversion of
/// TextOf gives, a lone surrogate as three bytes of its own value included:
/// a copy's text runs to hundreds of megabytes, which the conversion through
/// wide strings took seconds over while the copy's progress window stood still.
std::string Utf8OfTextBlock(const std::vector<std::uint8_t>& block)
{
    const std::size_t units = block.size() / 2;
    const auto unit = [&block](std::size_t i) -> std::uint32_t
    { return block[2 * i] | block[2 * i + 1] << 8; };
    // Every code point up to the first zero, a surrogate pair joined.
    const auto each = [&](auto&& visit)
    {
        for (std::size_t i = 0; i < units; ++i)
        {
            const std::uint32_t first = unit(i);
            if (first == 0)
                return;
            if (first >= 0xD800 && first < 0xDC00 && i + 1 < units)
            {
                const std::uint32_t second = unit(i + 1);
                if (second >= 0xDC00 && second < 0xE000)
                {
                    visit(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                    ++i;
                    continue;
                }
            }
            visit(first);
        }
    };
    // Measured first, then written in place: no growing on the way.
    std::size_t size = 0;
    each([&size](std::uint32_t cp) { size += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; });
    std::string utf8(size, '\0');
    char* out = utf8.data();
    each(
        [&out](std::uint32_t cp)
        {
            if (cp < 0x80)
            {
                *out++ = static_cast<char>(cp);
            }
            else if (cp < 0x800)
            {
                *out++ = static_cast<char>(0xC0 | cp >> 6);
                *out++ = static_cast<char>(0x80 | (cp & 0x3F));
            }
            else if (cp < 0x10000)
            {
                *out++ = static_cast<char>(0xE0 | cp >> 12);
                *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
                *out++ = static_cast<char>(0x80 | (cp & 0x3F));
            }
            else
            {
                *out++ = static_cast<char>(0xF0 | cp >> 18);
                *out++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
                *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
                *out++ = static_cast<char>(0x80 | (cp & 0x3F));
            }
        });
    return utf8;
}

/// What this program has put on the clipboard, kept until another write or
/// another program takes the clipboard: GTK then drops it (Clear).
struct SOwnedClipboard
{
    /// The bytes of each target that is answered as it stands, by the
    /// target's number; the text has its own number.
    std::vector<std::vector<std::uint8_t>> blocks;
    std::string utf8;

    static constexpr guint kText = G_MAXUINT;
    static constexpr guint kTextAsItStands = G_MAXUINT - 1;

    static void Answer(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer owned)
    {
        const auto& self = *static_cast<const SOwnedClipboard*>(owned);
        if (info == kText)
        {
            gtk_selection_data_set_text(selection, self.utf8.c_str(), static_cast<gint>(self.utf8.size()));
            return;
        }
        if (info == kTextAsItStands)
        {
            gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                                   reinterpret_cast<const guchar*>(self.utf8.c_str()),
                                   static_cast<gint>(self.utf8.size()));
            return;
        }
        if (info >= self.blocks.size())
            return;
        const std::vector<std::uint8_t>& bytes = self.blocks[info];
        // An empty format still answers, with no bytes, as wxClipboard did.
        static const guchar none = 0;
        gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                               bytes.empty() ? &none : bytes.data(), static_cast<gint>(bytes.size()));
    }

    static void Clear(GtkClipboard*, gpointer owned) { delete static_cast<SOwnedClipboard*>(owned); }
};

/// GTK's target list of the data, each target numbered as SOwnedClipboard
/// answers it.
GtkTargetList* TargetsOf(const CClipboardData& data, SOwnedClipboard& owned)
{
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    for (const auto& [format, bytes] : data.Formats())
    {
        if (format == CClipboardData::kUnicodeText)
        {
            owned.utf8 = Utf8OfTextBlock(bytes);
            if (GDK_IS_X11_DISPLAY(gdk_display_get_default()))
            {
                // X programs see the text as wxClipboard gave it: UTF-8 under
                // both names.
                gtk_target_list_add(targets, gdk_atom_intern_static_string("UTF8_STRING"), 0,
                                    SOwnedClipboard::kTextAsItStands);
                gtk_target_list_add(targets, gdk_atom_intern_static_string("STRING"), 0,
                                    SOwnedClipboard::kTextAsItStands);
            }
            else
            {
                // Elsewhere programs ask for text by its media type.
                gtk_target_list_add_text_targets(targets, SOwnedClipboard::kText);
            }
            continue;
        }
        std::vector<std::uint8_t> block;
        GdkAtom target = nullptr;
        if (format == CClipboardData::kBitmap)
        {
            block = PngOf(bytes);
            if (block.empty())
                continue;
            target = gdk_atom_intern_static_string("image/png");
        }
        else
        {
            block = bytes;
            target = gdk_atom_intern(wxString(format).ToUTF8().data(), FALSE);
        }
        gtk_target_list_add(targets, target, 0, static_cast<guint>(owned.blocks.size()));
        owned.blocks.push_back(std::move(block));
    }
    return targets;
}

} // namespace

std::wstring CWxClipboard::TextOf(const std::vector<std::uint8_t>& block)
{
    std::u16string units;
    units.reserve(block.size() / 2);
    for (std::size_t i = 0; i + 1 < block.size(); i += 2)
    {
        const auto unit = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return StreamIO::CTextCodec::FromUtf16(units);
}

bool CWxClipboard::WriteText(const std::wstring& text)
{
    std::vector<std::uint8_t> block;
    for (const char16_t unit : StreamIO::CTextCodec::ToUtf16(text))
    {
        block.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        block.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    block.insert(block.end(), 2, 0);
    Platform::CClipboardData data;
    data.Set(CClipboardData::kUnicodeText, std::move(block));
    return Write(data);
}

bool CWxClipboard::Write(const Platform::CClipboardData& data)
{
    if (data.IsEmpty())
        return false;
    auto owned = std::make_unique<SOwnedClipboard>();
    GtkTargetList* list = TargetsOf(data, *owned);
    gint count = 0;
    GtkTargetEntry* entries = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    bool set = false;
    if (count > 0)
    {
        // One call for every format: a second write would replace the first.
        // The copy before this one is dropped within the call (Clear).
        set = gtk_clipboard_set_with_data(gtk_clipboard_get(gdk_atom_intern_static_string("CLIPBOARD")),
                                          entries, static_cast<guint>(count), SOwnedClipboard::Answer,
                                          SOwnedClipboard::Clear, owned.get());
    }
    gtk_target_table_free(entries, count);
    // Once set, GTK owns the copy and drops it through Clear.
    if (set)
        static_cast<void>(owned.release());
    return set;
}
