#include "app/shell/StatusBarExt.h"

#include "platform/wx/PaintableArea.h"

CStatusBarExt::CStatusBarExt(wxWindow* parent) : wxStatusBar(parent, wxID_ANY)
{
}

void CStatusBarExt::DoUpdateStatusText(int number)
{
    wxRect field;
    if (GetFieldRect(number, field) && !CPaintableArea(*this, field).IsEmpty())
        wxStatusBar::DoUpdateStatusText(number);
}
