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

/// How many characters of word's start fit in width, at least one: the
/// count doubles while the start fits, then the last step is halved (a
/// start never gets narrower as it grows), so a long path costs few
/// measures of short texts.
std::size_t FittingStart(const wxString& word, int width, const CTextWrap::TMeasure& measure)
{
    std::size_t fits = 1;
    std::size_t tooMany = word.length() + 1;
    for (std::size_t step = 1; fits < word.length(); step *= 2)
    {
        const std::size_t next = std::min(fits + step, word.length());
        if (measure(word.Left(next)) > width)
        {
            tooMany = next;
            break;
        }
        fits = next;
    }
    while (tooMany - fits > 1)
    {
        const std::size_t middle = fits + (tooMany - fits) / 2;
        if (measure(word.Left(middle)) > width)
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
        for (wxString word : Split(paragraphs[p], ' '))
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
            // The word opens a line; what of it does not fit goes on further lines.
            while (word.length() > 1)
            {
                const std::size_t fits = FittingStart(word, width, measure);
                if (fits >= word.length())
                    break;
                out << word.Left(fits) << '\n';
                word = word.Mid(fits);
            }
            line = word;
            lineStarted = true;
        }
        out << line;
    }
    return out;
}
