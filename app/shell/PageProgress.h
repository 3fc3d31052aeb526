#pragma once
// The progress window the pages' exports, copy and paste show, as the views
// see it: a progress dialog owned by the page, shown at once with the work's
// first words and destroyed with this object, which then gives the keyboard
// back to the window that had it, should anything have taken it. The work
// holds the main loop, so the window is painted as the download's is: at the
// show (with whatever the closed export dialog uncovered) and then every so
// often as the bar moves or the text changes, with the input held off
// meanwhile.

#include "app/shell/FocusReturn.h"
#include "platform/wx/InputHold.h"
#include "views/wx/ViewProgress.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class CProgressDlg;
class wxWindow;

class CPageProgress : public CViewProgress
{
public:
    /// Shows the window, painted with text and an empty bar.
    CPageProgress(wxWindow* owner, const std::wstring& text);
    ~CPageProgress() override;
    CPageProgress(const CPageProgress&) = delete;
    CPageProgress& operator=(const CPageProgress&) = delete;

    void SetPos(int position) override;
    void SetText(const std::wstring& text) override;

    /// For the tests: runs right after the window's first paint, with the
    /// window as the user first sees it; empty removes it.
    static void SetFirstPaintHook(std::function<void(CProgressDlg&)> hook);

private:
    /// Paints now when the last paint is long enough ago (or always).
    void Repaint(bool always);

    CFocusReturn m_focusReturn;       // goes after the dialog
    std::optional<CInputHold> m_hold; // made before the dialog shows, which stays enabled
    CProgressDlg* m_dialog = nullptr;
    std::chrono::steady_clock::time_point m_lastPaint;
    int m_lastPos = 0;
};
