/*
 * Drives a text field with simulated input. FocusOn raises the field's window, moves the pointer
 * over the field and sets the focus, then pumps events until the focus has landed. TypeInto relies
 * on that, selects all, deletes, types the text and pumps until the field shows it.
 */
#include "tests/support/TypedText.h"

#include "tests/grid/GridGuiPump.h"

#include <wx/combo.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

namespace TerrionTest
{

bool FocusOn(wxTextCtrl& field)
{
    wxUIActionSimulator pointer;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&field)))
        top->Raise();
    pointer.MouseMove(field.GetScreenRect().GetLeftTop() + wxPoint(2, 2));
    field.SetFocus();
    // A box that holds the field (a drop-down box) reports the field's focus as its own.
    return PumpUntil(
        [&field]
        {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus == &field ||
                   (focus && focus == field.GetParent() && focus->IsKindOf(wxCLASSINFO(wxComboCtrl)));
        });
}

bool TypeInto(wxTextCtrl& field, const wxString& text)
{
    if (!FocusOn(field))
        return false;
    field.SelectAll();
    wxUIActionSimulator keys;
    // Delete clears the selected text first, so the typed keys replace the old text instead of
    // being inserted into it.
    keys.Char(WXK_DELETE);
    keys.Text(text.utf8_str());
    return PumpUntil([&] { return field.GetValue() == text; });
}

} // namespace TerrionTest
