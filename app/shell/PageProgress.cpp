#include "app/shell/PageProgress.h"

#include "app/connection/wx/ProgressRepaint.h"
#include "app/shell/ProgressDlg.h"

#include <utility>

namespace
{
// A paint lets the loop run for about two frames: often enough for the bar to
// move smoothly, seldom enough to cost the work little.
constexpr auto kPaintEvery = std::chrono::milliseconds(250);

std::function<void(CProgressDlg&)>& FirstPaintHook()
{
    static std::function<void(CProgressDlg&)> hook;
    return hook;
}
} // namespace

CPageProgress::CPageProgress(wxWindow* owner, const std::wstring& text)
{
    m_hold.emplace();
    m_dialog = new CProgressDlg(owner);
    // The dialog's own words are the download's.
    m_dialog->SetText(wxString(text));
    m_dialog->Show();
    Repaint(true);
    if (FirstPaintHook())
        FirstPaintHook()(*m_dialog);
}

void CPageProgress::SetFirstPaintHook(std::function<void(CProgressDlg&)> hook)
{
    FirstPaintHook() = std::move(hook);
}

CPageProgress::~CPageProgress()
{
    m_dialog->Destroy();
}

void CPageProgress::Repaint(bool always)
{
    const auto now = std::chrono::steady_clock::now();
    if (!always && now - m_lastPaint < kPaintEvery)
        return;
    CProgressRepaint::Now(m_dialog);
    m_lastPaint = std::chrono::steady_clock::now();
}

void CPageProgress::SetPos(int position)
{
    m_dialog->SetPos(position);
    // The full bar is painted at once, and only when it gets there.
    Repaint(position >= 1000 && m_lastPos < 1000);
    m_lastPos = position;
}

void CPageProgress::SetText(const std::wstring& text)
{
    m_dialog->SetText(wxString(text));
    Repaint(false);
}
