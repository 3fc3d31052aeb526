/*
 * Builds and runs the update wizard window, and also serves as the owner of the start-up check
 * when no wizard is ever shown. The constructor wires the program updater's reports through a
 * relay to an event sink aimed at the parent. It also sets a default launcher that goes through
 * the desktop opener. RunWizard creates the window, chains the search page to the download page
 * and binds the page and end handlers. After the modal run it drops any pending opener answer and
 * stops page work. The pages drive the buttons through SetButtons and EnableCancel.
 */
#include "update/wizard/AutoUpdate.h"

#include "platform/wx/WxPath.h"
#include "resources/StringIds.h"
#include "resources/wx/WxText.h"
#include "update/wizard/PageDownload.h"
#include "update/wizard/PageSearch.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>

using Resources::WxText;

namespace Update
{

// The sink targets the wizard itself when there is no parent; members are built in declaration
// order, so the sink exists before the relay takes its pointer.
CAutoUpdate::CAutoUpdate(wxWindow* parent, wxEventType programEvent, CUserPrompts& prompts)
    : m_pParent(parent), m_program(std::make_unique<CProgramUpdate>()),
      m_sink(std::make_unique<CUpdateEventSink>(parent != nullptr ? parent : this, programEvent, wxEVT_NULL,
                                                prompts, this)),
      m_relay(std::make_shared<CUpdateRelay>(m_sink.get())),
      m_launcher(
          [this](const std::filesystem::path& path, const TLaunchDone& done)
          {
              // Open returns false without calling done when no opener started or one still runs,
              // so this call keeps the caller from waiting for an answer that never comes.
              if (!m_opener.Open(path, done))
                  done(false);
          })
{
    // Downloads default to the executable's own folder until SetProgramFolder replaces it.
    std::filesystem::path executable(CWxPath::ToBytes(wxStandardPaths::Get().GetExecutablePath()));
    m_programFolder = executable.parent_path();
}

CAutoUpdate::~CAutoUpdate()
{
    // The relay is detached first, so no report is forwarded while the pages and thread below are
    // being torn down.
    m_relay->Detach();
    // The pages use the program object: they go first.
    if (m_pPageSearch != nullptr)
        m_pPageSearch->StopSearch();
    if (m_pPageDownload != nullptr)
        m_pPageDownload->CancelDownload();
    // The pages are deleted while m_program still exists; the check thread is stopped last.
    DestroyChildren();
    m_program->StopCheckThread();
}

bool CAutoUpdate::StartCheckThread(unsigned messageId)
{
    return m_program->StartCheckThread(messageId, m_relay);
}

bool CAutoUpdate::RunWizard(bool /*forced*/, bool showMessages)
{
    m_program->StopCheckThread();
    m_program->SetShowMessages(showMessages, m_relay);
    m_bInstallerStarted = false;
    // The pages exist only after an earlier run, so a second call returns false.
    if (m_pPageSearch != nullptr)
        return false; // one run per object
    // The window is created only here, so an object used only for the start-up check never gets
    // one.
    if (!Create(m_pParent, wxID_ANY, WxText(Resources::Ids::kUpdateWizardCaption)))
        return false;
    m_pPageSearch = new CPageSearch(this);
    m_pPageDownload = new CPageDownload(this);
    wxWizardPageSimple::Chain(m_pPageSearch, m_pPageDownload);
    // Both pages go into the page-area sizer so the wizard sizes itself to the larger one.
    GetPageAreaSizer()->Add(m_pPageSearch);
    GetPageAreaSizer()->Add(m_pPageDownload);
    if (auto* back = FindWindow(wxID_BACKWARD))
        back->SetLabel(WxText(Resources::Ids::kUpdateButtonBack));
    if (auto* cancel = FindWindow(wxID_CANCEL))
        cancel->SetLabel(WxText(Resources::Ids::kUpdateButtonCancel));
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &CAutoUpdate::OnPageShown, this);
    Bind(wxEVT_WIZARD_CANCEL, &CAutoUpdate::OnFinishedOrCancelled, this);
    Bind(wxEVT_WIZARD_FINISHED, &CAutoUpdate::OnFinishedOrCancelled, this);

    wxWizard::RunWizard(m_pPageSearch);
    // These stops run again here whichever way the modal run ended.
    m_opener.Forget(); // an opener still running now answers no one
    m_pPageSearch->StopSearch();
    m_pPageDownload->CancelDownload();
    m_program->Disconnect();
    // True only when the download page called SetInstallerStarted during this run.
    return m_bInstallerStarted;
}

void CAutoUpdate::Launch(const std::filesystem::path& path, TLaunchDone done)
{
    // Going through m_launcher lets a launcher given to SetLauncher replace the desktop opener.
    m_launcher(path, std::move(done));
}

void CAutoUpdate::EnableCancel(bool enable)
{
    if (auto* button = FindWindow(wxID_CANCEL))
        button->Enable(enable);
}

void CAutoUpdate::SetButtons(bool back, bool next, bool finish)
{
    if (auto* button = FindWindow(wxID_BACKWARD))
        button->Enable(back);
    if (auto* button = FindWindow(wxID_FORWARD))
    {
        button->SetLabel(
            WxText(finish ? Resources::Ids::kUpdateButtonFinish : Resources::Ids::kUpdateButtonNext));
        // With SetButtons(false, false, true) the forward button reads Finish and is enabled, even
        // though next is false.
        button->Enable(next || finish);
    }
}

void CAutoUpdate::OnPageShown(wxWizardEvent& event)
{
    event.Skip();
    // Each page starts its work every time it is shown.
    if (event.GetPage() == m_pPageSearch)
    {
        SetTitle(WxText(Resources::Ids::kUpdatePageSearchCaption));
        m_pPageSearch->Activate();
    }
    else if (event.GetPage() == m_pPageDownload)
    {
        SetTitle(WxText(Resources::Ids::kUpdatePageDownloadCaption));
        m_pPageDownload->Activate();
    }
}

void CAutoUpdate::OnFinishedOrCancelled(wxWizardEvent& event)
{
    event.Skip();
    m_pPageSearch->StopSearch();
    m_pPageDownload->CancelDownload();
    m_program->Disconnect();
}

} // namespace Update
