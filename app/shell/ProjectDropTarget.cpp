#include "app/shell/ProjectDropTarget.h"

#include "app/shell/MainFrame.h"

bool CProjectDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    // Opened once the drop has returned: the opening may ask the save
    // question or report an error, and the drag's source waits meanwhile.
    // Nothing queued for the frame outlives it; one that is closing opens nothing.
    CMainFrame& frame = m_frame;
    frame.CallAfter(
        [&frame, files]
        {
            if (!frame.IsBeingDeleted())
                frame.OpenDroppedFiles(files);
        });
    return true;
}
