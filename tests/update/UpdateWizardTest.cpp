// The update wizard driven through its buttons under Xvfb, against a real
// FTP server; and the start-up check's event reaching its frame.

#include "platform/wx/WxUserPrompts.h"
#include "tests/support/FailingWxAssert.h"
#include "tests/support/NativeWindows.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/update/FakeDesktopOpener.h"
#include "tests/update/FtpServerFixture.h"
#include "update/wizard/AutoUpdate.h"
#include "update/wizard/PageDownload.h"
#include "update/wizard/PageSearch.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <fstream>
#include <iterator>

// The desktop libraries keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    // Suppression rules for LeakSanitizer, one per line, each matching leaks reported inside one
    // of these shared libraries.
    return "leak:libfontconfig\nleak:libdbus\nleak:libglib\nleak:libgobject\nleak:libgtk\nleak:libgdk\n"
           "leak:libpango\nleak:libcairo\nleak:libatk\n";
}

// A test event type that the wizard posts newer versions with; the tests bind it on their frames.
wxDEFINE_EVENT(TEST_NEW_PROGRAM_VERSION, wxCommandEvent);

namespace
{

using Update::CAutoUpdate;

// Starts wxWidgets once for the whole test program and cleans it up after the last test. The
// assert handler is installed before wxEntryStart, so it is already in place during start-up.
class CWxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // These are static so argc and argv outlive SetUp, because the application keeps using
        // them.
        static int argc = 1;
        static char name[] = "update_wizard_tests";
        static char* argv[] = {name, nullptr};
        TerrionTest::CFailingWxAssert::Install();
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
    }
    void TearDown() override { wxEntryCleanup(); }
};

// Registering at static initialisation lets gtest take ownership of the environment and run it
// before any test.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CWxEnvironment);

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a fresh wizard with no parent, which downloads into its own temporary folder. It
// answers prompts from a script and, unless a subclass turns it off, uses a fake launcher that
// records each path and reports m_bLaunchWorks.
class UpdateWizardTest : public ::testing::Test
{
protected:
    static constexpr const char* kFolder = "VnUpgrade/TerrionLink/";

    void SetUp() override
    {
        m_wizard = new CAutoUpdate(nullptr, TEST_NEW_PROGRAM_VERSION, m_prompts);
        m_wizard->SetProgramFolder(m_local.Path());
        // The flag is read here in SetUp, so only a constructor can turn the fake launcher off.
        // CDesktopOpenerTest does this, and its wizard keeps the launcher it was built with.
        if (m_bFakeLauncher)
            m_wizard->SetLauncher(
                [this](const std::filesystem::path& path, const CAutoUpdate::TLaunchDone& done)
                {
                    m_launched.push_back(path);
                    // The fake launcher answers at once through done, so the wizard sees success
                    // or failure without any real process.
                    done(m_bLaunchWorks);
                });
    }
    void TearDown() override
    {
        if (m_wizard->GetHandle()) // a test with a wizard of its own leaves this one uncreated
            m_wizard->Hide();
        delete m_wizard; // not later: a lingering window would cover the next test's screenshots
    }

    /// Runs the wizard while step is called every 50 ms from its modal loop
    /// until it returns true; a wizard still open after 20 s is cancelled.
    bool Run(const std::function<bool(CAutoUpdate&)>& step, bool showMessages = false)
    {
        return RunWizard(*m_wizard, step, showMessages);
    }

    /// Runs the wizard on to the download and, once that has ended in an
    /// error, calls atError and goes forward.
    bool RunToDownloadError(const std::function<void(CAutoUpdate&)>& atError)
    {
        bool clicked = false;
        return Run(
            [&](CAutoUpdate& wizard)
            {
                // The first tick with Next enabled starts the download. Later ticks wait for the
                // download page to end in an error, then let atError inspect it before clicking
                // on.
                if (!clicked && ForwardReady(wizard, "Next >"))
                {
                    clicked = true;
                    Click(wizard, wxID_FORWARD);
                    return false;
                }
                if (!clicked || !wizard.PageDownload()->IsFinishedWithError())
                    return false;
                atError(wizard);
                Click(wizard, wxID_FORWARD);
                return true;
            });
    }

    // The timer's ticks are handled by the modal loop that RunWizard runs, so step is called from
    // inside that loop. The function is static so a test can drive a wizard of its own.
    static bool RunWizard(CAutoUpdate& wizard, const std::function<bool(CAutoUpdate&)>& step,
                          bool showMessages)
    {
        wxTimer timer;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool done = false;
        timer.Bind(wxEVT_TIMER,
                   [&](wxTimerEvent&)
                   {
                       // Ticks that come before the modal loop starts, or after it ends, are
                       // ignored.
                       if (!wizard.IsModal())
                           return;
                       if (!done)
                           done = step(wizard);
                       // Past the 20 s deadline, the failure message records the forward button's
                       // label and state and the search status, then the wizard is cancelled so
                       // RunWizard returns.
                       if (!done && std::chrono::steady_clock::now() > deadline)
                       {
                           wxButton* forward = Button(wizard, wxID_FORWARD);
                           ADD_FAILURE() << "wizard step timed out; forward '" << forward->GetLabel() << "' "
                                         << forward->IsEnabled() << " status '"
                                         << wizard.PageSearch()->StatusLine()->Text() << "'";
                           // Setting done stops both the step and this timeout branch on later
                           // ticks.
                           done = true;
                           wizard.EndModal(wxID_CANCEL);
                       }
                   });
        timer.Start(50);
        // The tests treat a true result as the installer having been started.
        bool result = wizard.RunWizard(false, showMessages);
        timer.Stop();
        return result;
    }

    static wxButton* Button(CAutoUpdate& wizard, int id)
    {
        return wxDynamicCast(wizard.FindWindow(id), wxButton);
    }

    // Sends a button event straight to the button's handler, as a click would, without moving the
    // pointer.
    static void Click(CAutoUpdate& wizard, int id)
    {
        wxButton* button = Button(wizard, id);
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // Checking enabled alone is not enough: the same forward button reads "Next >" or "Finish"
    // depending on what the wizard offers.
    static bool ForwardReady(CAutoUpdate& wizard, const wxString& label)
    {
        wxButton* forward = Button(wizard, wxID_FORWARD);
        return forward->IsEnabled() && forward->GetLabel() == label;
    }

    /// Saves what the wizard shows, for a person to look at.
    static void Screenshot(CAutoUpdate& wizard, const std::string& name)
    {
        wizard.Refresh();
        for (int i = 0; i < 10; ++i) // let the X server catch up with the repaint
        {
            wxYield();
            wxMilliSleep(20);
        }
        // GTK cannot read a window back through a DC; the X server's picture can.
        std::filesystem::create_directories(TERRION_TEST_ARTEFACT_DIR);
        wxRect rect = wizard.GetScreenRect();
        // Crops the root window's picture to the wizard's screen rectangle; +repage drops the
        // offset, so the PNG starts at 0,0.
        wxExecute(wxString::Format("/usr/bin/import -window root -crop %dx%d+%d+%d +repage %s/%s.png",
                                   rect.width, rect.height, rect.x, rect.y, TERRION_TEST_ARTEFACT_DIR, name),
                  wxEXEC_SYNC | wxEXEC_NODISABLE);
    }

    TerrionTest::CScriptedPrompts m_prompts;
    TerrionTest::CFtpServerFixture m_server;
    TerrionTest::CTempDir m_local;
    CAutoUpdate* m_wizard = nullptr;
    // The paths the fake launcher was given, in order.
    std::vector<std::filesystem::path> m_launched;
    // What the fake launcher reports back to the wizard.
    bool m_bLaunchWorks = true;
    bool m_bFakeLauncher = true; ///< false: the desktop's opener on the search path
};

TEST_F(UpdateWizardTest, FindsDownloadsAndStartsTheNewerInstaller)
{
    const std::size_t size = 300000;
    m_server.AddFile(std::string(kFolder) + "TerrionLink_V_9_1_0_0.exe", size);
    // An older installer sits on the server too, so the search must pick the newer one.
    m_server.AddFile(std::string(kFolder) + "TerrionLink_V_0_9_0_0.exe", 10);
    ASSERT_TRUE(m_server.Start());

    wxString result;
    bool clicked = false;
    bool started = Run(
        [&](CAutoUpdate& wizard)
        {
            if (!clicked && ForwardReady(wizard, "Next >"))
            {
                // The result text is read before Next is clicked, while the search page is still
                // showing.
                result = wizard.PageSearch()->ResultText()->Text();
                Screenshot(wizard, "update_wizard_found");
                clicked = true;
                Click(wizard, wxID_FORWARD);
            }
            return false; // the download page ends the wizard itself
        });
    EXPECT_TRUE(started);
    EXPECT_TRUE(
        result.StartsWith("Found a newer version of TerrionLink on the server. \n Server version: 9.1.0 \n"))
        << result;
    ASSERT_EQ(m_launched.size(), 1u);
    EXPECT_EQ(m_launched[0], m_local.Path() / "TerrionLink_V_9_1_0_0.exe");
    // The downloaded bytes must equal the server's pattern for this size, byte for byte.
    EXPECT_EQ(ReadFile(m_launched[0]), TerrionTest::CFtpServerFixture::Pattern(size));
}

TEST_F(UpdateWizardTest, NoNewerVersionOffersFinishOnly)
{
    m_server.AddFile(std::string(kFolder) + "TerrionLink_V_0_9_0_0.exe", 10);
    ASSERT_TRUE(m_server.Start());
    wxString result;
    bool started = Run(
        [&](CAutoUpdate& wizard)
        {
            if (!ForwardReady(wizard, "Finish"))
                return false;
            result = wizard.PageSearch()->ResultText()->Text();
            Screenshot(wizard, "update_wizard_no_update");
            Click(wizard, wxID_FORWARD);
            return true;
        });
    // With nothing newer on the server, Finish ends the wizard and it reports that nothing was
    // started.
    EXPECT_FALSE(started);
    EXPECT_EQ(
        result,
        "There is no update available. \nYou are already using the most recent version of TerrionLink.");
    EXPECT_TRUE(m_launched.empty());
}

TEST_F(UpdateWizardTest, ServerDownShowsTheConnectionError)
{
    // The client is pointed at ClosedPort, so the search ends in the connection error that the
    // status line shows.
    Update::CFtpClient::SetServer("127.0.0.1:" +
                                  std::to_string(TerrionTest::CFtpServerFixture::ClosedPort()));
    wxString status;
    bool started = Run(
        [&](CAutoUpdate& wizard)
        {
            if (!ForwardReady(wizard, "Finish"))
                return false;
            // The status is read once Finish appears, which happens when the search has given up.
            status = wizard.PageSearch()->StatusLine()->Text();
            Click(wizard, wxID_FORWARD);
            return true;
        });
    EXPECT_FALSE(started);
    EXPECT_TRUE(status.EndsWith("(Error 7)")) << status;
}

// Unlike the other tests, the wizard here has a parent frame and shows messages, so the failure
// goes through the prompts with an owner that can be checked.
TEST_F(UpdateWizardTest, TheConnectionFailureMessageBelongsToTheWizard)
{
    Update::CFtpClient::SetServer("127.0.0.1:" +
                                  std::to_string(TerrionTest::CFtpServerFixture::ClosedPort()));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "TerrionLink", wxPoint(0, 0), wxSize(1000, 760));
    frame->Show();
    wxString status;
    {
        // The wizard of a main window, as "Check for updates..." makes it.
        CAutoUpdate wizard(frame, TEST_NEW_PROGRAM_VERSION, m_prompts);
        const bool started = RunWizard(
            wizard,
            [&](CAutoUpdate& shown)
            {
                // The step waits for both Finish and a recorded prompt, so it reads the owner only
                // once the prompt exists.
                if (!ForwardReady(shown, "Finish") || m_prompts.Asked().empty())
                    return false;
                EXPECT_EQ(m_prompts.Asked()[0].owner, &shown);
                status = shown.PageSearch()->StatusLine()->Text();
                Click(shown, wxID_FORWARD);
                return true;
            },
            true);
        EXPECT_FALSE(started);
    }
    // The wizard's scope has already ended, so it is gone before its parent frame is destroyed.
    frame->Destroy();
    ASSERT_EQ(m_prompts.Asked().size(), 1u);
    const auto& asked = m_prompts.Asked()[0];
    EXPECT_EQ(asked.buttons, CUserPrompts::buttonsOk);
    EXPECT_EQ(asked.icon, CUserPrompts::iconError);
    // The message must carry exactly the text of the status line.
    EXPECT_EQ(wxString(asked.text), status);
}

TEST_F(UpdateWizardTest, TruncatedInstallerEndsInTheErrorDisplayAndLeavesNothing)
{
    m_server.AddFile(std::string(kFolder) + "TerrionLink_V_9_1_0_0.exe", 40000);
    // The --lie option makes the server announce 80000 bytes for a file of 40000, so the transfer
    // falls short of its announced size.
    ASSERT_TRUE(m_server.Start({"--lie", "TerrionLink_V_9_1_0_0.exe=80000"}));
    wxString status;
    // These start from the opposite of what is expected, so a step that never runs fails the
    // checks.
    bool progressShown = true;
    bool cancelEnabled = true;
    bool clicked = false;
    bool started = Run(
        [&](CAutoUpdate& wizard)
        {
            if (!clicked && ForwardReady(wizard, "Next >"))
            {
                clicked = true;
                Click(wizard, wxID_FORWARD);
                return false;
            }
            // All three must hold: the download was started, it ended in an error, and Finish is
            // offered.
            if (!clicked || !wizard.PageDownload()->IsFinishedWithError() || !ForwardReady(wizard, "Finish"))
                return false;
            status = wizard.PageDownload()->StatusLine()->Text();
            progressShown = wizard.PageDownload()->Progress()->IsShown();
            cancelEnabled = Button(wizard, wxID_CANCEL)->IsEnabled();
            Screenshot(wizard, "update_wizard_download_error");
            Click(wizard, wxID_FORWARD);
            return true;
        });
    EXPECT_FALSE(started);
    EXPECT_EQ(status, "Unknown error while downloading.");
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(cancelEnabled) << "the error display leaves Finish as the only way on";
    EXPECT_TRUE(m_launched.empty());
    // The partial download must have been removed from the program folder.
    EXPECT_TRUE(std::filesystem::is_empty(m_local.Path()));
}

TEST_F(UpdateWizardTest, FailedLaunchIsReportedAndKeepsTheProgramRunning)
{
    m_server.AddFile(std::string(kFolder) + "TerrionLink_V_9_1_0_0.exe", 5000);
    ASSERT_TRUE(m_server.Start());
    // The fake launcher reports failure, so the download page ends in its error after an otherwise
    // successful download.
    m_bLaunchWorks = false;
    wxString status;
    const bool started = RunToDownloadError([&](CAutoUpdate& wizard)
                                            { status = wizard.PageDownload()->StatusLine()->Text(); });
    EXPECT_FALSE(started);
    EXPECT_EQ(m_launched.size(), 1u);
    EXPECT_TRUE(status.StartsWith("The downloaded installer ")) << status;
    // A failed launch keeps the downloaded installer on disk.
    EXPECT_TRUE(std::filesystem::exists(m_local.Path() / "TerrionLink_V_9_1_0_0.exe"));
}

TEST_F(UpdateWizardTest, CancelDuringTheDownloadEndsWithinTheBound)
{
    // A large file served under --throttle, so the download is still running when the cancel
    // comes.
    m_server.AddFile(std::string(kFolder) + "TerrionLink_V_9_1_0_0.exe", 4 * 1024 * 1024);
    ASSERT_TRUE(m_server.Start({"--throttle", "65536"}));
    bool clicked = false;
    std::chrono::steady_clock::time_point cancelled;
    bool started = Run(
        [&](CAutoUpdate& wizard)
        {
            if (!clicked && ForwardReady(wizard, "Next >"))
            {
                clicked = true;
                Click(wizard, wxID_FORWARD);
                return false;
            }
            // Cancel is clicked only once the progress bar shows some progress, so the transfer is
            // under way.
            if (!clicked || wizard.PageDownload()->Progress()->GetValue() < 1)
                return false;
            Screenshot(wizard, "update_wizard_downloading");
            cancelled = std::chrono::steady_clock::now();
            Click(wizard, wxID_CANCEL);
            return true;
        });
    EXPECT_FALSE(started);
    // Timed from the cancel click to the point after RunWizard has returned.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::milliseconds(3000));
    EXPECT_TRUE(m_launched.empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_local.Path()));
}

// The installer handed to the desktop as the program does it: xdg-open from
// the search path, its exit status awaited.
class CDesktopOpenerTest : public UpdateWizardTest
{
protected:
    CDesktopOpenerTest() { m_bFakeLauncher = false; }

    /// Runs the wizard on to the download; then calls after at every step
    /// until it returns true.
    bool RunPastNext(const std::function<bool(CAutoUpdate&)>& after)
    {
        bool clicked = false;
        return Run(
            [&](CAutoUpdate& wizard)
            {
                // Once Next has been clicked, every later tick goes to after alone.
                if (clicked)
                    return after(wizard);
                if (ForwardReady(wizard, "Next >"))
                {
                    clicked = true;
                    Click(wizard, wxID_FORWARD);
                }
                return false;
            });
    }

    std::filesystem::path Installer() const { return m_local.Path() / "TerrionLink_V_9_1_0_0.exe"; }

    void OfferInstaller()
    {
        m_server.AddFile(std::string(kFolder) + "TerrionLink_V_9_1_0_0.exe", 5000);
        ASSERT_TRUE(m_server.Start());
    }
};

// One row per opener outcome: status is the fake opener's exit status, mode says whether it exists
// or holds, and started is what the wizard must report.
struct SOpenerCase
{
    const char* name;
    int status;
    TerrionTest::CFakeDesktopOpener::NMode mode;
    bool started;
};

class CDesktopOpenerAnswerTest : public CDesktopOpenerTest, public ::testing::WithParamInterface<SOpenerCase>
{
};

TEST_P(CDesktopOpenerAnswerTest, TheWizardEndsStartedOnlyWhenTheDesktopOpenedTheInstaller)
{
    const SOpenerCase& c = GetParam();
    // The opener is made before the wizard runs, so PATH already points at the fake opener when
    // the wizard hands the installer on.
    TerrionTest::CFakeDesktopOpener opener(c.status, c.mode);
    OfferInstaller();
    wxString status;
    bool finishOnly = false;
    const bool started = RunPastNext(
        [&](CAutoUpdate& wizard)
        {
            // In the opened case this never holds; the wizard then ends by itself after a
            // successful start.
            if (!wizard.PageDownload()->IsFinishedWithError())
                return false;
            status = wizard.PageDownload()->StatusLine()->Text();
            // An error must leave Finish as the only enabled way on, with Cancel and Back both
            // disabled.
            finishOnly = ForwardReady(wizard, "Finish") && !Button(wizard, wxID_CANCEL)->IsEnabled() &&
                         !Button(wizard, wxID_BACKWARD)->IsEnabled();
            Screenshot(wizard, std::string("update_wizard_opener_") + c.name);
            Click(wizard, wxID_FORWARD);
            return true;
        });
    EXPECT_EQ(started, c.started);
    // A missing opener never ran, so it recorded nothing; otherwise it was given the installer's
    // path exactly once.
    const std::vector<std::string> given = c.mode == TerrionTest::CFakeDesktopOpener::missing
                                               ? std::vector<std::string>{}
                                               : std::vector<std::string>{Installer().string()};
    EXPECT_EQ(opener.Opened(), given);
    // The installer stays on disk in every case.
    EXPECT_TRUE(std::filesystem::exists(Installer()));
    if (!c.started)
    {
        EXPECT_EQ(status, "The downloaded installer " + Installer().string() + " could not be started.");
        EXPECT_TRUE(finishOnly);
    }
}

// Only exit status 0 with an opener on the path counts as started. Statuses 3 and 1 are treated
// alike as failures, and so is having no xdg-open on the path.
INSTANTIATE_TEST_SUITE_P(
    Opener, CDesktopOpenerAnswerTest,
    ::testing::Values(SOpenerCase{"opened", 0, TerrionTest::CFakeDesktopOpener::exits, true},
                      SOpenerCase{"no_handler", 3, TerrionTest::CFakeDesktopOpener::exits, false},
                      SOpenerCase{"failed", 1, TerrionTest::CFakeDesktopOpener::exits, false},
                      SOpenerCase{"not_on_the_path", 0, TerrionTest::CFakeDesktopOpener::missing, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CDesktopOpenerTest, WhileTheDesktopHasNotAnsweredOnlyCancelIsEnabled)
{
    TerrionTest::CFakeDesktopOpener opener(0, TerrionTest::CFakeDesktopOpener::holds);
    OfferInstaller();
    bool waited = false;
    const bool started = RunPastNext(
        [&](CAutoUpdate& wizard)
        {
            if (waited || !opener.IsHolding())
                return false; // the wizard ends itself once the desktop has answered
            // The checks run once; later ticks just wait for the wizard to end.
            waited = true;
            EXPECT_TRUE(wizard.PageDownload()->IsLaunching());
            EXPECT_FALSE(wizard.PageDownload()->IsFinishedWithError());
            EXPECT_FALSE(Button(wizard, wxID_FORWARD)->IsEnabled());
            EXPECT_FALSE(Button(wizard, wxID_BACKWARD)->IsEnabled());
            EXPECT_TRUE(Button(wizard, wxID_CANCEL)->IsEnabled());
            // Releasing lets the script exit with status 0, after which the wizard ends reporting
            // that the installer started.
            opener.Release();
            return false;
        });
    EXPECT_TRUE(waited);
    EXPECT_TRUE(started);
    EXPECT_EQ(opener.Opened().size(), 1u);
}

TEST_F(CDesktopOpenerTest, CancelBeforeTheDesktopAnsweredKeepsTheProgram)
{
    TerrionTest::CFakeDesktopOpener opener(0, TerrionTest::CFakeDesktopOpener::holds);
    OfferInstaller();
    const bool started = RunPastNext(
        [&](CAutoUpdate& wizard)
        {
            if (!opener.IsHolding())
                return false;
            // Cancel is clicked while the opener still holds, before its exit status is known.
            Click(wizard, wxID_CANCEL);
            return true;
        });
    EXPECT_FALSE(started);
    EXPECT_FALSE(m_wizard->PageDownload()->IsLaunching());
    // The late answer reaches no one.
    opener.Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits up to 10 s for the released script to exit, then checks that its status left the
    // download page without an error.
    while (!opener.HasExited() && std::chrono::steady_clock::now() < deadline)
    {
        wxYield(); // the end of a child arrives through the event loop
        wxMilliSleep(20);
    }
    EXPECT_TRUE(opener.HasExited());
    EXPECT_FALSE(m_wizard->PageDownload()->IsFinishedWithError());
}

TEST_F(UpdateWizardTest, TheRealFailureBoxLeavesTheWizardInFrontOfTheMainWindow)
{
    Update::CFtpClient::SetServer("127.0.0.1:" +
                                  std::to_string(TerrionTest::CFtpServerFixture::ClosedPort()));
    // The main window of the program, which the wizard belongs to.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "TerrionLink", wxPoint(0, 0), wxSize(1000, 760));
    frame->Show();
    // Pumps events so the frame is shown before the wizard opens over it.
    for (int i = 0; i < 10; ++i)
    {
        wxYield();
        wxMilliSleep(10);
    }
    // Real prompts this time, answered by a CBoxAnswerer, whose Owners() the test compares with
    // the wizard's handle.
    CWxUserPrompts prompts;
    TerrionTest::CBoxAnswerer ok(true);
    WXWidget wizardHandle = nullptr;
    bool active = false;
    bool focused = false;
    bool above = false;
    {
        CAutoUpdate wizard(frame, TEST_NEW_PROGRAM_VERSION, prompts);
        const bool started = RunWizard(
            wizard,
            [&](CAutoUpdate& shown)
            {
                // While no box has been answered, the connection failure has not yet been
                // reported.
                if (ok.Owners().empty())
                    return false;
                // The box was answered; the wizard runs on.
                wizardHandle = shown.GetHandle();
                active = TerrionTest::WaitUntilActive(&shown, 3000);
                // Focus counts when the active window's top-level parent is the wizard, so a
                // focused control inside the wizard counts too.
                focused = wxGetActiveWindow() && wxGetTopLevelParent(wxGetActiveWindow()) == &shown;
                above = TerrionTest::IsAboveOnScreen(&shown, frame);
                // Ends the modal loop directly instead of clicking, once the window state has been
                // recorded.
                shown.EndModal(wxID_CANCEL);
                return true;
            },
            true);
        EXPECT_FALSE(started);
    }
    ASSERT_EQ(ok.Owners().size(), 1u);
    // wizardHandle was read while the wizard lived, and is compared here after the wizard's scope
    // has ended.
    EXPECT_EQ(ok.Owners()[0], wizardHandle) << "the message belongs to the wizard";
    EXPECT_TRUE(active);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(above);
    frame->Destroy();
    // A yield lets the frame's deferred destruction happen before the next test starts.
    wxYield();
}

// The status and failure texts at the desktop's usual text size and at a
// 150 % text scale: each shows whole within the page, a long path broken
// where it has no spaces.
class CWrappedTextsTest : public UpdateWizardTest, public ::testing::WithParamInterface<int>
{
protected:
    // The resolution is changed before the wizard is built, so its texts are laid out at the
    // scaled size; for example, 150 gives 96 * 150 / 100 = 144. The old value is kept so it can be
    // restored.
    void SetUp() override
    {
        if (GetParam() != 100)
            m_resolution = TerrionTest::SetTextResolution(96.0 * GetParam() / 100);
        UpdateWizardTest::SetUp();
    }
    void TearDown() override
    {
        UpdateWizardTest::TearDown();
        // Restored only when SetUp changed it, and only after the wizard is gone.
        if (m_resolution > 0)
            TerrionTest::SetTextResolution(m_resolution);
    }

    /// The text's lines each fit the page, all of them lie within it, and
    /// together they are the whole text.
    static void ExpectShownWhole(Update::CWrappedText* text, const wxString& whole)
    {
        EXPECT_EQ(text->Text(), whole);
        ASSERT_TRUE(text->IsShown());
        const wxWindow* page = text->GetParent();
        // The page's client area, starting at 0,0, is where the text's rectangle in page
        // coordinates must lie.
        const wxRect area(page->GetClientSize());
        EXPECT_TRUE(area.Contains(text->GetRect()))
            << "text " << text->GetRect().width << "x" << text->GetRect().height << " at "
            << text->GetRect().x << "," << text->GetRect().y << "; page " << area.width << "x" << area.height;
        const wxString shown = text->GetLabelText();
        int height = 0;
        for (const wxString& line : wxSplit(shown, '\n', '\0'))
        {
            // An empty line still takes a line's height, so its height is measured on the letter
            // X.
            const wxSize extent = text->GetTextExtent(line.empty() ? wxString("X") : line);
            EXPECT_LE(extent.x, text->GetClientSize().x) << "'" << line << "'";
            height += extent.y;
        }
        // The summed heights of all the lines must fit within the control's height.
        EXPECT_GE(text->GetClientSize().y, height) << shown;
        wxString shownLetters = shown;
        wxString wholeLetters = whole;
        // Spaces and line breaks are removed from both texts, because wrapping may replace a space
        // with a break or add breaks inside a word; what remains must match exactly.
        for (wxString* letters : {&shownLetters, &wholeLetters})
        {
            letters->Replace(" ", "");
            letters->Replace("\n", "");
        }
        EXPECT_EQ(shownLetters, wholeLetters);
    }

    std::string Name(const std::string& what) const
    {
        // For example, launch_failed at 150 gives update_wizard_launch_failed_150.
        return "update_wizard_" + what + "_" + std::to_string(GetParam());
    }

    // 0 means SetUp left the resolution as it was.
    double m_resolution = 0;
};

TEST_P(CWrappedTextsTest, AFailedLaunchNamesTheWholePathAndSaysItFailed)
{
    // A program folder whose path alone is wider than the page.
    const std::filesystem::path folder =
        m_local.Path() / "TerrionLink_program_folder_with_a_long_name_and_no_spaces_at_all_0123456789";
    // The folder must exist before the wizard downloads into it.
    std::filesystem::create_directories(folder);
    m_wizard->SetProgramFolder(folder);
    m_server.AddFile(std::string(kFolder) + "TerrionLink_V_9_1_0_0.exe", 5000);
    ASSERT_TRUE(m_server.Start());
    m_bLaunchWorks = false;
    const bool started = RunToDownloadError(
        [&](CAutoUpdate& wizard)
        {
            Screenshot(wizard, Name("launch_failed"));
            ExpectShownWhole(wizard.PageDownload()->StatusLine(),
                             "The downloaded installer " + (folder / "TerrionLink_V_9_1_0_0.exe").string() +
                                 " could not be started.");
        });
    EXPECT_FALSE(started);
}

TEST_P(CWrappedTextsTest, TheConnectionFailureShowsWhole)
{
    Update::CFtpClient::SetServer("127.0.0.1:" +
                                  std::to_string(TerrionTest::CFtpServerFixture::ClosedPort()));
    const bool started = Run(
        [&](CAutoUpdate& wizard)
        {
            if (!ForwardReady(wizard, "Finish"))
                return false;
            Screenshot(wizard, Name("no_connection"));
            Update::CWrappedText* status = wizard.PageSearch()->StatusLine();
            EXPECT_TRUE(status->Text().EndsWith("(Error 7)")) << status->Text();
            ExpectShownWhole(status, status->Text());
            Click(wizard, wxID_FORWARD);
            return true;
        });
    EXPECT_FALSE(started);
}

INSTANTIATE_TEST_SUITE_P(TextScale, CWrappedTextsTest, ::testing::Values(100, 150),
                         [](const auto& info) { return "Percent" + std::to_string(info.param); });

// Runs without the wizard's pages: StartCheckThread alone runs the check, and the frame's handler
// receives the posted event.
TEST(UpdateCheckEvent, TheStartUpCheckPostsTheNewerVersionToItsFrame)
{
    TerrionTest::CFtpServerFixture server;
    server.AddFile("VnUpgrade/TerrionLink/TerrionLink_V_9_2_3_0.exe", 10);
    ASSERT_TRUE(server.Start());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame");
    TerrionTest::CScriptedPrompts prompts;
    CVersion received;
    int events = 0;
    frame->Bind(TEST_NEW_PROGRAM_VERSION,
                [&](wxCommandEvent& event)
                {
                    received = Update::VersionOfEvent(event);
                    ++events;
                });
    {
        CAutoUpdate update(frame, TEST_NEW_PROGRAM_VERSION, prompts);
        ASSERT_TRUE(update.StartCheckThread(Update::kNewProgramVersionMessage));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Events posted by the check are handled only when pending events are processed, which
        // this loop does every 20 ms for up to 10 s.
        while (events == 0 && std::chrono::steady_clock::now() < deadline)
        {
            wxTheApp->ProcessPendingEvents();
            wxMilliSleep(20);
        }
    }
    // The updater was destroyed at the end of its block; exactly one event must have arrived,
    // carrying the newest version on the server.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(received, CVersion(9, 2, 3, 0));
    frame->Destroy();
}

} // namespace
