#include "platform/wx/ClipboardFetch.h"

#include "platform/wx/GtkAnswerTags.h"
#include "streams/TextCodec.h"

#include <gtk/gtk.h>
#include <wx/string.h>

#include <algorithm>
#include <utility>

// Last: Xlib's macros (None, Status) would rewrite what follows them.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace
{

using FetchTags = CGtkAnswerTags<CClipboardFetch>;
using Platform::CClipboardData;

GtkClipboard* SystemClipboard()
{
    return gtk_clipboard_get(gdk_atom_intern_static_string("CLIPBOARD"));
}

/// The X atom of one of the program's own formats.
GdkAtom AtomOf(const std::wstring& format)
{
    return gdk_atom_intern(wxString(format).ToUTF8().data(), FALSE);
}

/// UTF-8 text as UTF-16LE code units with one 16-bit zero at the end.
std::vector<std::uint8_t> ToUtf16Block(const char* utf8)
{
    std::vector<std::uint8_t> block;
    const std::wstring text = utf8 ? wxString::FromUTF8(utf8).ToStdWstring() : std::wstring();
    for (const char16_t unit : StreamIO::CTextCodec::ToUtf16(text))
    {
        block.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        block.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    block.push_back(0);
    block.push_back(0);
    return block;
}

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// An image as a packed bottom-up 24-bit device-independent bitmap (its
/// alpha dropped); empty for none.
std::vector<std::uint8_t> ToDib(GdkPixbuf* image)
{
    std::vector<std::uint8_t> dib;
    if (!image || gdk_pixbuf_get_bits_per_sample(image) != 8)
        return dib;
    const int width = gdk_pixbuf_get_width(image);
    const int height = gdk_pixbuf_get_height(image);
    const int channels = gdk_pixbuf_get_n_channels(image);
    const int stride = gdk_pixbuf_get_rowstride(image);
    const guint8* pixels = gdk_pixbuf_read_pixels(image);
    if (width <= 0 || height <= 0 || channels < 3 || !pixels)
        return dib;
    const auto rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    PutLittleEndian(dib, 40, 4);
    PutLittleEndian(dib, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(dib, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(dib, 1, 2);  // planes
    PutLittleEndian(dib, 24, 2); // bits per pixel
    PutLittleEndian(dib, 0, 4);  // uncompressed
    PutLittleEndian(dib, rowBytes * static_cast<std::uint32_t>(height), 4);
    dib.resize(40, 0); // resolution and colour counts
    dib.reserve(dib.size() + static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
    for (int y = height - 1; y >= 0; --y)
    {
        const guint8* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x)
        {
            const guint8* pixel = row + static_cast<std::ptrdiff_t>(x) * channels;
            dib.push_back(pixel[2]);
            dib.push_back(pixel[1]);
            dib.push_back(pixel[0]);
        }
        dib.resize(dib.size() + (rowBytes - static_cast<std::uint32_t>(width) * 3), 0);
    }
    return dib;
}

} // namespace

struct SClipboardFetchCallbacks
{
    static void Targets(GtkClipboard*, GtkSelectionData* selection, gpointer tag)
    {
        if (CClipboardFetch* fetch = FetchTags::Find(tag))
            fetch->TargetsArrived(selection);
    }

    static void Contents(GtkClipboard*, GtkSelectionData* selection, gpointer tag)
    {
        CClipboardFetch* fetch = FetchTags::Find(tag);
        if (!fetch)
            return;
        const GdkAtom target = gtk_selection_data_get_target(selection);
        for (const std::wstring& format : fetch->m_formats)
        {
            if (AtomOf(format) != target)
                continue;
            // Offered but empty or refused: no bytes, which a reader rejects
            // as it rejects any other bad data.
            std::vector<std::uint8_t> bytes;
            const gint length = gtk_selection_data_get_length(selection);
            if (const guchar* data = gtk_selection_data_get_data(selection); length > 0 && data)
                bytes.assign(data, data + length);
            fetch->Arrived(format, std::move(bytes));
            break;
        }
        fetch->AskNext();
    }

    static void Text(GtkClipboard*, const gchar* text, gpointer tag)
    {
        // Text offered without any bytes is an empty text.
        if (CClipboardFetch* fetch = FetchTags::Find(tag))
        {
            fetch->Arrived(CClipboardData::kUnicodeText, ToUtf16Block(text));
            fetch->AskNext();
        }
    }

    static void Image(GtkClipboard*, GdkPixbuf* image, gpointer tag)
    {
        if (CClipboardFetch* fetch = FetchTags::Find(tag))
        {
            if (std::vector<std::uint8_t> dib = ToDib(image); !dib.empty())
                fetch->Arrived(CClipboardData::kBitmap, std::move(dib));
            fetch->AskNext();
        }
    }

    static gboolean TimedOut(gpointer tag)
    {
        if (CClipboardFetch* fetch = FetchTags::Find(tag))
            fetch->TimedOut();
        return G_SOURCE_REMOVE;
    }

    /// Sees every X event before GTK does; takes none.
    static GdkFilterReturn XEvents(GdkXEvent* native, GdkEvent*, gpointer tag)
    {
        if (CClipboardFetch* fetch = FetchTags::Find(tag))
        {
            const XEvent& event = *static_cast<const XEvent*>(native);
            if (event.type == SelectionNotify)
                fetch->NoteXEvent(true, event.xselection.requestor);
            else if (event.type == PropertyNotify)
                fetch->NoteXEvent(false, event.xproperty.window);
        }
        return GDK_FILTER_CONTINUE;
    }
};

CClipboardFetch::CClipboardFetch(std::vector<std::wstring> formats, TDone done,
                                 std::chrono::milliseconds timeout, std::chrono::milliseconds overall)
    : CClipboardFetch(std::move(formats),
                      done ? TOutcomeDone([done = std::move(done)](CClipboardData snapshot, NOutcome)
                                          { done(std::move(snapshot)); })
                           : TOutcomeDone(),
                      timeout, overall)
{
}

CClipboardFetch::CClipboardFetch(std::vector<std::wstring> formats, TOutcomeDone done,
                                 std::chrono::milliseconds timeout, std::chrono::milliseconds overall)
    : m_formats(std::move(formats)), m_done(std::move(done)), m_timeout(timeout), m_overall(overall),
      m_requested(std::chrono::steady_clock::now()), m_lastHeard(m_requested)
{
    m_tag = FetchTags::Add(this);
    ArmTimeout(std::min(m_timeout, m_overall));
    // GTK reports no progress of a large answer, which the owner hands over
    // in chunks, each a property change on the window that took the answer.
    // Elsewhere than on X the limit runs from the request.
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default()))
    {
        gdk_window_add_filter(nullptr, SClipboardFetchCallbacks::XEvents, m_tag);
        m_watchingX = true;
    }
    // The list of targets itself, not GTK's cache of it. When this program
    // owns the clipboard the answer comes within this call.
    gtk_clipboard_request_contents(SystemClipboard(), gdk_atom_intern_static_string("TARGETS"),
                                   SClipboardFetchCallbacks::Targets, m_tag);
    // An answer already in leaves nothing to wait for: the windows stay as
    // they are (a second command before the answer's delivery finds the
    // fetch under way, a window closed meanwhile takes it with it).
    if (!m_finished)
        m_hold.emplace();
}

CClipboardFetch::~CClipboardFetch()
{
    FetchTags::Remove(m_tag);
    if (m_timeoutSource != 0)
        g_source_remove(m_timeoutSource);
    if (m_watchingX)
        gdk_window_remove_filter(nullptr, SClipboardFetchCallbacks::XEvents, m_tag);
}

void CClipboardFetch::TargetsArrived(GtkSelectionData* targets)
{
    if (m_finished)
        return;
    for (const std::wstring& format : m_formats)
        if (IsOffered(format, targets))
            m_offered.push_back(format);
    AskNext();
}

bool CClipboardFetch::IsOffered(const std::wstring& format, GtkSelectionData* targets)
{
    if (format == CClipboardData::kUnicodeText)
        return gtk_selection_data_targets_include_text(targets);
    if (format == CClipboardData::kBitmap)
        return gtk_selection_data_targets_include_image(targets, FALSE);
    GdkAtom* atoms = nullptr;
    gint count = 0;
    if (!gtk_selection_data_get_targets(targets, &atoms, &count))
        return false;
    const GdkAtom wanted = AtomOf(format);
    bool offered = false;
    for (gint i = 0; i < count; ++i)
        offered = offered || atoms[i] == wanted;
    g_free(atoms);
    return offered;
}

void CClipboardFetch::AskNext()
{
    if (m_finished)
        return;
    if (m_next == m_offered.size())
    {
        Finish();
        return;
    }
    // One request at a time: of two under way at once, GTK now and then
    // hands one back empty, as if the owner had refused it.
    const std::wstring& format = m_offered[m_next++];
    if (format == CClipboardData::kUnicodeText)
        gtk_clipboard_request_text(SystemClipboard(), SClipboardFetchCallbacks::Text, m_tag);
    else if (format == CClipboardData::kBitmap)
        gtk_clipboard_request_image(SystemClipboard(), SClipboardFetchCallbacks::Image, m_tag);
    else
        gtk_clipboard_request_contents(SystemClipboard(), AtomOf(format), SClipboardFetchCallbacks::Contents,
                                       m_tag);
}

void CClipboardFetch::Arrived(const std::wstring& format, std::vector<std::uint8_t> bytes)
{
    if (!m_finished)
        m_snapshot.Set(format, std::move(bytes));
}

void CClipboardFetch::NoteXEvent(bool answer, unsigned long window)
{
    if (m_finished)
        return;
    const bool known =
        std::find(m_answerWindows.begin(), m_answerWindows.end(), window) != m_answerWindows.end();
    // Other property changes (a window's title, the window manager's state)
    // say nothing of the owner.
    if (!answer && !known)
        return;
    if (answer && !known)
        m_answerWindows.push_back(window);
    m_lastHeard = std::chrono::steady_clock::now();
}

void CClipboardFetch::ArmTimeout(std::chrono::milliseconds after)
{
    m_timeoutSource =
        g_timeout_add(static_cast<guint>(std::max<std::chrono::milliseconds::rep>(after.count(), 1)),
                      SClipboardFetchCallbacks::TimedOut, m_tag);
}

void CClipboardFetch::TimedOut()
{
    m_timeoutSource = 0; // GTK removes the source itself
    if (m_finished)
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto silent = now - m_lastHeard;
    const auto waited = now - m_requested;
    if (silent < m_timeout && waited < m_overall)
    {
        // Heard from meanwhile: the limit counts from then, but never past
        // the overall one.
        ArmTimeout(
            std::chrono::ceil<std::chrono::milliseconds>(std::min(m_timeout - silent, m_overall - waited)));
        return;
    }
    // Given up as a whole: part of what was asked for is no paste either.
    m_snapshot = Platform::CClipboardData();
    m_outcome = NOutcome::NoAnswer;
    Finish();
}

void CClipboardFetch::Finish()
{
    m_finished = true;
    if (m_timeoutSource != 0)
    {
        g_source_remove(m_timeoutSource);
        m_timeoutSource = 0;
    }
    if (m_watchingX)
    {
        gdk_window_remove_filter(nullptr, SClipboardFetchCallbacks::XEvents, m_tag);
        m_watchingX = false;
    }
    // Late answers of requests still out find the fetch finished.
    CallAfter(&CClipboardFetch::Deliver);
}

void CClipboardFetch::Deliver()
{
    TOutcomeDone done = std::move(m_done);
    Platform::CClipboardData snapshot = std::move(m_snapshot);
    const NOutcome outcome = m_outcome;
    m_hold.reset();
    // done may destroy this fetch.
    if (done)
        done(std::move(snapshot), outcome);
}
