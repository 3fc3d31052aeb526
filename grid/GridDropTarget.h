#pragma once
#include <wx/dataobj.h>
#include <wx/dnd.h>

class CGridCtrl;

/// The grid window's drop target: it hands every drag of text over the grid
/// to the grid (CGridCore::OnDragEnter and the rest), which refuses them all
/// while its drag-and-drop is off. Files dropped on the grid go to the
/// nearest window around it that takes files (GTK offers a drop only to the
/// window under the pointer): a file dropped on a grid is a file dropped on
/// the window the grid is part of.
class CGridDropTarget : public wxDropTarget
{
public:
    CGridDropTarget();

    /// Attaches the target to `window` when it is a grid and none is being
    /// attached meanwhile; the window then owns the target. Nothing when
    /// already registered.
    bool Register(wxWindow* window);
    /// Stops taking drags: until registered again the target answers none.
    void Revoke() { m_registered = false; }
    bool IsRegistered() const { return m_registered; }

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    /// The file drop target of the nearest window around the grid that has
    /// one (not beyond its top-level window), with the grid's point `at` in
    /// that window's coordinates; nullptr for none.
    wxFileDropTarget* FileTargetAround(wxPoint* at) const;

private:
    /// Whether the drag offers files (only while a drag is over the window);
    /// files come first when it offers text too.
    bool OffersFiles();
    /// Whether the drag offers text (only while a drag is over the window).
    bool OffersText();
    /// The answer to a drag of files at the grid's point (x, y).
    wxDragResult FileAnswer(wxCoord x, wxCoord y);
    wxDragResult Answer(unsigned effect);

    CGridCtrl* m_grid = nullptr;
    /// The parts of the composite data object (owned by it).
    wxFileDataObject* m_files = nullptr;
    wxTextDataObject* m_text = nullptr;
    bool m_registered = false;
    /// What the grid last answered for the drag over it.
    wxDragResult m_lastResult = wxDragNone;

    /// A registration is running (the window's size events may nest).
    static bool s_registering;
};
