/*
 * Downloads the chosen installer and hands it to the sheet's launcher. Activate resets the
 * display, opens a target file and starts the download. The worker's reports arrive on its own
 * thread and are moved to the user-interface thread with CallAfter. There, Progressed updates the
 * gauge and counter, and Finished passes the file to Launch. Launched ends the wizard with OK once
 * the installer started. m_bError and m_bLaunching make late callbacks harmless, and ShowError
 * leaves Finish as the only enabled button.
 */
#include "update/wizard/PageDownload.h"

#include "platform/wx/WxPath.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "resources/wx/WxText.h"
#include "streams/TextCodec.h"
#include "update/wizard/AutoUpdate.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>

using Resources::WxText;

namespace Update
{

CPageDownload::CPageDownload(CAutoUpdate* sheet)
    : wxWizardPageSimple(sheet), m_pSheet(sheet), m_relay(std::make_shared<CUpdateRelay>(this))
{
    m_pStatus = new CWrappedText(this, 22011);
    // The gauge's range is 100, so its value is a percentage.
    m_pProgress = new wxGauge(this, 22008, 100);
    m_pCounter = new wxStaticText(this, 22015, wxEmptyString);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pStatus, 0, wxEXPAND | wxBOTTOM, 10);
    sizer->Add(m_pProgress, 0, wxEXPAND | wxBOTTOM, 10);
    sizer->Add(m_pCounter, 0, wxEXPAND);
    SetSizer(sizer);
}

CPageDownload::~CPageDownload()
{
    // Detaching the relay first keeps the download being stopped below from reporting to this page
    // while it is destroyed.
    m_relay->Detach();
    CancelDownload();
}

void CPageDownload::CancelDownload()
{
    // Clearing this makes a later Launched return without acting.
    m_bLaunching = false;
    if (m_download)
    {
        m_download->Cancel();
        m_download->Wait(CInstallerDownload::kStopWaitMs);
        m_download.reset();
    }
}

bool CPageDownload::OpenTarget()
{
    const SInstaller& installer = m_pSheet->Installer();
    m_download = std::make_unique<CInstallerDownload>(m_pSheet->Program().Client(),
                                                      m_pSheet->Program().ProductName(), m_relay);
    // An unsafe name returns false before any file is opened, and Activate then shows the error.
    if (!CFtpClient::IsSafeFileName(installer.name))
        return false;
    // The first try writes into the program folder under the installer's name converted to a file
    // name.
    if (m_download->Open(m_pSheet->ProgramFolder() /
                         std::filesystem::path(StreamIO::CTextCodec::ToFileName(installer.name))))
        return true;
    // The program's folder is often not ours to write: ask where to put it.
    wxFileDialog dialog(this, wxEmptyString, wxEmptyString, wxString(installer.name), "(*.exe)|*.exe",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // A cancelled dialog returns false, which leads to the error display.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxString chosen = dialog.GetPath();
    // The lowercase comparison keeps "SETUP.EXE" as it is, while "setup" becomes "setup.exe".
    if (!chosen.Lower().EndsWith(".exe"))
        chosen += ".exe";
    if (!m_download->Open(std::filesystem::path(CWxPath::ToBytes(chosen))))
        return false;
    // The status now names the chosen file rather than the installer.
    m_pStatus->SetText(wxString::Format(WxText(Resources::Ids::kUpdateDownloading),
                                        CWxPath::FromBytes(m_download->Target().filename().string())));
    return true;
}

void CPageDownload::Activate()
{
    m_bError = false;
    m_pSheet->SetButtons(false, false, false);
    m_pSheet->EnableCancel(true);
    m_pStatus->SetText(
        wxString::Format(WxText(Resources::Ids::kUpdateDownloading), wxString(m_pSheet->Installer().name)));
    m_pProgress->SetValue(0);
    m_pProgress->Show();
    m_pCounter->SetLabel("0");
    m_pCounter->Show();
    Layout();
    // Start runs only after OpenTarget succeeded, so m_download is open by then.
    if (!OpenTarget() || !m_download->Start(m_pSheet->Installer()))
        ShowError(Resources::CStringTable::Text(Resources::Ids::kUpdateDownloadError));
}

void CPageDownload::OnDownloadProgress(std::uint64_t bytes, std::uint64_t total)
{
    // This runs on the worker thread; the arguments are captured by value for the user-interface
    // thread.
    CallAfter([this, bytes, total]() { Progressed(bytes, total); });
}

void CPageDownload::OnDownloadFinished(NDownloadResult result, const std::wstring& text)
{
    CallAfter([this, result, text]() { Finished(result, text); });
}

void CPageDownload::Progressed(std::uint64_t bytes, std::uint64_t total)
{
    // After an error, late reports do not refill the hidden display, and a zero total would divide
    // by zero.
    if (m_bError || total == 0)
        return;
    // For example, 5242880 of 10485760 bytes gives 50 here and a counter showing 5.00.
    m_pProgress->SetValue(static_cast<int>(bytes * 100 / total));
    wxString counter = wxString::Format(WxText(Resources::Ids::kUpdateMbDownloaded),
                                        wxString::FromCDouble(static_cast<double>(bytes) / 1048576.0, 2));
    // The label is set only when its text changes.
    if (m_pCounter->GetLabel() != counter)
        m_pCounter->SetLabel(counter);
}

void CPageDownload::Finished(NDownloadResult result, const std::wstring& text)
{
    // After CancelDownload reset the download, a queued report finds nothing and returns.
    if (!m_download)
        return;
    std::filesystem::path target = m_download->Target();
    m_download->Wait(CInstallerDownload::kStopWaitMs);
    // A cancelled download leaves the display as it is.
    if (result == NDownloadResult::Cancelled)
        return;
    if (result == NDownloadResult::Failed)
        return ShowError(text);
    m_pProgress->SetValue(100);
    // Until the desktop answers only Cancel stays enabled, so nothing finishes twice.
    m_bLaunching = true;
    // The launcher may call done at once or later; CallAfter defers Launched to the event loop in
    // both cases.
    m_pSheet->Launch(target, [this, target](bool started)
                     { CallAfter([this, target, started]() { Launched(target, started); }); });
}

void CPageDownload::Launched(const std::filesystem::path& target, bool started)
{
    if (!m_bLaunching)
        return; // cancelled meanwhile
    m_bLaunching = false;
    if (!started)
    {
        // The installer stays where it is; the program goes on.
        ShowError(
            wxString::Format(WxText(Resources::Ids::kUpdateLaunchFailed), CWxPath::FromBytes(target.string()))
                .ToStdWstring());
        return;
    }
    m_pSheet->SetInstallerStarted();
    // Ending the modal run makes RunWizard return true.
    m_pSheet->EndModal(wxID_OK);
}

void CPageDownload::ShowError(const std::wstring& text)
{
    m_bError = true;
    m_pStatus->SetText(text.empty() ? WxText(Resources::Ids::kUpdateDownloadError) : wxString(text));
    m_pCounter->Hide();
    m_pProgress->Hide();
    // Only Finish stays enabled, and Cancel is disabled.
    m_pSheet->SetButtons(false, false, true);
    m_pSheet->EnableCancel(false);
    m_pSheet->Program().Disconnect();
    Layout();
}

} // namespace Update
