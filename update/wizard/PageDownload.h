#pragma once
// The wizard's second page: downloads the chosen installer on a worker
// thread with a progress bar and a byte counter, then hands it to the
// desktop and waits for the answer with only Cancel enabled. Every failure,
// an installer the desktop did not start included, ends in the error
// display with Finish as the only way on.

#include "update/InstallerDownload.h"
#include "update/UpdateRelay.h"
#include "update/wizard/WrappedText.h"

#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

#include <filesystem>
#include <memory>

namespace Update
{

class CAutoUpdate;

class CPageDownload : public wxWizardPageSimple, public CUpdateUi
{
public:
    CPageDownload(CAutoUpdate* sheet);
    ~CPageDownload() override;

    /// Cancels a running download (waiting the bounded time) and drops the
    /// answer of an installer being started.
    void CancelDownload();

    wxGauge* Progress() const { return m_pProgress; }
    wxStaticText* ByteCounter() const { return m_pCounter; }
    CWrappedText* StatusLine() const { return m_pStatus; }
    bool IsFinishedWithError() const { return m_bError; }
    /// The installer was handed to the desktop, which has not answered yet.
    bool IsLaunching() const { return m_bLaunching; }

    void OnDownloadProgress(std::uint64_t bytes, std::uint64_t total) override;
    void OnDownloadFinished(NDownloadResult result, const std::wstring& text) override;

    /// Wizard page activation: starts the download.
    void Activate();

private:
    void Progressed(std::uint64_t bytes, std::uint64_t total);
    void Finished(NDownloadResult result, const std::wstring& text);
    void Launched(const std::filesystem::path& target, bool started);
    void ShowError(const std::wstring& text);
    bool OpenTarget();

    CAutoUpdate* m_pSheet;
    wxGauge* m_pProgress;
    wxStaticText* m_pCounter;
    CWrappedText* m_pStatus;
    std::shared_ptr<CUpdateRelay> m_relay;
    std::unique_ptr<CInstallerDownload> m_download;
    bool m_bError = false;
    bool m_bLaunching = false;
};

} // namespace Update
