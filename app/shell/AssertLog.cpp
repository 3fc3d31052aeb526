/*
 * Formats a failed assertion as a single text line and writes it to standard error as UTF-8.
 */
#include "app/shell/AssertLog.h"

#include <cstdio>
#include <string>

wxString CAssertLog::Line(const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message)
{
    wxString text = wxString::Format("%s:%d %s: %s", file, line, function, condition);
    if (!message.empty())
        text << ": " << message;
    return text << '\n';
}

void CAssertLog::Write(const wxString& file, int line, const wxString& function, const wxString& condition,
                       const wxString& message)
{
    // One write, so lines of several threads do not interleave.
    const std::string text = Line(file, line, function, condition, message).utf8_string();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
