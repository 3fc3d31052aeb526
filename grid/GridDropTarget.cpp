#include "grid/GridDropTarget.h"

#include <wx/dataobj.h>
#include <wx/utils.h>

#include "grid/GridCtrl.h"
#include "grid/GridDropEffect.h"
#include "grid/GridKeyMap.h"

bool CGridDropTarget::s_registering = false;

CGridDropTarget::CGridDropTarget()
{
    auto* data = new wxDataObjectComposite;
    m_files = new wxFileDataObject;
    m_text = new wxTextDataObject;
    data->Add(m_files, true);
    data->Add(m_text);
    SetDataObject(data);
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

bool CGridDropTarget::OffersFiles()
{
    return GetMatchingPair() == m_files->GetFormat();
}

bool CGridDropTarget::OffersText()
{
    const wxDataFormat format = GetMatchingPair();
    return format != wxDF_INVALID && format != m_files->GetFormat();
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

wxDragResult CGridDropTarget::FileAnswer(wxCoord, wxCoord)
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
    if (!m_registered || !m_grid)
        return Answer(DROPEFFECT_NONE);
    if (OffersFiles())
        return FileAnswer(x, y);
    return Answer(
        m_grid->OnDragEnter(OffersText(), CGridKeyMap::Modifiers(wxGetMouseState()), SGridPoint{x, y}));
}

wxDragResult CGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    if (!m_registered || !m_grid)
        return Answer(DROPEFFECT_NONE);
    if (OffersFiles())
        return FileAnswer(x, y);
    return Answer(
        m_grid->OnDragOver(OffersText(), CGridKeyMap::Modifiers(wxGetMouseState()), SGridPoint{x, y}));
}

void CGridDropTarget::OnLeave()
{
    if (m_registered && m_grid)
        m_grid->OnDragLeave();
}

bool CGridDropTarget::OnDrop(wxCoord, wxCoord)
{
    // The data is fetched (and OnData called) only for a drop the grid would take.
    return m_registered && m_grid && m_lastResult != wxDragNone;
}

wxDragResult CGridDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult)
{
    const wxDragResult result = m_lastResult;
    m_lastResult = wxDragNone;
    if (!m_registered || !m_grid || result == wxDragNone || !GetData())
        return wxDragNone;
    if (static_cast<wxDataObjectComposite*>(GetDataObject())->GetReceivedFormat() == m_files->GetFormat())
    {
        wxPoint at(x, y);
        wxFileDropTarget* target = FileTargetAround(&at);
        return target && target->OnDropFiles(at.x, at.y, m_files->GetFilenames()) ? wxDragCopy : wxDragNone;
    }
    const std::wstring text = m_text->GetText().ToStdWstring();
    const unsigned effect = result == wxDragCopy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return m_grid->OnDrop(&text, effect, SGridPoint{x, y}) ? result : wxDragNone;
}
