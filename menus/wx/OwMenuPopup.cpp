/*
 * Runs a popup menu modally. Track builds an OwMenuPopup on the stack, and Run opens the root
 * window, installs the popup as a global wx event filter, publishes it through s_active and spins
 * a nested event loop. FilterEvent turns key and mouse events into OwMenuTracking calls, and Sync
 * then makes the stack of OwMenuWindow levels match the tracking: it opens or closes sub-menus,
 * moves selections and schedules the loop's exit once tracking is done. Windows are held as weak
 * references because the owner's destruction can delete them, and CloseFrom always tears them down
 * from the topmost level.
 */
#include "menus/wx/OwMenuPopup.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>

#include "menus/wx/OwMenuSystemLook.h"
#include "menus/wx/OwMenuWindow.h"

namespace
{

// SGridRect keeps right and bottom outside the rectangle, so they are left plus width and top plus
// height.
SGridRect ToRect(const wxRect& rect)
{
    return SGridRect{rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(),
                     rect.GetTop() + rect.GetHeight()};
}

} // namespace

unsigned OwMenuPopup::Track(OwMenu& menu, wxWindow* owner, const wxPoint& screenPoint, NOwMenuAlign align)
{
    if (owner == nullptr && wxTheApp != nullptr)
        owner = wxTheApp->GetTopWindow();
    // s_active stops a second popup from opening while one runs its loop; each refusal returns 0
    // without showing anything.
    if (s_active != nullptr || owner == nullptr || menu.GetItemCount() == 0)
        return 0;
    // The destructor calls CloseFrom(0), so windows are torn down even if Run leaves early.
    OwMenuPopup popup(menu, owner);
    return popup.Run(screenPoint, align);
}

OwMenuPopup::OwMenuPopup(OwMenu& menu, wxWindow* owner)
    : m_tracking(menu), m_owner(owner), m_colors(OwMenuSystemLook::Colors()),
      m_metrics(OwMenuSystemLook::Metrics())
{
}

OwMenuPopup::~OwMenuPopup()
{
    CloseFrom(0);
}

wxRect OwMenuPopup::WorkArea(const wxPoint& point) const
{
    // Falls back from the display under the point to the owner's display, then to display 0.
    int index = wxDisplay::GetFromPoint(point);
    if (index == wxNOT_FOUND && m_owner)
        index = wxDisplay::GetFromWindow(m_owner.get());
    const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    return display.GetClientArea();
}

wxRect OwMenuPopup::OwnArea() const
{
    return OwMenuWindow::ContentsArea(wxGetTopLevelParent(m_owner.get()));
}

OwMenuWindow* OwMenuPopup::OpenWindow(OwMenu& menu)
{
    // Parented on the owner, so destroying the owner destroys the window too; the weak reference
    // stored here then reads null.
    auto* window = new OwMenuWindow(m_owner.get(), menu, m_colors, m_metrics);
    m_windows.emplace_back(window);
    return window;
}

void OwMenuPopup::CloseFrom(std::size_t level)
{
    while (m_windows.size() > level)
    {
        OwMenuWindow* window = m_windows.back().get();
        m_windows.pop_back();
        // A null entry is a window that was already destroyed with its parent.
        if (window == nullptr)
            continue; // gone with the owner
        if (window->HasCapture())
            window->ReleaseMouse();
        // The menu may go as soon as tracking returns; the window goes later.
        window->Detach();
        // ReleaseInput stops watching the frame and, under a compositor, drops the seat grab.
        window->ReleaseInput();
        window->Hide();
        window->Destroy();
    }
    // Closing sub-menus under a compositor gave up the grab, so the topmost remaining window takes
    // it back. This is skipped when everything closes (level 0).
    if (level > 0 && !m_windows.empty() && m_windows.back() && OwMenuWindow::IsPlacedByCompositor())
        m_windows.back()->TakeInput();
}

unsigned OwMenuPopup::Run(const wxPoint& screenPoint, NOwMenuAlign align)
{
    // Level 0 of the tracking is the menu passed to Track.
    OwMenuWindow* root = OpenWindow(m_tracking.GetMenu(0));
    const wxSize size = root->GetSize();
    const SGridPoint point{screenPoint.x, screenPoint.y};
    // Under a compositor the real screen position is unknown, so the anchor is kept inside the
    // owner's top window instead of a display's work area.
    if (OwMenuWindow::IsPlacedByCompositor())
        root->ShowAnchored(
            OwMenuPlacement::AnchorPopup(point, SGridSize{size.x, size.y}, align, ToRect(OwnArea())),
            wxGetTopLevelParent(m_owner.get()));
    else
    {
        const SGridPoint at = OwMenuPlacement::PlacePopup(point, SGridSize{size.x, size.y}, align,
                                                          ToRect(WorkArea(screenPoint)));
        root->Move(at.x, at.y);
        root->Show();
    }
    // A popup placed by the compositor took the input as it was shown.
    if (!OwMenuWindow::IsPlacedByCompositor())
        root->CaptureMouse();
    wxEvtHandler::AddFilter(this);
    s_active = this;

    // The loop runs until Sync or OwnerGoing calls ScheduleExit; m_loop is null whenever no loop
    // is running.
    wxGUIEventLoop loop;
    m_loop = &loop;
    loop.Run();
    m_loop = nullptr;

    // The filter and the active pointer are undone before the windows close and the command is
    // read.
    s_active = nullptr;
    wxEvtHandler::RemoveFilter(this);
    CloseFrom(0);
    return m_tracking.GetCommand();
}

void OwMenuPopup::OwnerGoing()
{
    m_tracking.Dismiss();
    // The windows go now, while they and their parent are whole; the owner's
    // own destruction would take them with the pointer still held.
    CloseFrom(0);
    // OwnerGoing may run before Run starts its loop or after it ends, when there is no loop to
    // stop.
    if (m_loop != nullptr)
        m_loop->ScheduleExit();
}

bool OwMenuPopup::IsOwnerOrAncestor(const wxObject* object) const
{
    // Walks from the owner up through its parents, so the destruction of any ancestor counts.
    for (const wxWindow* window = m_owner.get(); window != nullptr; window = window->GetParent())
        if (window == object)
            return true;
    return false;
}

void OwMenuPopup::Dismiss()
{
    m_tracking.Dismiss();
    Sync();
}

void OwMenuPopup::HitTest(const wxPoint& screen, int& level, int& item) const
{
    // Searched from the topmost level down, because a sub-menu may overlap its parent and the one
    // on top should get the point.
    for (int i = GetLevelCount() - 1; i >= 0; --i)
    {
        const OwMenuWindow* window = GetWindow(i);
        if (window == nullptr)
            continue;
        const wxRect rect = window->GetScreenRect();
        if (rect.Contains(screen))
        {
            level = i;
            const wxPoint local = screen - rect.GetTopLeft();
            item = window->GetLayout().HitTest(SGridPoint{local.x, local.y});
            return;
        }
    }
    // A point outside every window reports -1 for both values.
    level = -1;
    item = -1;
}

void OwMenuPopup::Sync()
{
    // A window that was destroyed from outside shows as a null weak reference.
    const bool windowGone = std::any_of(m_windows.begin(), m_windows.end(),
                                        [](const wxWeakRef<OwMenuWindow>& window) { return !window; });
    if (!m_owner || windowGone)
    {
        // Destroyed from outside: nothing left to show the menu in.
        m_tracking.Dismiss();
        CloseFrom(0);
    }
    // The first level that is beyond the tracking's depth, or shows a different menu than the
    // tracking has there, closes together with everything above it. For example, three windows
    // against two tracked levels gives CloseFrom(2). The max keeps the root open, since only Run's
    // final CloseFrom(0) removes it.
    const auto levels = static_cast<std::size_t>(m_tracking.GetLevelCount());
    for (std::size_t level = 0; level < m_windows.size(); ++level)
        if (level >= levels || m_windows[level]->GetMenu() != &m_tracking.GetMenu(static_cast<int>(level)))
        {
            CloseFrom(std::max<std::size_t>(level, 1));
            break;
        }
    // Each missing level opens when the loop index reaches the window count, so several new
    // sub-menus can open in one pass. After CloseFrom(0) the empty guard stops anything from
    // reopening.
    for (std::size_t level = 0; level < levels && !m_windows.empty(); ++level)
    {
        if (level == m_windows.size())
        {
            // A sub-menu beside the parent's selected item.
            OwMenuWindow* parent = m_windows.back().get();
            const wxRect item = parent->GetItemScreenRect(parent->GetSelection());
            OwMenuWindow* window = OpenWindow(m_tracking.GetMenu(static_cast<int>(level)));
            const wxSize size = window->GetSize();
            // The sub-menu's first item is lined up with the parent's item; an empty sub-menu uses
            // 0.
            const int firstItemTop =
                window->GetLayout().GetItemCount() > 0 ? window->GetLayout().GetItemRect(0).top : 0;
            if (OwMenuWindow::IsPlacedByCompositor())
                window->ShowAnchored(OwMenuPlacement::AnchorSubMenu(
                                         ToRect(item), ToRect(parent->GetScreenRect()),
                                         SGridSize{size.x, size.y}, firstItemTop, ToRect(OwnArea())),
                                     parent);
            else
            {
                const SGridPoint at = OwMenuPlacement::PlaceSubMenu(
                    ToRect(item), ToRect(parent->GetScreenRect()), SGridSize{size.x, size.y}, firstItemTop,
                    ToRect(WorkArea(item.GetTopLeft())));
                window->Move(at.x, at.y);
                window->Show();
            }
        }
        // SetSelection repaints only when the value changes, so setting it on every Sync costs
        // nothing otherwise.
        m_windows[level]->SetSelection(m_tracking.GetSelection(static_cast<int>(level)));
    }
    if (m_tracking.IsDone() && m_loop != nullptr)
        m_loop->ScheduleExit();
}

void OwMenuPopup::HandleMouse(const wxMouseEvent& event)
{
    // The position is relative to the window that got the event, which under capture is often the
    // root. Converting to screen coordinates and hit-testing all levels sends it to whichever menu
    // is under the pointer.
    const auto* window = dynamic_cast<const wxWindow*>(event.GetEventObject());
    if (window == nullptr)
        return;
    int level = -1;
    int item = -1;
    HitTest(window->ClientToScreen(event.GetPosition()), level, item);
    const wxEventType type = event.GetEventType();
    // Any press or double click counts as a button down, but only a left release counts as a
    // button up. Wheel and other releases change nothing in the tracking yet still reach Sync.
    if (type == wxEVT_MOTION)
        m_tracking.OnPointerMove(level, item);
    else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN ||
             type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK)
        m_tracking.OnButtonDown(level, item);
    else if (type == wxEVT_LEFT_UP)
        m_tracking.OnButtonUp(level, item);
    Sync();
}

void OwMenuPopup::HandleKey(const wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        m_tracking.OnKey(NOwMenuKey::Up);
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        m_tracking.OnKey(NOwMenuKey::Down);
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        m_tracking.OnKey(NOwMenuKey::Left);
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        m_tracking.OnKey(NOwMenuKey::Right);
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        m_tracking.OnKey(NOwMenuKey::Home);
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        m_tracking.OnKey(NOwMenuKey::End);
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        m_tracking.OnKey(NOwMenuKey::Return);
        break;
    case WXK_ESCAPE:
        m_tracking.OnKey(NOwMenuKey::Escape);
        break;
    default:
        // Any other key with a character becomes a mnemonic unless Ctrl is held; keys without a
        // character are ignored.
        if (event.GetUnicodeKey() != WXK_NONE && !event.ControlDown())
            m_tracking.OnKey(NOwMenuKey::Char, static_cast<wchar_t>(event.GetUnicodeKey()));
        break;
    }
    Sync();
}

int OwMenuPopup::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // A press comes as a key-down or, before it, as a char hook: taking
    // either one means the other is not sent.
    if (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK)
    {
        HandleKey(static_cast<const wxKeyEvent&>(event));
        return Event_Processed;
    }
    // Key releases and char events are swallowed, so no key reaches the program while the menu is
    // open.
    if (type == wxEVT_KEY_UP || type == wxEVT_CHAR)
        return Event_Processed;
    if (type == wxEVT_MOTION || type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP ||
        type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP ||
        type == wxEVT_RIGHT_DCLICK || type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_UP ||
        type == wxEVT_MIDDLE_DCLICK || type == wxEVT_MOUSEWHEEL || type == wxEVT_CONTEXT_MENU)
    {
        // Context menu events are swallowed without reaching the tracking.
        if (type != wxEVT_CONTEXT_MENU)
            HandleMouse(static_cast<const wxMouseEvent&>(event));
        return Event_Processed;
    }
    if (type == wxEVT_MOUSE_CAPTURE_LOST)
    {
        Dismiss();
        return Event_Processed;
    }
    // Deactivating the application dismisses the menu, but the event still goes on to its usual
    // handlers.
    if (type == wxEVT_ACTIVATE_APP && !static_cast<const wxActivateEvent&>(event).GetActive())
        Dismiss();
    // Idle time is when the windows are polled for a press on the frame's decorations or a close
    // by the compositor; OwMenuWindow wakes idle processing when it sees either.
    if (type == wxEVT_IDLE && std::any_of(m_windows.begin(), m_windows.end(),
                                          [](const wxWeakRef<OwMenuWindow>& window)
                                          { return window && window->IsClosedOutside(); }))
        Dismiss();
    // m_owner is checked first, because IsOwnerOrAncestor walks from it.
    if (type == wxEVT_DESTROY && m_owner && IsOwnerOrAncestor(event.GetEventObject()))
        OwnerGoing();
    // Every other event, and those noted above, continue to their usual handlers.
    return Event_Skip;
}
