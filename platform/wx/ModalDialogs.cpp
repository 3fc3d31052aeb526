#include "platform/wx/ModalDialogs.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <wx/weakref.h> // after the window header, which brings in what it needs

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

/// wxWidgets calls it around every modal dialog it shows, native boxes too.
/// Dialogs are known by their pointer: one that was open before the watch
/// began ends with no entry, which changes nothing.
class CModalWatch : public wxModalDialogHook
{
public:
    CModalWatch() { Register(); }

    struct SOpen
    {
        wxWeakRef<wxDialog> dialog;
        std::uint64_t order = 0;
    };
    struct SWaiting
    {
        std::uint64_t mark = 0;
        std::function<void()> action;
    };

    /// A dialog destroyed without its exit (one that a hook registered
    /// earlier answered after this one's entry) is no longer open.
    void DropGone()
    {
        open.erase(std::remove_if(open.begin(), open.end(), [](const SOpen& entry) { return !entry.dialog; }),
                   open.end());
    }

    bool AnyOpenSince(std::uint64_t mark)
    {
        DropGone();
        return std::any_of(open.begin(), open.end(),
                           [mark](const SOpen& entry) { return entry.order > mark; });
    }

    std::vector<SOpen> open;
    std::uint64_t opened = 0;
    std::vector<SWaiting> waiting;

protected:
    int Enter(wxDialog* dialog) override
    {
        open.push_back({dialog, ++opened});
        return wxID_NONE; // the dialog shows as usual
    }
    void Exit(wxDialog* dialog) override
    {
        const auto entry = std::find_if(open.rbegin(), open.rend(),
                                        [dialog](const SOpen& e) { return e.dialog.get() == dialog; });
        if (entry != open.rend())
            open.erase(std::next(entry).base());
        // The actions run after the list is settled: one may ask again.
        std::vector<std::function<void()>> due;
        for (auto it = waiting.begin(); it != waiting.end();)
        {
            if (AnyOpenSince(it->mark))
                ++it;
            else
            {
                due.push_back(std::move(it->action));
                it = waiting.erase(it);
            }
        }
        for (const auto& action : due)
            action();
    }
};

CModalWatch& Dialogs()
{
    static CModalWatch watch;
    return watch;
}

} // namespace

void CModalDialogs::Watch()
{
    Dialogs();
}

bool CModalDialogs::IsAnyOpen()
{
    CModalWatch& dialogs = Dialogs();
    dialogs.DropGone();
    return !dialogs.open.empty();
}

std::uint64_t CModalDialogs::OpenedSoFar()
{
    return Dialogs().opened;
}

void CModalDialogs::AfterClosingSince(std::uint64_t mark, std::function<void()> action)
{
    CModalWatch& dialogs = Dialogs();
    if (dialogs.AnyOpenSince(mark))
        dialogs.waiting.push_back({mark, std::move(action)});
    else
        action();
}
