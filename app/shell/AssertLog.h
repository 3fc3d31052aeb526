#pragma once
// A failed wxWidgets assertion in the running program: one line on the error
// output with its place, and the program goes on. wxWidgets would otherwise
// stop the user with a modal box about its own internals.

#include <wx/string.h>

class CAssertLog
{
public:
    /// "file:line function: condition: message" (without ": message" when
    /// there is none), ending with a line feed.
    static wxString Line(const wxString& file, int line, const wxString& function, const wxString& condition,
                         const wxString& message);
    /// Writes the line to the error output in one piece.
    static void Write(const wxString& file, int line, const wxString& function, const wxString& condition,
                      const wxString& message);
};
