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
    /// Takes both files and text while no drag is over the grid: GTK offers
    /// the grid only drags whose data it can take.
    void TakeAny();
    /// Takes only what this drag is about: files when it offers files (a
    /// file manager offers the files' names as text too, often first).
    void TakeFor();
    /// Whether the drag offers text (only while a drag is over the window).
    bool OffersText();
    /// The answer to a drag of files.
    wxDragResult FileAnswer();
    wxDragResult Answer(unsigned effect);

    CGridCtrl* m_grid = nullptr;
    /// The data object that takes the drag's files or text, whichever this
    /// drag is about (owned by the target); null when it does not take them.
    wxFileDataObject* m_files = nullptr;
    wxTextDataObject* m_text = nullptr;
    bool m_registered = false;
    /// A drop was taken and its data is on its way.
    bool m_dropping = false;
    /// Drags that entered so far: a drag that comes back keeps what it takes.
    unsigned m_entries = 0;
    /// What the grid last answered for the drag over it.
    wxDragResult m_lastResult = wxDragNone;

    /// A registration is running (the window's size events may nest).
    static bool s_registering;
};
