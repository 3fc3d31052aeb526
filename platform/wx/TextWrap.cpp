#include "platform/wx/TextWrap.h"

#include <algorithm>
#include <vector>

namespace
{

/// The parts of text between separators, empty ones included.
std::vector<wxString> Split(const wxString& text, wxUniChar separator)
{
    std::vector<wxString> parts(1);
    for (const wxUniChar c : text)
    {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() << c;
    }
    return parts;
}

/// How many characters of word from `from` on fit in width, at least one:
/// the count doubles while they fit, then the last step is halved (a start
/// never gets narrower as it grows), so a long path costs few measures of
/// short texts.
std::size_t FittingStart(const wxString& word, std::size_t from, int width,
                         const CTextWrap::TMeasure& measure)
{
    const std::size_t length = word.length() - from;
    std::size_t fits = 1;
    std::size_t tooMany = length + 1;
    for (std::size_t step = 1; fits < length; step *= 2)
    {
        const std::size_t next = std::min(fits + step, length);
        if (measure(word.substr(from, next)) > width)
        {
            tooMany = next;
            break;
        }
        fits = next;
    }
    while (tooMany - fits > 1)
    {
        const std::size_t middle = fits + (tooMany - fits) / 2;
        if (measure(word.substr(from, middle)) > width)
            tooMany = middle;
        else
            fits = middle;
    }
    return fits;
}

} // namespace

wxString CTextWrap::Wrap(const wxString& text, int width, const TMeasure& measure)
{
    wxString out;
    const std::vector<wxString> paragraphs = Split(text, '\n');
    for (std::size_t p = 0; p < paragraphs.size(); ++p)
    {
        if (p > 0)
            out << '\n';
        wxString line;
        bool lineStarted = false; // a line of one empty word (a leading space) is started
        for (const wxString& word : Split(paragraphs[p], ' '))
        {
            if (lineStarted)
            {
                const wxString longer = line + ' ' + word;
                if (measure(longer) <= width)
                {
                    line = longer;
                    continue;
                }
                out << line << '\n';
                line.clear();
            }
            // The word opens a line; what of it does not fit goes on further
            // lines, each taken from where the last ended (no copies of the
            // rest, which would make a long path cost its length squared).
            std::size_t from = 0;
            while (word.length() - from > 1)
            {
                const std::size_t fits = FittingStart(word, from, width, measure);
                if (from + fits >= word.length())
                    break;
                out << word.substr(from, fits) << '\n';
                from += fits;
            }
            line = word.substr(from);
            lineStarted = true;
        }
        out << line;
    }
    return out;
}
