#include "grid/GridDropTarget.h"

#include <wx/dataobj.h>
#include <wx/utils.h>

#include "grid/GridCtrl.h"
#include "grid/GridDropEffect.h"
#include "grid/GridKeyMap.h"

bool CGridDropTarget::s_registering = false;

CGridDropTarget::CGridDropTarget()
{
    TakeAny();
}

bool CGridDropTarget::Register(wxWindow* window)
{
    if (m_registered || s_registering)
        return m_registered;
    auto* grid = dynamic_cast<CGridCtrl*>(window);
    if (!grid)
        return false;
    s_registering = true;
    m_grid = grid;
    if (grid->GetDropTarget() != this)
        grid->SetDropTarget(this);
    m_registered = grid->GetDropTarget() == this;
    s_registering = false;
    return m_registered;
}

void CGridDropTarget::TakeAny()
{
    auto* data = new wxDataObjectComposite;
    m_files = new wxFileDataObject;
    m_text = new wxTextDataObject;
    data->Add(m_files, true);
    data->Add(m_text);
    SetDataObject(data);
}

void CGridDropTarget::TakeFor()
{
    // The drop fetches the first format the drag offers that the data object
    // takes: a drag of files must find no text to take.
    m_text = nullptr;
    m_files = new wxFileDataObject;
    SetDataObject(m_files);
    if (GetMatchingPair() == m_files->GetFormat())
        return;
    m_files = nullptr;
    m_text = new wxTextDataObject;
    SetDataObject(m_text);
}

bool CGridDropTarget::OffersText()
{
    // GTK names a drag's format by its atom: no match is an empty atom.
    return m_text && !m_files && GetMatchingPair() != wxDataFormat();
}

wxFileDropTarget* CGridDropTarget::FileTargetAround(wxPoint* at) const
{
    if (!m_grid)
        return nullptr;
    for (wxWindow* window = m_grid->GetParent(); window; window = window->GetParent())
    {
        if (auto* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget()))
        {
            if (at)
                *at = window->ScreenToClient(m_grid->ClientToScreen(*at));
            return target;
        }
        if (window->IsTopLevel())
            break;
    }
    return nullptr;
}

wxDragResult CGridDropTarget::FileAnswer()
{
    // A copy: the files stay where they are.
    m_lastResult = FileTargetAround(nullptr) ? wxDragCopy : wxDragNone;
    return m_lastResult;
}

wxDragResult CGridDropTarget::Answer(unsigned effect)
{
    m_lastResult = effect == DROPEFFECT_COPY   ? wxDragCopy
                   : effect == DROPEFFECT_MOVE ? wxDragMove
                                               : wxDragNone;
    return m_lastResult;
}

wxDragResult CGridDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult)
{
    ++m_entries;
    TakeFor();
    if (!m_registered || !m_grid)
        return Answer(DROPEFFECT_NONE);
    if (m_files && !m_text)
        return FileAnswer();
    return Answer(
        m_grid->OnDragEnter(OffersText(), CGridKeyMap::Modifiers(wxGetMouseState()), SGridPoint{x, y}));
}

wxDragResult CGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    if (!m_registered || !m_grid)
        return Answer(DROPEFFECT_NONE);
    if (m_files && !m_text)
        return FileAnswer();
    return Answer(
        m_grid->OnDragOver(OffersText(), CGridKeyMap::Modifiers(wxGetMouseState()), SGridPoint{x, y}));
}

void CGridDropTarget::OnLeave()
{
    if (m_registered && m_grid)
        m_grid->OnDragLeave();
    // GTK leaves right before it drops: the drop still needs the kind of
    // data this drag is about. Only a drag that went away, and did not come
    // back before the main loop turned, takes any again.
    m_dropping = false;
    if (m_grid)
        m_grid->CallAfter(
            [this, entries = m_entries]
            {
                if (!m_dropping && entries == m_entries)
                    TakeAny();
            });
}

bool CGridDropTarget::OnDrop(wxCoord, wxCoord)
{
    // The data is fetched (and OnData called) only for a drop the grid would take.
    m_dropping = m_registered && m_grid && m_lastResult != wxDragNone;
    if (!m_dropping)
        TakeAny();
    return m_dropping;
}

wxDragResult CGridDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult)
{
    const wxDragResult result = m_lastResult;
    m_lastResult = wxDragNone;
    m_dropping = false;
    const bool fetched = m_registered && m_grid && result != wxDragNone && GetData();
    const bool wereFiles = m_files && !m_text;
    const wxArrayString files = fetched && wereFiles ? m_files->GetFilenames() : wxArrayString();
    const std::wstring text =
        fetched && !wereFiles && m_text ? m_text->GetText().ToStdWstring() : std::wstring();
    // The next drag may bring either.
    TakeAny();
    if (!fetched)
        return wxDragNone;
    if (wereFiles)
    {
        wxPoint at(x, y);
        wxFileDropTarget* target = FileTargetAround(&at);
        return target && target->OnDropFiles(at.x, at.y, files) ? wxDragCopy : wxDragNone;
    }
    const unsigned effect = result == wxDragCopy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return m_grid->OnDrop(&text, effect, SGridPoint{x, y}) ? result : wxDragNone;
}
