#pragma once
// The progress window the pages' exports, copy and paste show, as the views
// see it: a progress dialog owned by the page, shown at once and destroyed
// with this object, which then gives the keyboard back to the window that
// had it. The work holds the main loop, so the window is painted as the
// download's is: at the show (with whatever the closed export dialog
// uncovered) and then every so often as the bar moves, with the input held
// off meanwhile.

#include "app/shell/FocusReturn.h"
#include "platform/wx/InputHold.h"
#include "views/wx/ViewProgress.h"

#include <chrono>
#include <optional>

class CProgressDlg;
class wxWindow;

class CPageProgress : public CViewProgress
{
public:
    explicit CPageProgress(wxWindow* owner);
    ~CPageProgress() override;
    CPageProgress(const CPageProgress&) = delete;
    CPageProgress& operator=(const CPageProgress&) = delete;

    void SetPos(int position) override;
    void SetText(const std::wstring& text) override;

private:
    /// Paints now when the last paint is long enough ago (or always).
    void Repaint(bool always);

    CFocusReturn m_focusReturn;       // goes after the dialog
    std::optional<CInputHold> m_hold; // made before the dialog shows, which stays enabled
    CProgressDlg* m_dialog = nullptr;
    std::chrono::steady_clock::time_point m_lastPaint;
    int m_lastPos = 0;
};
