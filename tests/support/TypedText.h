#pragma once
// Text typed into a field with real keys, as a user types it: the pointer
// over the field's window (the display has no window manager to hand the
// keyboard on), the field focused with its text selected, then the keys.

#include <wx/string.h>

class wxTextCtrl;

namespace TerrionTest
{

/// Gives the field the keyboard focus; false when it did not get it.
bool FocusOn(wxTextCtrl& field);

/// Replaces the field's text by `text` typed key by key; false when the
/// field did not get the focus or did not come to show the text.
bool TypeInto(wxTextCtrl& field, const wxString& text);

} // namespace TerrionTest
