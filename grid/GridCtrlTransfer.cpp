// The grid window's clipboard, drag source, edit commands and the owner's
// virtual-mode notifications.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>

#include "grid/GridCacheHint.h"
#include "grid/GridCtrl.h"
#include "grid/GridDisplayInfo.h"
#include "grid/GridDropEffect.h"
#include "platform/wx/ClipboardFetch.h"
#include "platform/wx/WxClipboard.h"
#include "platform/wx/WxUserPrompts.h"
#include "resources/StringIds.h"

namespace
{

// Either text format counts, so a clipboard offering only plain 8-bit text still enables paste.
bool OffersText(const wxClipboardEvent& event)
{
    return event.SupportsFormat(wxDF_UNICODETEXT) || event.SupportsFormat(wxDF_TEXT);
}

} // namespace

void CGridCtrl::BindTransfer()
{
    // Each edit command runs the grid core's own operation, whichever menu or accelerator sent it.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEditCopy(); }, wxID_COPY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEditCut(); }, wxID_CUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEditPaste(); }, wxID_PASTE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnEditSelectAll(); }, wxID_SELECTALL);
    // Menu items are enabled by the core's CanEdit answers each time the UI is updated.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanEditCopy()); }, wxID_COPY);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanEditCut()); }, wxID_CUT);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanEditPaste()); }, wxID_PASTE);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanEditSelectAll()); },
        wxID_SELECTALL);

    // Whether the clipboard holds text is learnt without blocking: asked
    // whenever the grid takes the focus, answered by wxEVT_CLIPBOARD_CHANGED.
    Bind(wxEVT_CLIPBOARD_CHANGED, &CGridCtrl::HandleClipboardChanged, this);
    Bind(wxEVT_SET_FOCUS,
         [this](wxFocusEvent& event)
         {
             // The answer arrives later as wxEVT_CLIPBOARD_CHANGED, handled by
             // HandleClipboardChanged; Skip lets the focus event go on to other handlers.
             wxTheClipboard->IsSupportedAsync(this);
             event.Skip();
         });
}

void CGridCtrl::HandleClipboardChanged(wxClipboardEvent& event)
{
    // Replaces the cached answer that HostClipboardHasText returns; a clipboard without text
    // clears it.
    m_clipboardHasText = OffersText(event);
}

bool CGridCtrl::HostSetClipboardText(const std::wstring& text)
{
    // The clipboard keeps its own copy, so the text outlives the grid.
    if (!CWxClipboard::WriteText(text))
        return false;
    // Set at once: the grid has just put text there, so no asynchronous question is needed.
    m_clipboardHasText = true;
    return true;
}

void CGridCtrl::HostReadClipboardText(std::function<void(const std::wstring* text)> done)
{
    // Only one fetch runs at a time: a second request is dropped and its done is never called.
    if (m_textFetch)
        return;
    m_textFetch = std::make_unique<CClipboardFetch>(
        std::vector<std::wstring>{Platform::CClipboardData::kUnicodeText},
        [this, done = std::move(done)](Platform::CClipboardData clipboard, CClipboardFetch::NOutcome outcome)
        {
            // Cleared before done runs, so a paste started from within done is not dropped by the
            // check above.
            m_textFetch.reset();
            const std::vector<std::uint8_t>* block = clipboard.Find(Platform::CClipboardData::kUnicodeText);
            // A missing text block reaches done as null, which differs from an empty text.
            const std::wstring text = block ? CWxClipboard::TextOf(*block) : std::wstring();
            done(block ? &text : nullptr);
            // Said last: the grid may go while the box is open.
            if (outcome == CClipboardFetch::NOutcome::NoAnswer)
                CWxUserPrompts().Ask(wxGetTopLevelParent(this), Resources::Ids::kClipboardNoAnswer,
                                     CUserPrompts::buttonsOk, CUserPrompts::iconExclamation);
        });
}

unsigned CGridCtrl::HostDoDragDrop(const std::wstring& text, unsigned allowed)
{
    // The drag takes the pointer itself, and the button's release with it.
    if (HasCapture())
        ReleaseMouse();
    wxTextDataObject data{wxString(text)};
    wxDropSource source(data, this);
    // Moving is offered only when the allowed bits include DROPEFFECT_MOVE; otherwise the drag
    // copies.
    const int flags = (allowed & DROPEFFECT_MOVE) != 0 ? wxDrag_AllowMove : wxDrag_CopyOnly;
    switch (source.DoDragDrop(flags))
    {
    case wxDragCopy:
        return DROPEFFECT_COPY;
    case wxDragMove:
        return DROPEFFECT_MOVE;
    // Every other result, such as a refused or cancelled drag, reports DROPEFFECT_NONE.
    default:
        return DROPEFFECT_NONE;
    }
}

void CGridCtrl::HostCacheHint(const SGridCacheHint& hint)
{
    // The hint travels as a notification event: the header is copied and the cache range rides
    // along.
    CGridNotifyEvent event(GRID_EVT_NOTIFY, GetId());
    SGridNotify notify;
    notify.hdr = hint.hdr;
    event.SetNotify(notify);
    event.SetCacheRange(hint.range);
    DeliverNotify(event);
}

void CGridCtrl::HostGetDispInfo(SGridDisplayInfo& info)
{
    CGridNotifyEvent event(GRID_EVT_NOTIFY, GetId());
    SGridNotify notify;
    notify.hdr = info.hdr;
    notify.row = info.row;
    notify.col = info.col;
    event.SetNotify(notify);
    // The owner fills the record through this pointer; DeliverNotify sends at once, so info is
    // complete on return.
    event.SetDisplayInfo(&info);
    DeliverNotify(event);
}
