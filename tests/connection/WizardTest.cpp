// The connection wizard against the simulated Terrion: its pages, its stored
// choices, the search on the worker thread and a cancel while it runs.

#include "app/connection/wx/DevFoundPage.h"
#include "app/connection/wx/DevSelectPage.h"
#include "app/connection/wx/DeviceInfoPanel.h"
#include "app/connection/wx/PortSelectPage.h"
#include "app/connection/wx/RemoteLoginDlg.h"
#include "app/connection/wx/TerrionConnection.h"
#include "app/connection/wx/WelcomePage.h"
#include "device/DeviceThread.h"
#include "platform/MemorySettingsStore.h"
#include "platform/wx/WxUserPrompts.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "streams/Rs232Stream.h"
#include "tests/connection/ConnectionTestSupport.h"
#include "tests/simulator/TerrionSimulator.h"
#include "tests/support/FailingFileSystemCalls.h"
#include "tests/support/NativeWindows.h"
#include "tests/support/PtyPair.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

namespace
{

using namespace ConnectionTest;
namespace Ids = Resources::Ids;
using Msg = CUserPrompts;

// The settings group that all of the wizard's stored choices are read from and written to.
const std::wstring kGroup = L"ConnWizard";

/// Stores a serial search on one port, as a user's last choices would.
void StorePort(Platform::CMemorySettingsStore& store, int port)
{
    // The port number, the serial interface, and both check boxes (scan and stop scan) cleared.
    // The second test shows the effect: the COM edit is enabled, scan is unchecked and stop scan
    // is disabled.
    store.WriteNumber(kGroup, L"ComPort", static_cast<std::uint32_t>(port));
    store.WriteNumber(kGroup, L"CommPort", 1);
    store.WriteNumber(kGroup, L"Scan", 0);
    store.WriteNumber(kGroup, L"Stop Scan", 0);
}

// Stands in for the firmware check that Connect starts after a device is found, and only counts
// the calls to Start. It holds a reference, so the caller's counter must outlive it.
class CCountingFirmwareCheck : public CConnectionFirmwareCheck
{
public:
    explicit CCountingFirmwareCheck(int& starts) : m_starts(starts) {}
    void Start(Device::CVnDevice&, int, int) override { ++m_starts; }

private:
    int& m_starts;
};

// With an empty store the wizard opens on the port page, with Serial chosen and both scan boxes
// checked. Cancelling there makes Connect fail but still writes the wizard's settings.
TEST(ConnectionWizard, AFirstRunOffersASerialScanAndStoresTheTerrion)
{
    Platform::CMemorySettingsStore store;
    CScriptedPrompts messages;
    CTerrionConnection connection(messages);
    connection.SetSettingsStore(&store);
    CWizardDriver driver;
    bool checked = false;
    driver.onPage = [&](CDevSelectSheet& sheet)
    {
        CPortSelectPage* page = sheet.GetPortPage();
        EXPECT_EQ(sheet.GetCurrentPage(), page);
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(page->GetInterfaceList()->GetStringSelection(), wxString(L"Serial"));
        EXPECT_TRUE(page->GetScanBox()->GetValue());
        EXPECT_TRUE(page->GetStopBox()->GetValue());
        EXPECT_FALSE(page->GetComEdit()->IsEnabled());
        EXPECT_FALSE(page->GetIpEdit()->IsEnabled());
        EXPECT_FALSE(sheet.IsButtonEnabled(wxID_BACKWARD));
        EXPECT_TRUE(sheet.IsButtonEnabled(wxID_FORWARD));
        SaveScreenshot(&sheet, "wizard_port_page");
        checked = true;
        // Cancel is posted with CallAfter so it runs inside the wizard's modal loop after onPage
        // returns. Returning true tells the driver not to press Next itself.
        wxTheApp->CallAfter([&sheet] { sheet.PressButton(wxID_CANCEL); });
        return true;
    };
    EXPECT_FALSE(connection.Connect(false));
    EXPECT_TRUE(checked);
    EXPECT_EQ(connection.GetDevice(), nullptr);
    // Cancelled, the wizard still keeps its settings, now for the Terrion.
    std::uint32_t value = 99;
    ASSERT_TRUE(store.ReadNumber(kGroup, L"Express", value));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(store.ReadNumber(kGroup, L"DeviceType", value));
    EXPECT_EQ(value, 7u);
}

// The simulator answers on COM231, and the stored choices must come back on the port page.
// Returning false lets the driver press Next through to the search. Connect then holds the found
// Terrion, starts one firmware check and asks nothing.
TEST(ConnectionWizard, StoredChoicesComeBackAndTheFoundTerrionIsHeld)
{
    constexpr int kPort = 231;
    TerrionTest::CTerrionSimulator sim;
    sim.Map(kPort);
    Platform::CMemorySettingsStore store;
    StorePort(store, kPort);
    CScriptedPrompts messages;
    CTerrionConnection connection(messages);
    connection.SetSettingsStore(&store);
    int checkStarts = 0;
    // Every firmware check the connection creates counts into checkStarts; exactly one start is
    // expected.
    connection.SetFirmwareCheckFactory([&](wxWindow*)
                                       { return std::make_unique<CCountingFirmwareCheck>(checkStarts); });
    CWizardDriver driver;
    driver.onPage = [&](CDevSelectSheet& sheet)
    {
        // onPage runs for every page shown, but only the port page has the stored choices to
        // check.
        if (sheet.GetCurrentPage() == sheet.GetPortPage())
        {
            EXPECT_EQ(sheet.GetPortPage()->GetComEdit()->GetValue(), wxString(L"231"));
            EXPECT_FALSE(sheet.GetPortPage()->GetScanBox()->GetValue());
            EXPECT_TRUE(sheet.GetPortPage()->GetComEdit()->IsEnabled());
            EXPECT_FALSE(sheet.GetPortPage()->GetStopBox()->IsEnabled());
        }
        return false;
    };
    driver.onSearchEnded = [&](CDevSelectSheet& sheet)
    {
        CDevFoundPage* page = sheet.GetFoundPage();
        EXPECT_EQ(page->GetFoundCount(), 1u);
        // The list entry is the serial number followed by the port text that PortText makes, "@
        // COM231".
        EXPECT_EQ(page->GetFoundList()->GetString(0), wxString(L"Serial number: TN12-345-6789    @ COM231"));
        EXPECT_EQ(page->GetStatusEdit()->GetValue(), wxString(L"Finished device search, found device(s):"));
        // The information in two columns: every value starts at one x, right of the widest label.
        CDeviceInfoPanel* info = page->GetInfoPanel();
        ASSERT_EQ(info->GetRowCount(), 5u);
        EXPECT_EQ(info->FindValue(wxS("Serial number:")), wxS("TN12-345-6789"));
        EXPECT_EQ(info->FindValue(wxS("Device type:")), wxS("Terrion"));
        // Row 0 gives the x that every label and every value must share.
        const int labelX = info->GetLabel(0)->GetScreenPosition().x;
        const int valueX = info->GetValue(0)->GetScreenPosition().x;
        int labelsEnd = 0;
        int previousY = -1;
        // Each row must share the column x values and sit below the previous row. labelsEnd tracks
        // the right edge of the widest label, which every value must clear.
        for (std::size_t row = 0; row < info->GetRowCount(); ++row)
        {
            const wxRect label = info->GetLabel(row)->GetScreenRect();
            const wxRect value = info->GetValue(row)->GetScreenRect();
            EXPECT_EQ(label.x, labelX) << row;
            EXPECT_EQ(value.x, valueX) << row;
            EXPECT_GT(label.y, previousY) << row;
            EXPECT_FALSE(info->GetValue(row)->GetLabelText().empty()) << row;
            previousY = label.y;
            labelsEnd = std::max(labelsEnd, label.GetRight());
        }
        EXPECT_GT(valueX, labelsEnd);
        EXPECT_TRUE(sheet.IsButtonEnabled(wxID_BACKWARD));
        SaveScreenshot(&sheet, "wizard_search_page");
    };
    // Found and held: the device is a Terrion, the choices are kept, and Scan stays 0 as stored.
    ASSERT_TRUE(connection.Connect(false));
    ASSERT_NE(connection.GetDevice(), nullptr);
    EXPECT_EQ(connection.GetDevice()->GetType(), Device::typeTerrion);
    EXPECT_EQ(checkStarts, 1);
    EXPECT_TRUE(messages.Texts().empty());
    std::uint32_t value = 0;
    ASSERT_TRUE(store.ReadNumber(kGroup, L"ComPort", value));
    EXPECT_EQ(value, static_cast<std::uint32_t>(kPort));
    ASSERT_TRUE(store.ReadNumber(kGroup, L"Scan", value));
    EXPECT_EQ(value, 0u);

    // Held and answering: no wizard, but a fresh identification.
    const int pages = driver.PagesShown();
    // The received log is cleared first, so the "@ID@" looked for below can only come from this
    // second Connect.
    sim.ClearReceived();
    EXPECT_TRUE(connection.Connect(false));
    EXPECT_EQ(driver.PagesShown(), pages);
    EXPECT_NE(sim.ReceivedText().find("@ID@"), std::string::npos);
    // Disconnect also drops the firmware check.
    connection.Disconnect();
    EXPECT_FALSE(connection.HasFirmwareCheck());
}

TEST(ConnectionWizard, ASearchThatFindsNothingAsksToRetry)
{
    // Retry is queued before Cancel, so the first no-device question restarts the search and the
    // second ends the wizard.
    constexpr int kPort = 251; // maps to no device at all
    Platform::CMemorySettingsStore store;
    StorePort(store, kPort);
    CScriptedPrompts messages;
    CTerrionConnection connection(messages);
    connection.SetSettingsStore(&store);
    messages.Answer(Msg::answerRetry);
    messages.Answer(Msg::answerCancel);
    CWizardDriver driver;
    const wxWindow* wizard = nullptr;
    driver.onPage = [&](CDevSelectSheet& sheet)
    {
        // Remembers the wizard so the question owners can be compared with it afterwards.
        wizard = &sheet;
        return false;
    };
    driver.onSearchEnded = [&](CDevSelectSheet& sheet)
    {
        EXPECT_EQ(sheet.GetFoundPage()->GetStatusEdit()->GetValue(),
                  wxString(L"Finished device search, no device found."));
        EXPECT_TRUE(sheet.IsButtonEnabled(wxID_BACKWARD));
        EXPECT_FALSE(sheet.IsButtonEnabled(wxID_FORWARD));
    };
    EXPECT_FALSE(connection.Connect(false));
    EXPECT_EQ(messages.Count(Ids::kNoDeviceRetry), 2);
    EXPECT_EQ(driver.SearchesEnded(), 1);
    // Both questions belong to the wizard that asks them.
    ASSERT_NE(wizard, nullptr);
    // Every question asked must be owned by the wizard and offer Retry and Cancel with a question
    // icon.
    for (const auto& asked : messages.Asked())
    {
        EXPECT_EQ(asked.owner, wizard);
        EXPECT_EQ(asked.buttons, Msg::buttonsRetryCancel);
        EXPECT_EQ(asked.icon, Msg::iconQuestion);
    }
}

// A port the search could not open for a reason the user can mend is named
// with the reason when the search ends: in the status and in the question
// whether to search again, instead of only "No device found".
TEST(ConnectionWizard, ASearchThatFindsOnlyARefusedPortSaysWhy)
{
    constexpr int kPort = 253;
    TerrionTest::CPtyPair pty;
    // The port text names both the COM number and the pty slave path it is mapped to.
    pty.Map(kPort);
    const std::wstring port = L"COM253 (" + wxString(pty.SlavePath()).ToStdWstring() + L")";
    struct SCase
    {
        const char* what;
        bool held;     ///< another program holds the port
        int openError; ///< the open call fails with it
        std::wstring line;
    } cases[] = {
        {"in use", true, 0, port + L": the port is in use by another program."},
        {"no permission", false, EACCES,
         port + L": no permission to open the port. The user must be in the group \"dialout\", then log in "
                L"again."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<StreamIO::CRs232Stream> holder;
        // A second open of the port stands in for another program holding it.
        if (c.held)
            holder = std::make_unique<StreamIO::CRs232Stream>(kPort, StreamIO::ofRead | StreamIO::ofWrite);
        std::optional<TerrionTest::CFailingFileSystemCalls> failing;
        // While the optional holds the failure object, open fails with this errno. It is destroyed
        // at the end of each pass.
        if (c.openError != 0)
            failing.emplace(TerrionTest::CFailingFileSystemCalls::SFailures{.open = c.openError});
        Platform::CMemorySettingsStore store;
        StorePort(store, kPort);
        CScriptedPrompts messages;
        CTerrionConnection connection(messages);
        connection.SetSettingsStore(&store);
        // A second search names the port once again, not twice.
        messages.Answer(Msg::answerRetry);
        messages.Answer(Msg::answerCancel);
        CWizardDriver driver;
        wxString status;
        driver.onSearchEnded = [&](CDevSelectSheet& sheet)
        {
            status = sheet.GetFoundPage()->GetStatusEdit()->GetValue();
            SaveScreenshot(&sheet, std::string("wizard_refused_port_") + (c.held ? "in_use" : "permission"));
        };
        EXPECT_FALSE(connection.Connect(false));
        // The reason line follows "no device found." in the status of the found page.
        EXPECT_EQ(status.ToStdWstring(), L"Finished device search, no device found.\r\n" + c.line);
        // The plain no-device question is never asked. Both questions carry the reason line,
        // exactly once each, even after a retry.
        EXPECT_EQ(messages.Count(Ids::kNoDeviceRetry), 0);
        const std::wstring question = L"No device found.\r\n" + c.line +
                                      L"\r\nPlease make sure the device is switched on and connected to your "
                                      L"PC.\r\nRetry?";
        EXPECT_EQ(messages.Texts(), (std::vector<std::wstring>{question, question}));
        for (const auto& asked : messages.Asked())
        {
            EXPECT_EQ(asked.buttons, Msg::buttonsRetryCancel);
            EXPECT_EQ(asked.icon, Msg::iconQuestion);
        }
    }
}

// Uses the real wx prompts and a shown main frame. A message box answerer clicks Cancel on the
// retry question. The wizard's handle and transient parent are taken on its first page, then
// checked once the search has ended.
TEST(ConnectionWizard, TheRealRetryQuestionLeavesTheWizardInFrontOfTheMainWindow)
{
    constexpr int kPort = 252; // maps to no device at all
    Platform::CMemorySettingsStore store;
    StorePort(store, kPort);
    // The main window of the program, which the wizard belongs to.
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("TerrionLink"), wxPoint(0, 0), wxSize(1000, 760));
    frame->Show();
    RunLoopFor(100);
    CWxUserPrompts prompts;
    CTerrionConnection connection(prompts);
    connection.SetSettingsStore(&store);
    // Init gives the connection the frame as its parent window, so the wizard can be made
    // transient for it.
    connection.Init(frame, 0, 0);
    TerrionTest::CBoxAnswerer cancel(false);
    CWizardDriver driver;
    WXWidget wizard = nullptr;
    WXWidget wizardTransientFor = nullptr;
    bool active = false;
    bool focused = false;
    bool above = false;
    driver.onPage = [&](CDevSelectSheet& sheet)
    {
        wizard = sheet.GetHandle();
        wizardTransientFor = TerrionTest::TransientParentOf(&sheet);
        return false;
    };
    driver.onSearchEnded = [&](CDevSelectSheet& sheet)
    {
        // The question was answered with Cancel; the wizard runs on.
        active = TerrionTest::WaitUntilActive(&sheet, 3000);
        focused = wxGetActiveWindow() && wxGetTopLevelParent(wxGetActiveWindow()) == &sheet;
        above = TerrionTest::IsAboveOnScreen(&sheet, frame);
        SaveScreenshot(frame, "wizard_after_retry_cancel");
    };
    EXPECT_FALSE(connection.Connect(false));
    ASSERT_EQ(cancel.Owners().size(), 1u);
    EXPECT_EQ(cancel.Owners()[0], wizard) << "the question belongs to the wizard";
    EXPECT_EQ(wizardTransientFor, frame->GetHandle()) << "the wizard is kept above the main window";
    EXPECT_TRUE(active);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(above);
    // Destroy is deferred; the short loop lets it finish before the test ends.
    frame->Destroy();
    RunLoopFor(50);
}

// The simulated instrument is silent, so the worker sits in its time-out when Cancel is pressed.
// Connect must then return within kDeviceSearchAbortWaitMs of the press, and no prompt may be
// shown.
TEST(ConnectionWizard, CancelDuringASearchReturnsWithinItsBound)
{
    constexpr int kPort = 232;
    TerrionTest::CTerrionSimulator sim;
    sim.SetFault(TerrionTest::sfSilent);
    sim.Map(kPort);
    Platform::CMemorySettingsStore store;
    StorePort(store, kPort);
    CScriptedPrompts messages;
    CTerrionConnection connection(messages);
    connection.SetSettingsStore(&store);
    CWizardDriver driver;
    std::chrono::steady_clock::time_point pressed;
    bool searching = false;
    driver.onSearchPage = [&](CDevSelectSheet& sheet)
    {
        // Runs from the wizard's loop once the search page is up: both navigation buttons must be
        // disabled while searching.
        wxTheApp->CallAfter(
            [&]
            {
                searching = sheet.GetFoundPage()->IsSearching();
                EXPECT_FALSE(sheet.IsButtonEnabled(wxID_BACKWARD));
                EXPECT_FALSE(sheet.IsButtonEnabled(wxID_FORWARD));
                // Let the worker get into the silent instrument's time-out.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // The time-stamp is taken right before the press, so the wait measured covers only
                // the cancel.
                pressed = std::chrono::steady_clock::now();
                sheet.PressButton(wxID_CANCEL);
            });
    };
    EXPECT_FALSE(connection.Connect(false));
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
    EXPECT_TRUE(searching);
    EXPECT_LT(waited.count(), Device::kDeviceSearchAbortWaitMs);
    EXPECT_TRUE(messages.Texts().empty()); // no late report reached a page
    // Drains the remaining events before the connection and simulator go out of scope.
    RunLoopFor(100);
}

// PortText drops the "\\.\" prefix and the IP port suffix ":3728", keeps "COM7:" as given, and
// returns nothing for a path that is neither COM nor IP.
TEST(ConnectionWizard, PortTextsOfTheFoundList)
{
    EXPECT_EQ(CDevFoundPage::PortText(L"\\\\.\\COM5"), L"@ COM5");
    EXPECT_EQ(CDevFoundPage::PortText(L"IP:10.0.0.2:3728"), L"@ IP:10.0.0.2");
    EXPECT_EQ(CDevFoundPage::PortText(L"COM7:"), L"@ COM7:");
    EXPECT_EQ(CDevFoundPage::PortText(L"/dev/ttyUSB0"), L"");
}

// The sheet is built directly with zeros for its last two numbers. It shows the welcome page, then
// the type page with 12 types, then goes Back to welcome and Cancels. In all it holds 4 pages.
TEST(ConnectionWizard, StartModeZeroShowsWelcomeAndTypePages)
{
    CScriptedPrompts messages;
    CWizardDriver driver;
    std::vector<wxWizardPage*> shown;
    driver.onPage = [&](CDevSelectSheet& sheet)
    {
        shown.push_back(sheet.GetCurrentPage());
        if (shown.size() == 2)
        {
            CDevSelectPage* page = sheet.GetTypePage();
            EXPECT_EQ(page->GetTypeList()->GetCount(), 12u);
            EXPECT_EQ(page->GetTypeList()->GetSelection(), 7);
            EXPECT_TRUE(sheet.IsButtonEnabled(wxID_BACKWARD));
            wxTheApp->CallAfter([&sheet] { sheet.PressButton(wxID_BACKWARD); });
            return true;
        }
        if (shown.size() == 3)
        {
            wxTheApp->CallAfter([&sheet] { sheet.PressButton(wxID_CANCEL); });
            return true;
        }
        return false; // welcome: Next
    };
    CDevSelectSheet sheet(Ids::kConnWizardCaption, nullptr, 0, 0, messages);
    // Set before DoModal, so the type page opens with this type selected (index 7).
    sheet.Settings().deviceType = Device::typeTerrion;
    EXPECT_EQ(sheet.DoModal(), CDevSelectSheet::kWizardCancel);
    EXPECT_EQ(sheet.GetPageCount(), 4);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], sheet.GetWelcomePage());
    EXPECT_EQ(shown[1], sheet.GetTypePage());
    EXPECT_EQ(shown[2], sheet.GetWelcomePage());
}

/// An instrument that refuses the first login.
class CLoginDevice : public Device::CVnDevice
{
public:
    // A device whose RemoteLogin records every user/password pair and fails only the first
    // attempt.
    CLoginDevice() : CVnDevice(Device::typeTerrion, L"Terrion", Device::portSerial, 10) {}
    std::unique_ptr<CVnDevice> CreateInstance() const override { return std::make_unique<CLoginDevice>(); }
    bool Identify(Device::SDeviceInfo&) override { return true; }
    std::wstring GetInfoText() override { return {}; }
    std::wstring GetSerialNumber() const override { return {}; }
    bool GetContents(Device::CContents&) override { return false; }
    bool RemoteLogin(Device::SLoginInfo& info) override
    {
        attempts.push_back(info.user + L"/" + info.password);
        // Fails the first call and succeeds on every later one.
        return attempts.size() > 1;
    }
    std::vector<std::wstring> attempts;
};

// The first OK fails and its login-failed question is answered with Retry, which keeps the dialog
// open with the values typed. The second OK succeeds and closes the dialog with wxID_OK.
TEST(RemoteLoginDialog, AFailedLoginOffersRetryWithTheValuesKept)
{
    CScriptedPrompts messages;
    messages.Answer(Msg::answerRetry);
    CLoginDevice device;
    CRemoteLoginDlg dialog(nullptr, &device, messages);
    const auto pressOk = [&dialog]
    {
        // The click is sent straight to the dialog's handler, so each press, including its
        // question, finishes before the next line runs.
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        click.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.GetEventHandler()->ProcessEvent(click);
    };
    wxTheApp->CallAfter(
        [&]
        {
            dialog.GetUserEdit()->SetValue(wxS("admin"));
            dialog.GetPasswordEdit()->SetValue(wxS("secret"));
            pressOk();
            // After the failed login the user name is still there.
            EXPECT_EQ(dialog.GetUserEdit()->GetValue(), wxString(wxS("admin")));
            pressOk();
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(device.attempts, (std::vector<std::wstring>{L"admin/secret", L"admin/secret"}));
    EXPECT_EQ(messages.Count(Ids::kLoginFailed), 1);

    // With no device the dialog returns wxID_CANCEL without any button being pressed.
    CRemoteLoginDlg without(nullptr, nullptr, messages);
    EXPECT_EQ(without.ShowModal(), wxID_CANCEL);
}

} // namespace
