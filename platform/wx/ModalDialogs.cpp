#include "platform/wx/ModalDialogs.h"

#include <wx/modalhook.h>

namespace
{

/// wxWidgets calls it around every modal dialog it shows, native boxes too.
class CModalCount : public wxModalDialogHook
{
public:
    CModalCount() { Register(); }

    int open = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++open;
        return wxID_NONE; // the dialog shows as usual
    }
    void Exit(wxDialog*) override { --open; }
};

CModalCount& Count()
{
    static CModalCount count;
    return count;
}

} // namespace

void CModalDialogs::Watch()
{
    Count();
}

bool CModalDialogs::IsAnyOpen()
{
    return Count().open > 0;
}
