#include "platform/wx/MessageFit.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/font.h>
#include <wx/window.h>

#include <algorithm>
#include <utility>

namespace
{

/// Where a run's middle was left out.
const wxString kEllipsis = L"\u2026";

/// The box's parts beside its text, in lines of its font: the title bar,
/// the padding and the buttons above and below, the margins either side.
constexpr int kChromeLines = 12;
constexpr int kChromeLinesAcross = 8;
/// Holds two characters on one line: GTK's box keeps its text to about 60
/// average characters a line where the text lets it break (after a slash,
/// say), which would break the lines made here again, many more of them
/// than the screen holds. Lines it cannot break it shows as wide as they are.
const wxUniChar kWordJoiner = L'\u2060';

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

/// The runs wider than width broken into lines of their own, which the box
/// keeps as they are; spaces and line ends kept.
wxString BreakRuns(const wxString& text, int width, const CTextWrap::TMeasure& measure)
{
    wxString out;
    wxString run;
    const auto endRun = [&]
    {
        out << (measure(run) > width ? Unbreakable(CTextWrap::Wrap(run, width, measure)) : run);
        run.clear();
    };
    for (const wxUniChar c : text)
    {
        if (c == L' ' || c == L'\n')
        {
            endRun();
            out << c;
        }
        else
            run << c;
    }
    endRun();
    return out;
}

/// Where the longest run without a space or a line end starts, and how long it is.
std::pair<std::size_t, std::size_t> LongestRun(const wxString& text)
{
    std::pair<std::size_t, std::size_t> longest{0, 0};
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.length(); ++i)
    {
        if (i < text.length() && text[i] != L' ' && text[i] != L'\n')
            continue;
        if (i - start > longest.second)
            longest = {start, i - start};
        start = i + 1;
    }
    return longest;
}

/// text with the run at start of length given keeping kept of its characters:
/// the first half and the last, the ellipsis between.
wxString Elided(const wxString& text, std::size_t start, std::size_t length, std::size_t kept)
{
    const std::size_t head = kept - kept / 2;
    const std::size_t tail = kept / 2;
    return text.Left(start + head) + kEllipsis + text.Mid(start + length - tail);
}

} // namespace

wxString CMessageFit::Fit(const wxString& text, int width, int lines, const CTextWrap::TMeasure& measure)
{
    const auto fits = [&](const wxString& candidate)
    { return LineCount(CTextWrap::Wrap(candidate, width, measure)) <= lines; };
    wxString shortened = text;
    // Each round leaves out the middle of one run: as little of it as lets
    // the text fit, or all but the ellipsis and the next run goes too.
    while (!fits(shortened))
    {
        const auto [start, length] = LongestRun(shortened);
        if (length <= 1)
            break;                     // nothing left to leave out
        std::size_t low = 0;           // keeping that many fits, or it is the least
        std::size_t high = length - 1; // the most that could be kept
        if (!fits(Elided(shortened, start, length, low)))
        {
            shortened = Elided(shortened, start, length, low);
            continue;
        }
        while (low < high)
        {
            const std::size_t middle = low + (high - low + 1) / 2;
            if (fits(Elided(shortened, start, length, middle)))
                low = middle;
            else
                high = middle - 1;
        }
        shortened = Elided(shortened, start, length, low);
    }
    return BreakRuns(shortened, width, measure);
}

wxString CMessageFit::ForScreen(const wxString& text, const wxWindow* owner, const wxFont& font)
{
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font);
    const int lineHeight = std::max(1, dc.GetTextExtent(L"Ag").y);
    const wxRect screen = owner ? wxDisplay(owner).GetClientArea() : wxDisplay().GetClientArea();
    const int width = std::max(screen.width * 3 / 4 - kChromeLinesAcross * lineHeight, lineHeight);
    const int lines = std::max(screen.height / lineHeight - kChromeLines, 1);
    const wxString fitted =
        Fit(text, width, lines, [&dc](const wxString& line) { return dc.GetTextExtent(line).x; });
    dc.SelectObject(wxNullBitmap);
    return fitted;
}
