/*
 * Runs one application per test process with fakes for its prompts, desktop shell and settings.
 * CAppEnvironment::SetUp builds the fakes, keeps raw pointers to them in this file's globals,
 * hands ownership to the application and starts wxWidgets. The static accessors return those
 * globals, so they are valid only after SetUp ran. Before each test CAppTest::SetUp restores the
 * built-in texts and date format, replaces the main frame and empties the fakes; the remaining
 * helpers answer the connection wizard and build test data.
 */
#include "tests/app/AppTestSupport.h"

#include "app/connection/wx/DevFoundPage.h"
#include "app/connection/wx/DevSelectSheet.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/TerrionLinkApp.h"
#include "resources/StringTable.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>

namespace TerrionTest
{
namespace
{

// Set once in CAppEnvironment::SetUp; the application owns what g_prompts and g_shell point to.
CTerrionLinkApp* g_app = nullptr;
CFakePrompts* g_prompts = nullptr;
CFakeShell* g_shell = nullptr;
Platform::CMemorySettingsStore* g_store = nullptr;
// Each call of upgradeSettings gets a new CStoreRef onto this one store, so values written by
// PointTheWizardAt are seen by every later reader.
Platform::CMemorySettingsStore g_upgradeStore;

/// Forwards to a store that outlives the application's use of it.
class CStoreRef : public Platform::CSettingsStore
{
public:
    explicit CStoreRef(Platform::CMemorySettingsStore& store) : m_store(store) {}
    bool ReadString(const std::wstring& g, const std::wstring& n, std::wstring& v) const override
    {
        return m_store.ReadString(g, n, v);
    }
    bool ReadNumber(const std::wstring& g, const std::wstring& n, std::uint32_t& v) const override
    {
        return m_store.ReadNumber(g, n, v);
    }
    bool WriteString(const std::wstring& g, const std::wstring& n, const std::wstring& v) override
    {
        return m_store.WriteString(g, n, v);
    }
    bool WriteNumber(const std::wstring& g, const std::wstring& n, std::uint32_t v) override
    {
        return m_store.WriteNumber(g, n, v);
    }
    bool Flush() override { return m_store.Flush(); }

private:
    Platform::CMemorySettingsStore& m_store;
};

} // namespace

// The owner's title, parent and visibility are copied now, while the owner still exists. onMessage
// runs before the queue is read, so it can still queue the answer for this very box. With the
// queue empty an OK-only box gets answerOk and any other gets answerCancel.
CUserPrompts::NAnswer CFakePrompts::ShowMessage(wxWindow* owner, const SMessage& message)
{
    SAsked asked;
    // Copies only the SMessage part; the owner fields are filled in below.
    static_cast<SMessage&>(asked) = message;
    asked.owner = owner;
    if (owner)
    {
        asked.ownerTitle = owner->GetLabel();
        asked.ownerParent = owner->GetParent();
        asked.ownerShown = owner->IsShownOnScreen();
    }
    messages.push_back(asked);
    if (onMessage)
        onMessage(asked);
    if (!answers.empty())
    {
        const NAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return message.buttons == buttonsOk ? answerOk : answerCancel;
}

// The request is kept even when no path is queued; an empty queue acts as a cancelled dialog and
// leaves *path untouched.
bool CFakePrompts::ChooseFile(wxWindow*, const SFileRequest& request, wxString* path)
{
    requests.push_back(request);
    if (paths.empty())
        return false;
    *path = paths.front();
    paths.pop_front();
    return true;
}

bool CFakeShell::OpenUrl(const wxString& url)
{
    urls.push_back(url);
    return true;
}

bool CFakeShell::OpenDocument(const wxString& path)
{
    documents.push_back(path);
    return true;
}

void CAppEnvironment::SetUp()
{
    CTerrionLinkApp::SServices services;
    auto store = std::make_unique<Platform::CMemorySettingsStore>();
    g_store = store.get();
    // The store lives for the whole process; the app gets a forwarding view.
    static std::unique_ptr<Platform::CMemorySettingsStore> keep;
    keep = std::move(store);
    services.settings = std::make_unique<CStoreRef>(*g_store);
    services.upgradeSettings = [] { return std::make_unique<CStoreRef>(g_upgradeStore); };
    auto prompts = std::make_unique<CFakePrompts>();
    g_prompts = prompts.get();
    services.prompts = std::move(prompts);
    auto shell = std::make_unique<CFakeShell>();
    g_shell = shell.get();
    services.shell = std::move(shell);
    services.programPath = CProgramSettings::RunningProgramPath();

    // The instance is set before wxEntryStart so that wxWidgets starts with this application
    // rather than making its own.
    g_app = new CTerrionLinkApp(std::move(services));
    wxApp::SetInstance(g_app);
    ASSERT_TRUE(wxEntryStart(m_argc, m_argv));
    // The program itself gets no arguments here.
    g_app->argc = 1;
    // argc is set first, so OnInit sees only the program name and opens no command-line project.
    ASSERT_TRUE(g_app->CallOnInit());
}

void CAppEnvironment::TearDown()
{
    // The frame goes before OnExit and wxEntryCleanup, while wxWidgets can still destroy windows.
    if (CMainFrame* frame = g_app->MainFrame())
        delete frame;
    g_app->OnExit();
    wxEntryCleanup();
}

CTerrionLinkApp& CAppEnvironment::App()
{
    return *g_app;
}

CFakePrompts& CAppEnvironment::Prompts()
{
    return *g_prompts;
}

CFakeShell& CAppEnvironment::Shell()
{
    return *g_shell;
}

Platform::CMemorySettingsStore& CAppEnvironment::Store()
{
    return *g_store;
}

Platform::CMemorySettingsStore& CAppEnvironment::UpgradeStore()
{
    return g_upgradeStore;
}

void CAppTest::SetUp()
{
    // Every test starts with the program's own texts and formats.
    if (App().Settings().LanguageFile() != App().Settings().ProgramPath())
        App().SetLanguageFile(App().Settings().ProgramPath());
    App().SetDTFormat(0);
    // The old frame is deleted and its pending events flushed before the new one is made; the
    // second Pump lets the new frame's start-up events arrive. The fakes are emptied only
    // afterwards, so whatever the frame's creation asked is dropped too.
    if (CMainFrame* old = App().MainFrame())
        delete old;
    Pump();
    m_frame = App().CreateMainFrame();
    Pump();
    Prompts().answers.clear();
    Prompts().onMessage = nullptr;
    Prompts().paths.clear();
    Prompts().messages.clear();
    Prompts().requests.clear();
    Shell().urls.clear();
    Shell().documents.clear();
}

void CAppTest::TearDown()
{
    Prompts().onMessage = nullptr; // it may hold the test's own variables
    Pump();
}

void CAppTest::Command(int command)
{
    wxCommandEvent event(wxEVT_MENU, command);
    // Handlers that check the event's source see the frame, as with a real menu.
    event.SetEventObject(m_frame);
    m_frame->HandleWindowEvent(event);
}

void CAppTest::Pump()
{
    // Three rounds, because handling one event can queue more; idle handlers run last.
    for (int i = 0; i < 3; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
    wxTheApp->ProcessIdle();
}

std::wstring CAppTest::ProjectFile(const std::string& name)
{
    // For "a.vnr" this gives TERRION_TEST_DATA_DIR + "/project/a.vnr", read as UTF-8.
    return wxString::FromUTF8(std::string(TERRION_TEST_DATA_DIR) + "/project/" + name).ToStdWstring();
}

wxString CAppTest::Title()
{
    return m_frame->GetTitle();
}

CWizardAnswers::CWizardAnswers()
{
    // A shown page is counted; on the found page nothing is pressed. Any other step presses
    // Forward, except a finished search with Forward disabled, which presses Cancel. The press is
    // queued with CallAfter so it happens after the observer has returned.
    CDevSelectSheet::SetTestObserver(
        [this](CDevSelectSheet& sheet, CDevSelectSheet::NStep step)
        {
            if (step == CDevSelectSheet::stepPageShown)
            {
                ++pages;
                if (sheet.GetCurrentPage() == sheet.GetFoundPage())
                    return; // the search runs by itself
            }
            const int button =
                step == CDevSelectSheet::stepSearchEnded && !sheet.IsButtonEnabled(wxID_FORWARD)
                    ? wxID_CANCEL
                    : wxID_FORWARD;
            wxTheApp->CallAfter([&sheet, button] { sheet.PressButton(button); });
        });
}

CWizardAnswers::~CWizardAnswers()
{
    // Clearing the observer here keeps the sheet from calling a lambda that holds a destroyed
    // this.
    CDevSelectSheet::SetTestObserver({});
}

void PointTheWizardAt(int port)
{
    auto& store = CAppEnvironment::UpgradeStore();
    store.WriteNumber(L"ConnWizard", L"ComPort", port);
    store.WriteNumber(L"ConnWizard", L"CommPort", 1);
    store.WriteNumber(L"ConnWizard", L"Scan", 0);
}

Device::TTerrionObject TestSeries(int number, int count, const std::function<double(int)>& value)
{
    Device::TTerrionObject object;
    object.ident.serialNumber = L"TN12-345-6789";
    object.objectNumber = static_cast<std::uint16_t>(number);
    for (int r = 0; r < count; ++r)
        object.readings.push_back({value(r), 0x10, 12});
    return object;
}

std::wstring ProgramFolder()
{
    const std::wstring path = CProgramSettings::RunningProgramPath();
    // "/a/b/tests" gives "/a/b"; a path without '/' makes rfind return npos, and the whole path is
    // returned.
    return path.substr(0, path.rfind(L'/'));
}

std::wstring TestLanguageLibrary()
{
    return ProgramFolder() + L"/TerrionLink_TST.so";
}

} // namespace TerrionTest
