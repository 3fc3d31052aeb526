/*
 * Showing takes the input hold before the dialog appears and paints it at once; each position
 * change repaints as well, and hiding releases the hold.
 */
#include "app/shell/FrameDownloadProgress.h"

#include "app/connection/wx/ProgressRepaint.h"
#include "app/shell/ProgressDlg.h"

void CFrameDownloadProgress::ShowProgress(bool show)
{
    if (show && !m_hold)
        m_hold.emplace();
    m_dialog.Show(show);
    if (show)
    {
        m_dialog.Raise();
        CProgressRepaint::Now(&m_dialog);
    }
    else
    {
        m_hold.reset();
    }
}

void CFrameDownloadProgress::SetProgressPos(int position)
{
    m_dialog.SetPos(position);
    CProgressRepaint::Now(&m_dialog);
}
