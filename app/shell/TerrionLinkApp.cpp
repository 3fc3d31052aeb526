/*
 * Starts the program in a fixed order: the modal-dialog watch, default services, one locked
 * settings store shared with workers, the program settings and version, the language texts, the
 * stream layer and device thread, and last the main frame. OnExit undoes the device and stream
 * steps in reverse. Every report box goes through ReportMessage, which turns a severity kind into
 * caption, buttons and icon and takes its owner from ReportOwner. The settings accessors forward
 * to CProgramSettings, and LoadLanguageDll chooses between a language library's string table and
 * the built-in texts.
 */
#include "app/shell/TerrionLinkApp.h"

#include "app/shell/AboutDlg.h"
#include "app/shell/AppDeviceThreadHost.h"
#include "app/shell/AssertLog.h"
#include "app/shell/LanguageLibrary.h"
#include "app/shell/MainFrame.h"
#include "app/shell/WxOsShell.h"
#include "app/shell/WxSettingsStore.h"
#include "device/DeviceThread.h"
#include "platform/LockedSettingsStore.h"
#include "platform/SettingsStore.h"
#include "platform/wx/ModalDialogs.h"
#include "platform/wx/WxUserPrompts.h"
#include "resources/MessageKind.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "resources/wx/WxText.h"
#include "streams/FileException.h"
#include "streams/StreamFactory.h"
#include "views/DateTimeFormat.h"

#include <wx/dialog.h>
#include <wx/image.h>

using Resources::WxText;

namespace
{

namespace Ids = Resources::Ids;

/// Fills in the real service of every one not given (wx must be running).
void CompleteServices(CTerrionLinkApp::SServices& services)
{
    if (!services.settings)
        services.settings = CWxSettingsStore::ForApplication(L"TerrionLink");
    if (!services.upgradeSettings)
        services.upgradeSettings = [] { return CWxSettingsStore::ForApplication(L"VnUpgrade"); };
    if (!services.prompts)
        services.prompts = std::make_unique<CWxUserPrompts>();
    if (!services.shell)
        services.shell = std::make_unique<CWxOsShell>();
    if (services.programPath.empty())
        services.programPath = CProgramSettings::RunningProgramPath();
}

} // namespace

CTerrionLinkApp& TheApp()
{
    // The cast is not checked, so this holds only while the wx instance really is a
    // CTerrionLinkApp.
    return *static_cast<CTerrionLinkApp*>(wxApp::GetInstance());
}

CTerrionLinkApp::CTerrionLinkApp() : CTerrionLinkApp(SServices())
{
}

CTerrionLinkApp::CTerrionLinkApp(SServices services) : m_services(std::move(services))
{
    SetAppName(L"TerrionLink");
    SetVendorName(L"Varnel");
}

CTerrionLinkApp::~CTerrionLinkApp() = default;

bool CTerrionLinkApp::OnInit()
{
    // Before any box can open: a dialog open when the watch began would end uncounted.
    CModalDialogs::Watch();
    // This must run after wx has started and before the store below takes ownership of
    // services.settings.
    CompleteServices(m_services);
    // One store for the program's settings, shared with the firmware check's worker.
    m_settingsStore = std::make_shared<Platform::CLockedSettingsStore>(std::move(m_services.settings));
    // A settings error during Read opens a box with no owner, because no frame exists yet.
    m_settings = std::make_unique<CProgramSettings>(*m_settingsStore, m_services.programPath,
                                                    [this](unsigned id) { ShowSettingsError(id); });
    // This comes before LoadLanguageDll, which copies this version and hands it to the library
    // loader.
    m_programVersion.Create(m_services.programPath);
    // The language file is read here, so Read must come before LoadLanguageDll.
    m_settings->Read();
    LoadLanguageDll();

    try
    {
        StreamIO::Initialize();
        // Messages from the device thread reach ReportMessage with 0 as the reserved argument.
        m_deviceHost = std::make_shared<CAppDeviceThreadHost>(
            [this](unsigned kind, const std::wstring& text, const std::string& source, int line)
            { ReportMessage(kind, text, 0, source.c_str(), line); });
        Device::SetDeviceThreadHost(m_deviceHost);
        // A failed start is turned into an exception so that the catch below reports it like any
        // other start-up failure.
        if (!Device::StartDeviceThread())
            throw StreamIO::CFileException(8, L"DeviceThread"); // not enough resources for a thread
        // OnExit stops the thread only when this flag is set, so a failed start is never stopped.
        m_deviceThreadStarted = true;
    }
    catch (const std::exception& error)
    {
        // The box names what failed, not only that something did.
        ReportMessage(static_cast<unsigned>(Resources::NMessageKind::FatalError),
                      WxText(Ids::kAppUnhandledException) + L":\n" + wxString::FromUTF8(error.what()), 0,
                      "TerrionLink", 122);
        return false;
    }

    wxInitAllImageHandlers();
    // Files named on the command line are opened only after the frame has been placed.
    CreateMainFrame()->OpenFromCommandLineWhenPlaced(argv.GetArguments());
    return true;
}

void CTerrionLinkApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                                      const wxChar* msg)
{
    // The assertion is logged and not shown, and returning lets execution continue.
    CAssertLog::Write(file, line, func, cond, msg);
}

CMainFrame* CTerrionLinkApp::CreateMainFrame()
{
    // Only a raw pointer is kept, and ForgetMainFrame clears it. Update paints the frame at once,
    // before start-up goes on.
    m_mainFrame = new CMainFrame();
    SetTopWindow(m_mainFrame);
    m_mainFrame->Show();
    m_mainFrame->Update();
    return m_mainFrame;
}

int CTerrionLinkApp::OnExit()
{
    // The teardown runs in reverse: detach the host, stop the thread if it started, then end the
    // stream layer started before it.
    if (m_deviceHost)
        m_deviceHost->Detach();
    if (m_deviceThreadStarted)
        Device::StopDeviceThread();
    m_deviceThreadStarted = false;
    StreamIO::Terminate();
    return wxApp::OnExit();
}

bool CTerrionLinkApp::OnExceptionInMainLoop()
{
    wxString text = WxText(Ids::kAppCommandFailed);
    try
    {
        // Rethrowing the current exception reveals its type. A std::exception adds its what()
        // text, and any other type leaves only the generic text.
        throw;
    }
    catch (const std::exception& error)
    {
        text += L"\n" + wxString::FromUTF8(error.what());
    }
    catch (...)
    {
    }
    ReportMessage(static_cast<unsigned>(Resources::NMessageKind::Error), text, 0, "TerrionLink", 0);
    // Returning true keeps the main loop running.
    return true;
}

void CTerrionLinkApp::ShowSettingsError(unsigned textId)
{
    m_services.prompts->ShowMessage(nullptr, {WxText(textId), WxText(Ids::kAppErrorCaption),
                                              CUserPrompts::buttonsOk, CUserPrompts::iconError});
}

bool CTerrionLinkApp::SetLanguageFile(const std::wstring& path)
{
    m_settings->SetLanguageFile(path);
    LoadLanguageDll();
    // The result is always true, even when the library does not load.
    return true;
}

bool CTerrionLinkApp::SetDTFormat(std::uint32_t value)
{
    m_settings->SetDtFormat(value);
    return true;
}

std::wstring CTerrionLinkApp::GetDateFormatString(unsigned* stringId) const
{
    return CDateTimeFormat::GetDateFormatString(m_settings->DtFormat(), stringId);
}

std::wstring CTerrionLinkApp::GetTimeFormatString(unsigned* stringId) const
{
    return CDateTimeFormat::GetTimeFormatString(m_settings->DtFormat(), stringId);
}

bool CTerrionLinkApp::WriteUpgradeToolSettings()
{
    // With no factory, or when it yields no store, there is nothing to write and the call still
    // succeeds.
    if (!m_services.upgradeSettings)
        return true;
    if (auto store = m_services.upgradeSettings())
        m_settings->WriteUpgradeToolSettings(*store);
    return true;
}

void CTerrionLinkApp::LoadLanguageDll()
{
    // The version is reset first, so the built-in texts or a rejected library report the program's
    // own version.
    m_languageVersion = m_programVersion;
    const std::wstring& file = m_settings->LanguageFile();
    // Any file that is not a library name installs a null table, which selects the built-in texts.
    if (!CLanguageLibrary::IsLibraryName(file))
    {
        Resources::CStringTable::Install(nullptr);
        return;
    }
    // A library that does not match leaves the texts in use as they are.
    if (auto texts = CLanguageLibrary::Load(file, m_programVersion))
    {
        Resources::CStringTable::Install(std::move(texts));
        m_languageVersion.Create(file);
    }
}

int CTerrionLinkApp::ReportMessage(unsigned kind, const wxString& text, int reserved, const char* sourceFile,
                                   int line)
{
    (void)reserved;
    (void)sourceFile;
    (void)line;
    // These defaults serve kind 2 and every unknown kind. For example, kind 7 gets the error
    // caption, OK only, an error icon and no report request.
    CUserPrompts::SMessage message;
    unsigned caption = Ids::kAppCaptionError;
    message.buttons = CUserPrompts::buttonsOk;
    message.icon = CUserPrompts::iconError;
    bool reportRequest = false;
    switch (kind)
    {
    case 0:
        caption = Ids::kAppCaptionInformation;
        message.buttons = CUserPrompts::buttonsOkCancel;
        message.icon = CUserPrompts::iconInformation;
        break;
    case 1:
        caption = Ids::kAppCaptionWarning;
        message.buttons = CUserPrompts::buttonsOkCancel;
        message.icon = CUserPrompts::iconExclamation;
        break;
    // Kind 2 keeps the error caption and icon but adds Cancel. Kind 3 keeps OK alone under the
    // fatal caption. Both kinds get the report request.
    case 2:
        message.buttons = CUserPrompts::buttonsOkCancel;
        reportRequest = true;
        break;
    case 3:
        caption = Ids::kAppCaptionFatalError;
        reportRequest = true;
        break;
    default:
        break;
    }
    message.text = text;
    // The request is appended only when the current table has it, with CRLF turned into LF.
    if (reportRequest && Resources::CStringTable::Has(Ids::kAppReportRequest))
    {
        wxString request = WxText(Ids::kAppReportRequest);
        request.Replace(L"\r\n", L"\n");
        message.text += request;
    }
    message.caption = WxText(caption);
    // Only answerOk maps to wxID_OK, and every other answer becomes wxID_CANCEL.
    return m_services.prompts->ShowMessage(ReportOwner(), message) == CUserPrompts::answerOk ? wxID_OK
                                                                                             : wxID_CANCEL;
}

wxWindow* CTerrionLinkApp::ReportOwner() const
{
    // A box owned by the frame while a modal window is open would leave that
    // window underneath it, still modal, once the box goes.
    wxWindow* owner = m_mainFrame;
    // The last shown modal dialog in wxTopLevelWindows order wins. With no such dialog and no
    // frame, the owner is null.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->IsShown())
            owner = dialog;
    return owner;
}

void CTerrionLinkApp::OnAppAbout()
{
    // The box belongs to the top window and shows the program and language versions side by side.
    CAboutDlg dialog(GetTopWindow(), m_programVersion, m_languageVersion);
    dialog.ShowModal();
}
