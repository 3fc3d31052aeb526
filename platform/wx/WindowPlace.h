#pragma once
// Where a top-level window really is on the screen, asked of the window
// system: some window managers (Weston's for X) place a new window without
// telling the program, which then still believes it is where it asked.

#include <wx/gdicmn.h>

class wxTopLevelWindow;

class CWindowPlace
{
public:
    /// The window's place and size on the screen (without the window
    /// manager's frame); its own idea of it where the system tells nothing.
    static wxRect OnScreen(const wxTopLevelWindow& window);
};
