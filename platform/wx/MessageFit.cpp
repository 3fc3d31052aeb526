#include "platform/wx/MessageFit.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/window.h>

#include <gdk/gdk.h>
#include <pango/pango.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{

/// Where text was left out.
const wxString kEllipsis = L"\u2026";

/// The box's parts beside its text, in lines of its font: the title bar,
/// the padding and the buttons above and below, the margins either side.
constexpr int kChromeLines = 12;
constexpr int kChromeLinesAcross = 8;
/// GTK's message box wraps its text at this many characters of its font's
/// wider average (of a letter's and of a digit's); the lines it cannot
/// break it shows as wide as they are.
constexpr int kBoxLineCharacters = 60;
/// Holds two characters on one line: GTK's box breaks a line where the text
/// lets it (after a slash, say), which would break the lines made here again,
/// many more of them than the screen holds.
const wxUniChar kWordJoiner = L'\u2060';

bool IsBreak(wxUniChar c)
{
    return c == L' ' || c == L'\n';
}

int LineCount(const wxString& text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
}

/// The lines with a word joiner wherever the box might break them: next
/// to anything but a letter or a digit.
wxString Unbreakable(const wxString& lines)
{
    wxString out;
    wxUniChar before = L'\n';
    for (const wxUniChar c : lines)
    {
        if (before != L'\n' && c != L'\n' && (!wxIsalnum(before) || !wxIsalnum(c)))
            out << kWordJoiner;
        out << c;
        before = c;
    }
    return out;
}

/// A run of characters without a space or a line end.
struct SRun
{
    std::size_t start;
    std::size_t length;
};

/// Calls found with each run of text.
template <class TFound> void ForEachRun(const wxString& text, const TFound& found)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.length(); ++i)
    {
        if (i < text.length() && !IsBreak(text[i]))
            continue;
        if (i > start)
            found(SRun{start, i - start});
        start = i + 1;
    }
}

/// What the box makes of a text: GTK's box wraps prose at its own width,
/// but widens for a line it cannot break, up to what the screen allows.
struct SBox
{
    int proseWidth;
    int runWidth;
    int lines;
    const CTextWrap::TMeasure& measure;

    /// The width the box wraps text at.
    int LineWidth(const wxString& text) const
    {
        int widest = 0;
        ForEachRun(text, [&](const SRun& run)
                   { widest = std::max(widest, measure(text.substr(run.start, run.length))); });
        return std::max(proseWidth, std::min(runWidth, widest));
    }
    bool Fits(const wxString& text) const
    {
        return LineCount(CTextWrap::Wrap(text, LineWidth(text), measure)) <= lines;
    }
    /// The runs wider than the prose broken into lines of their own, which
    /// the box keeps as they are; spaces and line ends kept.
    wxString BreakRuns(const wxString& text) const
    {
        const int width = LineWidth(text);
        wxString out;
        std::size_t at = 0;
        ForEachRun(text,
                   [&](const SRun& run)
                   {
                       const wxString part = text.substr(run.start, run.length);
                       out << text.substr(at, run.start - at)
                           << (measure(part) > proseWidth ? Unbreakable(CTextWrap::Wrap(part, width, measure))
                                                          : part);
                       at = run.start + run.length;
                   });
        out << text.substr(at);
        return out;
    }
};

/// The runs of text wider than width, in order.
std::vector<SRun> WideRuns(const wxString& text, int width, const CTextWrap::TMeasure& measure)
{
    std::vector<SRun> runs;
    ForEachRun(text,
               [&](const SRun& run)
               {
                   if (measure(text.substr(run.start, run.length)) > width)
                       runs.push_back(run);
               });
    return runs;
}

/// The run keeping kept of its characters: the first half and the last,
/// the ellipsis between; the run as it is when it has no more.
wxString Elided(const wxString& text, const SRun& run, std::size_t kept)
{
    if (run.length <= kept)
        return text.substr(run.start, run.length);
    const std::size_t tail = kept / 2;
    return text.substr(run.start, kept - tail) + kEllipsis + text.substr(run.start + run.length - tail, tail);
}

/// text with each of runs keeping at most kept of its characters.
wxString Capped(const wxString& text, const std::vector<SRun>& runs, std::size_t kept)
{
    wxString out;
    std::size_t at = 0;
    for (const SRun& run : runs)
    {
        out << text.substr(at, run.start - at) << Elided(text, run, kept);
        at = run.start + run.length;
    }
    out << text.substr(at);
    return out;
}

/// The largest count in [0, most] that holds, given that 0 does: a binary
/// search, so the test runs about log(most) times.
template <class TTest> std::size_t LargestThatHolds(std::size_t most, const TTest& holds)
{
    std::size_t low = 0;
    std::size_t high = most;
    while (low < high)
    {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (holds(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

/// The first lines of text, as the box breaks it, that fit in lines, the
/// last one ending in the ellipsis: it gives up its last words for it where
/// they leave no room, or its last characters where it is one word.
wxString FirstLines(const wxString& text, int width, int lines, const CTextWrap::TMeasure& measure)
{
    // Where each line of the wrapped text starts and ends in text: a break
    // stands for a space or a line end there, or falls inside a run.
    const wxString wrapped = CTextWrap::Wrap(text, width, measure);
    std::size_t lineStart = 0;
    std::size_t lineEnd = text.length();
    int line = 1;
    std::size_t i = 0;
    for (const wxUniChar c : wrapped)
    {
        if (c != L'\n')
        {
            ++i;
            continue;
        }
        if (line == lines)
        {
            lineEnd = i;
            break;
        }
        ++line;
        lineStart = i < text.length() && IsBreak(text[i]) ? i + 1 : i;
        i = lineStart;
    }
    const auto fitsWithEllipsis = [&](std::size_t end)
    { return measure(text.substr(lineStart, end - lineStart) + kEllipsis) <= width; };
    std::size_t end = lineEnd;
    while (!fitsWithEllipsis(end) && end > lineStart)
    {
        const std::size_t space = text.find_last_of(L' ', end - 1);
        if (space == wxString::npos || space < lineStart)
        {
            end = lineStart + LargestThatHolds(end - lineStart, [&](std::size_t kept)
                                               { return fitsWithEllipsis(lineStart + kept); });
            break;
        }
        end = space;
    }
    while (end > lineStart && text[end - 1] == L' ')
        --end;
    return text.substr(0, end) + kEllipsis;
}

/// Where the end of text that the lines hold after lead (the ellipsis or
/// nothing) begins, never before from: at a word's start where the end
/// holds more than one word, inside a word where it is one.
std::size_t LastLinesStart(const wxString& text, std::size_t from, const wxString& lead, int width, int lines,
                           const CTextWrap::TMeasure& measure)
{
    const std::size_t length = text.length();
    const std::size_t kept = LargestThatHolds(
        length - from, [&](std::size_t k)
        { return LineCount(CTextWrap::Wrap(lead + text.substr(length - k), width, measure)) <= lines; });
    std::size_t start = length - kept;
    if (start == from || IsBreak(text[start - 1]))
        return start;
    std::size_t next = start;
    while (next < length && !IsBreak(text[next]))
        ++next;
    while (next < length && IsBreak(text[next]))
        ++next;
    return next < length ? next : start;
}

/// The text cut inside to fit in lines: its last paragraph (what a
/// question asks, the cause of an error) kept whole and as many of its
/// first lines as the room left holds, the ellipsis ending them; where the
/// last paragraph alone leaves no room, the first line and as much of the
/// text's end as fits, or the end alone on one line.
wxString CutInside(wxString text, int width, int lines, const CTextWrap::TMeasure& measure)
{
    while (!text.empty() && IsBreak(text.Last()))
        text.RemoveLast();
    const std::size_t lastBreak = text.find_last_of(L'\n');
    const std::size_t lastStart = lastBreak == wxString::npos ? 0 : lastBreak + 1;
    const wxString last = text.substr(lastStart);
    const int lastLines = LineCount(CTextWrap::Wrap(last, width, measure));
    if (lastStart > 0 && lastLines < lines)
        return FirstLines(text.substr(0, lastBreak), width, lines - lastLines, measure) + L"\n" + last;
    if (lines < 2)
        return kEllipsis + text.substr(LastLinesStart(text, lastStart, kEllipsis, width, 1, measure));
    const wxString first = FirstLines(text, width, 1, measure);
    const std::size_t firstKept = first.length() - kEllipsis.length();
    return first + L"\n" +
           text.substr(
               LastLinesStart(text, std::max(lastStart, firstKept), wxString(), width, lines - 1, measure));
}

/// The width GTK's box wraps prose at with font; a wide one where the
/// font cannot be read.
int BoxProseWidth(const wxFont& font)
{
    const wxNativeFontInfo* info = font.GetNativeFontInfo();
    PangoContext* context = gdk_pango_context_get();
    if (!context)
        return std::numeric_limits<int>::max();
    int width = std::numeric_limits<int>::max();
    if (info && info->description)
    {
        PangoFontMetrics* metrics =
            pango_context_get_metrics(context, info->description, pango_context_get_language(context));
        const int character = std::max(pango_font_metrics_get_approximate_char_width(metrics),
                                       pango_font_metrics_get_approximate_digit_width(metrics));
        pango_font_metrics_unref(metrics);
        width = kBoxLineCharacters * character / PANGO_SCALE;
    }
    g_object_unref(context);
    return width;
}

} // namespace

wxString CMessageFit::Fit(const wxString& text, int width, int lines, const CTextWrap::TMeasure& measure)
{
    return Fit(text, width, width, lines, measure);
}

wxString CMessageFit::Fit(const wxString& text, int proseWidth, int runWidth, int lines,
                          const CTextWrap::TMeasure& measure)
{
    const SBox box{proseWidth, std::max(runWidth, proseWidth), std::max(lines, 1), measure};
    if (box.Fits(text))
        return box.BreakRuns(text);
    const std::vector<SRun> runs = WideRuns(text, box.proseWidth, measure);
    std::size_t longest = 0;
    for (const SRun& run : runs)
        longest = std::max(longest, run.length);
    // The wide runs keep as much as lets the text fit, all the same at most:
    // the longest give way first.
    if (!runs.empty() && box.Fits(Capped(text, runs, 0)))
    {
        const std::size_t kept =
            LargestThatHolds(longest, [&](std::size_t k) { return box.Fits(Capped(text, runs, k)); });
        return box.BreakRuns(Capped(text, runs, kept));
    }
    // Too long even so: each wide run keeps what one line holds, and the
    // text gives up lines inside, its end kept. Where the lines kept leave
    // out the run that widens the box, the box wraps them narrower.
    const std::size_t kept =
        LargestThatHolds(longest,
                         [&](std::size_t k)
                         {
                             return std::all_of(runs.begin(), runs.end(),
                                                [&](const SRun& run)
                                                { return measure(Elided(text, run, k)) <= box.runWidth; });
                         });
    const wxString capped = Capped(text, runs, kept);
    const int width = box.LineWidth(capped);
    wxString cut = CutInside(capped, width, box.lines, measure);
    if (box.LineWidth(cut) < width)
        cut = CutInside(capped, box.proseWidth, box.lines, measure);
    return box.BreakRuns(cut);
}

wxString CMessageFit::ForScreen(const wxString& text, const wxWindow* owner, const wxFont& font)
{
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font);
    const int lineHeight = std::max(1, dc.GetTextExtent(L"Ag").y);
    const wxRect screen = owner ? wxDisplay(owner).GetClientArea() : wxDisplay().GetClientArea();
    const int runWidth = std::max(screen.width * 3 / 4 - kChromeLinesAcross * lineHeight, lineHeight);
    const int lines = std::max(screen.height / lineHeight - kChromeLines, 1);
    const wxString fitted = Fit(text, std::min(BoxProseWidth(font), runWidth), runWidth, lines,
                                [&dc](const wxString& line) { return dc.GetTextExtent(line).x; });
    dc.SelectObject(wxNullBitmap);
    return fitted;
}
