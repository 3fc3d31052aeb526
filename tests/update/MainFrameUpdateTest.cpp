// The update services in the running program: the start-up check and the
// firmware receiver feed the "New Version available!" menu, closing stops a
// hung check within its bound, and "Check for updates..." downloads an
// installer and hands it to the desktop's opener: the program closes when the
// opener started it and stays open, saying so, when it did not.

#include "app/shell/MainFrame.h"
#include "app/shell/TerrionLinkApp.h"
#include "tests/app/AppTestSupport.h"
#include "tests/update/FakeDesktopOpener.h"
#include "tests/update/FtpServerFixture.h"
#include "update/wizard/AutoUpdate.h"
#include "update/wizard/PageDownload.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A fixture that leaves CAppTest's setup to StartFrame, so each test can configure and start the
// FTP server before the frame's start-up check runs.
class MainFrameUpdateTest : public TerrionTest::CAppTest
{
protected:
    void SetUp() override {}

    /// The frame comes up after the server, as the program would find it.
    void StartFrame() { CAppTest::SetUp(); }

    // Pumps events every 10 ms until done holds or the given seconds have passed; the result says
    // which, so a test can assert on it.
    bool PumpUntil(const std::function<bool()>& done, int seconds = 15)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Pump();
            wxMilliSleep(10);
        }
        return true;
    }

    TerrionTest::CFtpServerFixture m_server;
};

TEST_F(MainFrameUpdateTest, StartUpCheckAndFirmwareReportBuildTheVersionMenu)
{
    m_server.AddFile("VnUpgrade/TerrionLink/TerrionLink_V_9_0_1_0.exe", 10);
    ASSERT_TRUE(m_server.Start());
    StartFrame();
    // The check's result shows on the frame only once events are pumped.
    ASSERT_TRUE(PumpUntil([&] { return !Frame().NewerProgramVersion().IsZero(); }));
    EXPECT_EQ(Frame().NewerProgramVersion(), CVersion(9, 0, 1, 0));
    ASSERT_NE(Frame().VersionMenu(), nullptr);
    EXPECT_EQ(Frame().VersionMenu()->FindItemByPosition(0)->GetItemLabel(),
              "Update TerrionLink to Version 9.0.1");

    // A second source feeds the same menu. After the receiver's report, the menu holds the program
    // entry at position 0 and the firmware entry at position 1.
    Frame().UpdateReceiver()->PostVersion(0x411, CVersion(1, 2, 3, 4));
    Pump();
    EXPECT_EQ(Frame().NewerFirmwareVersion(), CVersion(1, 2, 3, 4));
    ASSERT_EQ(Frame().VersionMenu()->GetMenuItemCount(), 2u);
    EXPECT_EQ(Frame().VersionMenu()->FindItemByPosition(1)->GetItemLabel(),
              "Update Terrion to version 1.2.3");
}

TEST_F(MainFrameUpdateTest, ClosingStopsAHungCheckWithinTheBound)
{
    // A listening socket that never accepts. The connection lands in the backlog, and the FTP
    // client waits for a greeting that never comes, which makes the check hang.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // The port was left to the system at bind time; getsockname read back which one it chose, and
    // the client is pointed there.
    Update::CFtpClient::SetServer("127.0.0.1:" + std::to_string(ntohs(address.sin_port)));

    StartFrame();
    EXPECT_TRUE(Frame().IsUpdateCheckRunning());
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Frame().Close());
    // Close must return well within 3 s, even though the server never answers.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_FALSE(Frame().IsUpdateCheckRunning());
    ::close(listener);
}

// The name becomes the instance's test-name suffix.
struct SOpenerAnswer
{
    const char* name;
    int status;  ///< the desktop opener's exit status
    bool closes; ///< the program makes way for the installer
};

class CheckForUpdatesTest : public MainFrameUpdateTest, public ::testing::WithParamInterface<SOpenerAnswer>
{
};

TEST_P(CheckForUpdatesTest, DownloadsAndClosesOnlyWhenTheDesktopStartedTheInstaller)
{
    const SOpenerAnswer& answer = GetParam();
    TerrionTest::CFakeDesktopOpener opener(answer.status);
    m_server.AddFile("VnUpgrade/TerrionLink/TerrionLink_V_9_0_1_0.exe", 70000);
    ASSERT_TRUE(m_server.Start());
    StartFrame();
    const std::filesystem::path installer =
        std::filesystem::path(TerrionTest::ProgramFolder()) / "TerrionLink_V_9_0_1_0.exe";
    std::filesystem::remove(installer);

    // The wizard runs modally inside the command: a timer clicks it through,
    // and clicks Finish when the page shows an error.
    wxTimer timer;
    bool clicked = false;
    wxString status;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   // Looks for the modal update wizard among the top-level windows, skipping other
                   // windows and a wizard that is not yet modal.
                   for (wxWindow* window : wxTopLevelWindows)
                   {
                       auto* wizard = dynamic_cast<Update::CAutoUpdate*>(window);
                       if (wizard == nullptr || !wizard->IsModal())
                           continue;
                       auto* next = wxDynamicCast(wizard->FindWindow(wxID_FORWARD), wxButton);
                       const bool error = wizard->PageDownload()->IsFinishedWithError();
                       // Forward is clicked once to start the download. After that it is clicked
                       // again only when the download page reports an error, which lets the test
                       // read the status line before Finish ends the wizard.
                       if (!next->IsEnabled() || (clicked && !error))
                           continue;
                       if (error)
                           status = wizard->PageDownload()->StatusLine()->Text();
                       clicked = true;
                       wxCommandEvent event(wxEVT_BUTTON, wxID_FORWARD);
                       event.SetEventObject(next);
                       next->GetEventHandler()->ProcessEvent(event);
                   }
               });
    timer.Start(50);
    // Runs the command to its end; the wizard's modal loop runs inside it, driven by the timer.
    Command(2065);
    timer.Stop();
    EXPECT_TRUE(clicked);
    // Exactly one opening, of the full-sized file in the program folder, shows that the opener was
    // given the finished installer.
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{installer.string()});
    EXPECT_EQ(std::filesystem::file_size(installer), 70000u);
    EXPECT_TRUE(Shell().documents.empty()) << "the installer goes to the desktop's opener";
    // A frame that closes is queued for delayed deletion, so its membership in wxPendingDelete
    // tells whether the program made way for the installer.
    EXPECT_EQ(wxPendingDelete.Member(m_frame), answer.closes);
    if (!answer.closes)
    {
        EXPECT_EQ(status, "The downloaded installer " + installer.string() + " could not be started.");
    }
    std::filesystem::remove(installer);
}

INSTANTIATE_TEST_SUITE_P(Opener, CheckForUpdatesTest,
                         ::testing::Values(SOpenerAnswer{"Started", 0, true},
                                           SOpenerAnswer{"NoHandler", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
