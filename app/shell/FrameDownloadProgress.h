#pragma once
// The main frame's progress dialog as the device commands see it: shown,
// moved and painted at every step while the download holds the main loop.
// The repaint lets GTK deliver the window manager's requests, a close among
// them: the input is held off while the dialog shows, so no command of the
// program runs in the middle of the download.

#include "app/connection/DownloadProgress.h"
#include "platform/wx/InputHold.h"

#include <optional>

class CProgressDlg;

class CFrameDownloadProgress : public CDownloadProgress
{
public:
    explicit CFrameDownloadProgress(CProgressDlg& dialog) : m_dialog(dialog) {}

    void ShowProgress(bool show) override;
    void SetProgressPos(int position) override;

private:
    CProgressDlg& m_dialog;
    /// Made before the dialog shows, which stays enabled.
    std::optional<CInputHold> m_hold;
};
