// The main frame's device commands end to end: the simulated Terrion on a
// pseudo-terminal, the wizard driven through its observer, message boxes and
// the settings dialog answered by the tests.

#include "app/connection/wx/DeviceCommands.h"
#include "app/connection/wx/ContactSpacingDlg.h"
#include "app/connection/wx/ProgressRepaint.h"
#include "data/TerrionDoc.h"
#include "platform/MemorySettingsStore.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "tests/connection/ConnectionTestSupport.h"
#include "tests/simulator/TerrionSimulator.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace
{

using namespace ConnectionTest;
using namespace TerrionTest;
namespace Ids = Resources::Ids;
using Msg = CUserPrompts;
using Clock = std::chrono::steady_clock;

/// The progress dialog stand-in: a frame with a gauge, repainted on every
/// step as the download runs; it keeps the positions and a snapshot of the
/// gauge's pixels at the first and the last step.
class CGaugeProgress : public CDownloadProgress
{
public:
    // The frame is a top-level tool window kept on top, so the screen snapshots taken of the gauge
    // show the gauge and not a window of another test. The gauge's range of 1000 is the end
    // position that the download test expects the bar to reach.
    CGaugeProgress()
    {
        // Away from where the dialogs of other tests open.
        m_pFrame = new wxFrame(nullptr, wxID_ANY, wxS("Progress"), wxPoint(260, 380), wxSize(360, 80),
                               wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP);
        auto* panel = new wxPanel(m_pFrame);
        m_pGauge = new wxGauge(panel, wxID_ANY, 1000, wxPoint(10, 10), wxSize(330, 24));
    }
    // Destroy lets wxWidgets delete the frame, and the panel and gauge go with it as its children.
    ~CGaugeProgress() override { m_pFrame->Destroy(); }

    // Each call is recorded so that tests can check the sequence. One download that showed and
    // then hid the bar leaves {true, false}. The frame is repainted at once because the command is
    // still holding the main loop.
    void ShowProgress(bool show) override
    {
        shows.push_back(show);
        m_pFrame->Show(show);
        if (show)
            m_pFrame->Raise();
        CProgressRepaint::Now(m_pFrame);
    }
    // The position is recorded even while the frame is hidden. Snapshots are taken only while it
    // is shown, since a capture of a hidden frame would show whatever lies beneath it.
    void SetProgressPos(int position) override
    {
        positions.push_back(position);
        m_pGauge->SetValue(position);
        CProgressRepaint::Now(m_pFrame);
        if (!m_pFrame->IsShown())
            return;
        wxImage shot = Snapshot();
        // first stays unset (IsOk false) until the first shown step and is then kept; last is
        // replaced at every step, so it ends as the final shown step.
        if (!first.IsOk())
            first = shot;
        last = shot;
    }

    /// What the X server shows where the gauge is.
    wxImage Snapshot() const { return ScreenImage(m_pGauge->GetScreenRect()); }

    // These are public so that tests read and reset them directly; the halfway-failure test clears
    // positions before its second command.
    std::vector<int> positions;
    std::vector<bool> shows;
    wxImage first;
    wxImage last;

private:
    // Both are owned by the window tree (gauge in panel in frame), not by this object.
    wxFrame* m_pFrame;
    wxGauge* m_pGauge;
};

// Counts pixels whose RGB triple differs, reading wxImage's three bytes per pixel. It returns -1
// when a snapshot is missing or the sizes differ. So a download whose frame was never shown gives
// -1, and the "greater than 50" check fails rather than passing on no evidence.
int DifferingPixels(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return -1;
    int differing = 0;
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        if (pa[3 * i] != pb[3 * i] || pa[3 * i + 1] != pb[3 * i + 1] || pa[3 * i + 2] != pb[3 * i + 2])
            ++differing;
    return differing;
}

// Object ids 3, 7 and 255 hold two, two and one readings. The tests expect the series in this
// order, and after an add they expect the same ids again at indices 3 to 5.
CTerrionScenario ThreeSeries()
{
    CTerrionScenario scenario;
    scenario.SetSettings(STerrionSettings{})
        .AddSeries(3, {{50, false, 1, 0x10}, {125, true, 2, 0x22}})
        .AddSeries(7, {{2047, false, 6, 0x10}, {12, false, 0, 0x10}})
        .AddSeries(255, {{1, true, 5, 0xFE}});
    return scenario;
}

// commands holds the document, progress, prompts and connection by reference. All of these are
// declared above it, so they are built before it and destroyed after it.
class DeviceCommands : public ::testing::Test
{
protected:
    // The same number is mapped by the simulator and written as ComPort in the store, so the
    // connection looks where the simulator listens.
    static constexpr int kPort = 241;

    // ThreeSeries is the default; EmptyInstrument passes an empty scenario through this parameter.
    explicit DeviceCommands(const CTerrionScenario& scenario = ThreeSeries())
        : sim(scenario), connection(messages), commands(nullptr, document, progress, messages, connection)
    {
        sim.Map(kPort);
        // The values are written before the store is handed to the connection, so the connection
        // reads them from the start.
        store.WriteNumber(L"ConnWizard", L"ComPort", kPort);
        store.WriteNumber(L"ConnWizard", L"CommPort", 1);
        store.WriteNumber(L"ConnWizard", L"Scan", 0);
        connection.SetSettingsStore(&store);
        // Tests compare this count with how often a command changed the project or the connection,
        // for example one after the first download.
        commands.SetTitleUpdate([this] { ++titleUpdates; });
        RunLoopFor(50); // windows of earlier tests go
    }
    ~DeviceCommands() override { connection.Disconnect(); } // before the simulator goes

    /// Runs fn once the settings dialog is up.
    void WithSettingsDialog(std::function<void(CContactSpacingDlg&)> fn)
    {
        // CallAfter queues the lambda, so it runs once the modal dialog's own loop processes
        // events, after the command has opened the dialog. If no modal settings dialog is among
        // the top-level windows, the test records a failure.
        wxTheApp->CallAfter(
            [fn]
            {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<CContactSpacingDlg*>(window); dialog && dialog->IsModal())
                    {
                        fn(*dialog);
                        return;
                    }
                ADD_FAILURE() << "no settings dialog";
            });
    }

    CTerrionSimulator sim;
    Platform::CMemorySettingsStore store;
    CScriptedPrompts messages;
    CTerrionConnection connection;
    CTerrionDoc document;
    CGaugeProgress progress;
    CDeviceCommands commands;
    CWizardDriver wizard;
    int titleUpdates = 0;
};

TEST_F(DeviceCommands, DownloadThroughTheWizardFillsANewProject)
{
    // The project starts empty and unmodified, so no save question comes up; the empty message
    // list checked below shows this.
    commands.OnDownloadAll();

    EXPECT_GT(wizard.PagesShown(), 0);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(titleUpdates, 1);
    ASSERT_EQ(document.GetSeriesCount(), 3);
    EXPECT_TRUE(document.IsModified());
    // This mirrors ThreeSeries. Values are compared through the simulator's ExpectedValue and
    // ExpectedCurrent, not the raw reading fields.
    const struct
    {
        int object;
        std::vector<STerrionReading> readings;
    } expected[] = {{3, {{50, false, 1, 0x10}, {125, true, 2, 0x22}}},
                    {7, {{2047, false, 6, 0x10}, {12, false, 0, 0x10}}},
                    {255, {{1, true, 5, 0xFE}}}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const auto& series = expected[i];
        EXPECT_EQ(document.GetObjectId(i), series.object);
        EXPECT_EQ(document.GetSerialNumber(i), L"TN12-345-6789");
        EXPECT_EQ(document.GetMeasurementMode(i), Device::NMeasurementMode::Surface);
        ASSERT_EQ(document.GetReadingCount(i), static_cast<int>(series.readings.size()));
        for (int r = 0; r < document.GetReadingCount(i); ++r)
        {
            EXPECT_DOUBLE_EQ(document.GetReading(i, r), series.readings[r].ExpectedValue());
            EXPECT_EQ(document.GetCurrent(i, r), series.readings[r].ExpectedCurrent());
        }
    }
    // The original data keeps one entry per downloaded series.
    EXPECT_EQ(document.GetOriginalData().GetCount(), 3);

    // The bar ran from 50 to 1000 in steps, one per block read, and was drawn each time.
    ASSERT_GE(progress.positions.size(), 10u);
    EXPECT_EQ(progress.positions.front(), 50);
    EXPECT_EQ(progress.positions.back(), 1000);
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    // The bar is shown once at the start and hidden once at the end.
    EXPECT_EQ(progress.shows, (std::vector<bool>{true, false}));
    // The snapshots are saved for inspection. More than 50 differing pixels between the bar at 50
    // and at 1000 shows that the repaints reached the screen.
    progress.first.SaveFile(wxS(TERRION_TEST_OUTPUT_DIR "/download_progress_start.png"), wxBITMAP_TYPE_PNG);
    EXPECT_GT(DifferingPixels(progress.first, progress.last), 50);
    progress.last.SaveFile(wxS(TERRION_TEST_OUTPUT_DIR "/download_progress_end.png"), wxBITMAP_TYPE_PNG);
    ASSERT_NE(connection.GetDevice(), nullptr);
    // After the download the held device keeps no callback into the progress object, which the
    // test may destroy.
    EXPECT_EQ(connection.GetDevice()->GetCallback(), nullptr);
}

TEST_F(DeviceCommands, AddAppendsToTheOpenProjectWithTheHeldInstrument)
{
    commands.OnDownloadAll();
    ASSERT_EQ(document.GetSeriesCount(), 3);
    const int pages = wizard.PagesShown();
    sim.ClearReceived();
    // The held connection is reused, so no wizard pages are shown.
    commands.OnAddFromDevice();
    EXPECT_EQ(wizard.PagesShown(), pages);
    const std::string sent = sim.ReceivedText();
    // If "@ID@" is missing, find gives npos, the largest value, and the check fails. If both
    // strings are missing, npos < npos is false and the check also fails.
    EXPECT_LT(sent.find("@ID@"), sent.find("F000s")); // re-identified before the download
    // The new series are appended after the three existing ones, in the instrument's order, so
    // index 3 holds id 3 and index 5 holds id 255.
    ASSERT_EQ(document.GetSeriesCount(), 6);
    EXPECT_EQ(document.GetObjectId(3), 3);
    EXPECT_EQ(document.GetObjectId(5), 255);
}

TEST_F(DeviceCommands, AnUnsavedProjectWhoseSaveQuestionIsCancelledStaysUntouched)
{
    commands.OnDownloadAll();
    ASSERT_TRUE(document.IsModified());
    sim.ClearReceived();
    const int pages = wizard.PagesShown();
    commands.OnDownloadAll(); // no user interface: the save question is cancelled
    EXPECT_EQ(document.GetSeriesCount(), 3);
    EXPECT_EQ(wizard.PagesShown(), pages);
    // Received was cleared before this command, so an empty record means nothing at all reached
    // the instrument.
    EXPECT_TRUE(sim.Received().empty());
}

TEST_F(DeviceCommands, AnInstrumentThatFailsHalfwayLeavesTheProjectAsItWas)
{
    commands.OnDownloadAll();
    ASSERT_EQ(document.GetSeriesCount(), 3);
    // Identification and settings pass; the record dump stops after a few blocks.
    sim.SetFault(sfStopAfter, 1200);
    progress.positions.clear();
    commands.OnAddFromDevice();
    // Neither the series nor the original data gain the series that were read before the dump
    // stopped; the partial result is dropped.
    EXPECT_EQ(document.GetSeriesCount(), 3);
    EXPECT_EQ(document.GetOriginalData().GetCount(), 3);
    EXPECT_TRUE(messages.Saw(Ids::kAppDownloadFailed));
    EXPECT_EQ(progress.shows.back(), false);
    ASSERT_NE(connection.GetDevice(), nullptr);
    // The failure path clears the device's callback just as a successful download does.
    EXPECT_EQ(connection.GetDevice()->GetCallback(), nullptr);
}

TEST_F(DeviceCommands, AHeldInstrumentThatStoppedAnsweringBringsTheWizardBack)
{
    commands.OnDownloadAll();
    ASSERT_NE(connection.GetDevice(), nullptr);
    const int pages = wizard.PagesShown();
    sim.SetFault(sfSilent);
    messages.Answer(Msg::answerCancel); // "No device found ... Retry?"
    commands.OnAddFromDevice();
    // The held device no longer answers, so the command falls back to the wizard. The wizard's
    // cancelled retry question then drops the device.
    EXPECT_GT(wizard.PagesShown(), pages);
    EXPECT_EQ(connection.GetDevice(), nullptr);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Saw(Ids::kNoDeviceRetry));
    EXPECT_EQ(document.GetSeriesCount(), 3);
    // This is one more title update than after the first download, matching the dropped
    // connection.
    EXPECT_EQ(titleUpdates, 2);
}

struct SLineCut
{
    const char* name;
    NSimFault fault;
    bool droppedAtOnce; ///< the held instrument goes with the failed download
};

class ADownloadCutOffMidway : public DeviceCommands, public ::testing::WithParamInterface<SLineCut>
{
};

// After HungUp the failed download drops the device at once. After FellSilent the device stays
// held until the next command finds it silent.
TEST_P(ADownloadCutOffMidway, TheNextDownloadOpensTheWizard)
{
    const SLineCut& cut = GetParam();
    commands.OnDownloadAll();
    ASSERT_EQ(document.GetSeriesCount(), 3);
    const int pages = wizard.PagesShown();
    // Identification and settings pass; the line goes in the middle of the records.
    sim.SetFault(cut.fault, 1200);
    commands.OnAddFromDevice();
    EXPECT_TRUE(messages.Saw(Ids::kAppDownloadFailed));
    EXPECT_EQ(wizard.PagesShown(), pages);
    EXPECT_EQ(connection.GetDevice() == nullptr, cut.droppedAtOnce);

    messages.Answer(Msg::answerCancel); // "No device found ... Retry?"
    // This second command must start with the wizard rather than try the dead line again. The
    // download-failed message therefore stays at a count of one.
    commands.OnAddFromDevice();
    EXPECT_GT(wizard.PagesShown(), pages);
    EXPECT_TRUE(messages.Saw(Ids::kNoDeviceRetry));
    EXPECT_EQ(messages.Count(Ids::kAppDownloadFailed), 1) << "the dead line was tried as if it lived";
    EXPECT_EQ(connection.GetDevice(), nullptr);
    EXPECT_EQ(document.GetSeriesCount(), 3);
}

// The lambda gives each instance its own name, such as .../HungUp. gtest accepts only letters,
// digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Line, ADownloadCutOffMidway,
                         ::testing::Values(SLineCut{"HungUp", sfHangUpAfter, true},
                                           SLineCut{"FellSilent", sfStopAfter, false}),
                         [](const ::testing::TestParamInfo<SLineCut>& info)
                         { return std::string(info.param.name); });

TEST_F(DeviceCommands, AnAdapterPulledOutAndPluggedInAgainIsFoundByTheWizard)
{
    commands.OnDownloadAll();
    ASSERT_NE(connection.GetDevice(), nullptr);
    const int pages = wizard.PagesShown();
    sim.SetFault(sfHangUpAfter, 1200);
    commands.OnAddFromDevice();
    ASSERT_TRUE(messages.Saw(Ids::kAppDownloadFailed));
    // Back on the same port: the wizard finds it and the download goes through.
    CTerrionSimulator back(ThreeSeries());
    back.Map(kPort);
    commands.OnAddFromDevice();
    EXPECT_GT(wizard.PagesShown(), pages);
    // Only the single download-failed message is present: the wizard found the new simulator
    // without asking the retry question.
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(document.GetSeriesCount(), 6);
    connection.Disconnect(); // before this simulator goes
}

class EmptyInstrument : public DeviceCommands
{
protected:
    EmptyInstrument() : DeviceCommands(CTerrionScenario()) {}
};

TEST_F(EmptyInstrument, SaysThereAreNoMeasurements)
{
    // Add is enough here: with nothing stored, no series is created and the project stays
    // unmodified.
    commands.OnAddFromDevice();
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Saw(Ids::kAppNoMeasurementsFound));
    EXPECT_EQ(document.GetSeriesCount(), 0);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(DeviceCommands, DeleteAllEmptiesTheInstrumentAfterTheQuestion)
{
    messages.Answer(Msg::answerNo);
    // A No answer returns false and sends nothing to the instrument.
    EXPECT_FALSE(commands.DeleteAllOnDevice(true));
    EXPECT_EQ(sim.DeleteAllCount(), 0);

    messages.Answer(Msg::answerYes);
    EXPECT_TRUE(commands.DeleteAllOnDevice(true));
    // The command has no answer: the simulator takes it in its own time.
    for (int i = 0; i < 200 && sim.DeleteAllCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sim.DeleteAllCount(), 1);
    EXPECT_TRUE(messages.Saw(Ids::kAppDeleteAllSucceeded));
    // After the deletion, the 2048 bytes from 0xF000 read back as 0xFF.
    EXPECT_EQ(sim.MemoryAt(0xF000, 2048), std::vector<std::uint8_t>(2048, 0xFF));
    EXPECT_NE(sim.ReceivedText().find("A5A5t"), std::string::npos);
}

TEST_F(DeviceCommands, CommandsWithoutAnInstrumentSayNotConnected)
{
    // The instrument is silent, so each command first shows the wizard's retry question, which is
    // cancelled, and then reports not connected. The count of two is one per command.
    sim.SetFault(sfSilent);
    messages.Answer(Msg::answerCancel); // retry question of the wizard
    EXPECT_FALSE(commands.DeleteAllOnDevice(true));
    EXPECT_TRUE(messages.Saw(Ids::kAppNotConnected));
    messages.Answer(Msg::answerCancel);
    commands.EditMeasurementSettings();
    EXPECT_EQ(messages.Count(Ids::kAppNotConnected), 2);
    EXPECT_EQ(sim.DeleteAllCount(), 0);
}

TEST_F(DeviceCommands, SettingsAreWrittenAfterTheDeletionAndItsPause)
{
    commands.OnAddFromDevice(); // connect
    ASSERT_NE(connection.GetDevice(), nullptr);
    // The watcher thread polls EraseCount every 2 ms and stores the time of the first erase since
    // start. The shared flags are atomics because this thread and the test's thread both use them.
    std::atomic<bool> watching{true};
    std::atomic<std::int64_t> firstEraseMs{-1};
    const Clock::time_point start = Clock::now();
    std::thread watcher(
        [&]
        {
            while (watching)
            {
                if (firstEraseMs < 0 && sim.EraseCount() > 0)
                    firstEraseMs =
                        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    std::int64_t deleteAnsweredMs = -1;
    messages.Answer(Msg::answerYes);      // 2119 inside the dialog
    // The callback stamps the moment the second question is answered. The erase must come at least
    // 2000 ms later: answered at 300 ms, the first erase may not be before 2300 ms.
    messages.Answer(Msg::answerYes, [&] { // 59518
        deleteAnsweredMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    });
    // The OK click goes through the button's event handler, as a real click would, so the dialog's
    // own checks and EndModal run.
    WithSettingsDialog(
        [](CContactSpacingDlg& dialog)
        {
            dialog.OnModeChanged(false);
            dialog.ShapeList()->SetSelection(1);
            dialog.OnShapeChanged();
            dialog.LengthEdit()->SetValue(wxS("100"));
            dialog.DiameterEdit()->SetValue(wxS("50"));
            dialog.DepthEdit()->SetValue(wxS("200"));
            wxCommandEvent click(wxEVT_BUTTON, dialog.OkButton()->GetId());
            click.SetEventObject(dialog.OkButton());
            dialog.OkButton()->GetEventHandler()->ProcessEvent(click);
        });
    commands.EditMeasurementSettings();
    // The watcher is stopped and joined only after the command returns, so firstEraseMs is final
    // before it is read.
    watching = false;
    watcher.join();

    EXPECT_TRUE(messages.Saw(Ids::kAppSettingsChanged));
    EXPECT_EQ(sim.DeleteAllCount(), 1);
    ASSERT_GE(deleteAnsweredMs, 0);
    ASSERT_GE(firstEraseMs, 0);
    EXPECT_GE(firstEraseMs - deleteAnsweredMs, 2000);
    // The block by hand: word 159, format 1, contact spacing as it was
    // (0xFFFF), k = 10.0f, bulk, prism, geometric, 100.0 x 50.0 x 200.0 mm.
    const std::vector<std::uint8_t> block = {0x9F, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x20, 0x41,
                                             0x02, 0x03, 0x01, 0xE8, 0x03, 0xF4, 0x01, 0xD0, 0x07};
    EXPECT_EQ(sim.MemoryAt(0x1000, 18), block);
}

TEST_F(DeviceCommands, NoAtTheDeletionQuestionWritesNothing)
{
    commands.OnAddFromDevice();
    const auto before = sim.MemoryAt(0x1000, 18);
    messages.Answer(Msg::answerYes); // 2119
    messages.Answer(Msg::answerNo);  // 59518
    WithSettingsDialog(
        [](CContactSpacingDlg& dialog)
        {
            wxCommandEvent click(wxEVT_BUTTON, dialog.OkButton()->GetId());
            click.SetEventObject(dialog.OkButton());
            dialog.OkButton()->GetEventHandler()->ProcessEvent(click);
        });
    // OK is clicked with the dialog's values unchanged. The No at the second question still means
    // no erase and no write.
    commands.EditMeasurementSettings();
    EXPECT_TRUE(messages.Saw(Ids::kAppSettingsNotChanged));
    EXPECT_EQ(sim.EraseCount(), 0);
    EXPECT_EQ(sim.MemoryAt(0x1000, 18), before);
}

TEST_F(DeviceCommands, ADimensionThatStoresAsZeroIsRefusedAndNothingIsSent)
{
    commands.OnAddFromDevice();
    const auto before = sim.MemoryAt(0x1000, 18);
    const int writesBefore = sim.WriteCount();
    struct SRefused
    {
        const wchar_t* length;
        const wchar_t* diameter;
        const wchar_t* message;
    };
    // Bulk cylinder: 0.04 mm stores as 0 tenths, which would give the instrument a factor of 0.
    const SRefused refused[] = {
        {L"100", L"0.04", L"Diameter is out of range!\r\nValid range is: 0.000....6500.000"},
        {L"0.04", L"50", L"Length is out of range!\r\nValid range is: 0.000....6500.000"},
    };
    std::vector<wxString> totals;
    WithSettingsDialog(
        [&](CContactSpacingDlg& dialog)
        {
            // Both invalid entries are tried in one dialog session. The total reads "--" while a
            // dimension is refused, and every OK click is turned down with a range message.
            dialog.OnModeChanged(false); // bulk, the cylinder first in the list
            for (const SRefused& r : refused)
            {
                dialog.LengthEdit()->SetValue(r.length);
                dialog.DiameterEdit()->SetValue(r.diameter);
                totals.push_back(dialog.TotalEdit()->GetValue());
                wxCommandEvent click(wxEVT_BUTTON, dialog.OkButton()->GetId());
                click.SetEventObject(dialog.OkButton());
                dialog.OkButton()->GetEventHandler()->ProcessEvent(click);
            }
            // After the two refusals the dialog is cancelled so that EditMeasurementSettings can
            // return.
            dialog.EndModal(wxID_CANCEL);
        });
    commands.EditMeasurementSettings();
    ASSERT_EQ(messages.Texts().size(), std::size(refused));
    for (std::size_t i = 0; i < std::size(refused); ++i)
    {
        EXPECT_EQ(messages.Texts()[i], refused[i].message);
        EXPECT_EQ(totals[i], wxS("--"));
    }
    // No deletion question was asked, so exactly the two range messages make up the message list.
    EXPECT_EQ(messages.Count(Ids::kSettingsDeleteQuestion), 0);
    EXPECT_EQ(sim.DeleteAllCount(), 0);
    EXPECT_EQ(sim.EraseCount(), 0);
    EXPECT_EQ(sim.WriteCount(), writesBefore);
    EXPECT_EQ(sim.MemoryAt(0x1000, 18), before);
}

TEST_F(DeviceCommands, AFailedDeletionWritesNoSettings)
{
    commands.OnAddFromDevice();
    // This shortens the settings-write pause so the test does not wait as long as the timing test
    // does.
    commands.SetSettingsWritePauseMs(10);
    const auto before = sim.MemoryAt(0x1000, 18);
    messages.Answer(Msg::answerYes);                                      // 2119
    messages.Answer(Msg::answerYes, [this] { sim.SetFault(sfGarbage); }); // 59518: the line goes bad
    messages.Answer(Msg::answerOk, [this] { sim.SetFault(sfNone); });     // 59403: and recovers
    WithSettingsDialog(
        [](CContactSpacingDlg& dialog)
        {
            wxCommandEvent click(wxEVT_BUTTON, dialog.OkButton()->GetId());
            click.SetEventObject(dialog.OkButton());
            dialog.OkButton()->GetEventHandler()->ProcessEvent(click);
        });
    commands.EditMeasurementSettings();
    EXPECT_TRUE(messages.Saw(Ids::kAppDeleteAllFailed));
    EXPECT_TRUE(messages.Saw(Ids::kAppSettingsNotChanged));
    EXPECT_FALSE(messages.Saw(Ids::kAppSettingsChanged));
    EXPECT_FALSE(messages.Saw(Ids::kAppSettingsChangeFailed));
    // The failed deletion stops the command before any erase, and memory is unchanged even though
    // the line recovered afterwards.
    EXPECT_EQ(sim.EraseCount(), 0);
    EXPECT_EQ(sim.MemoryAt(0x1000, 18), before);
}

TEST_F(DeviceCommands, TheUpgradeToolRunsWithThePortFreeAndIsWaitedFor)
{
    commands.OnAddFromDevice();
    ASSERT_NE(connection.GetDevice(), nullptr);
    CTempDir temp;
    // Blanks and quotes in the folder: the path reaches the tool as one argument.
    const std::filesystem::path folder = temp.Path() / "tools with \"blanks\" 'and' quotes";
    std::filesystem::create_directories(folder);
    // The tool is looked for as VnUpgrade inside the given folder; the GetPath check below
    // confirms this.
    const std::string tool = (folder / "VnUpgrade").string();
    {
        std::ofstream script(tool);
        // The script sleeps and then creates "ran" next to itself. "ran" existing right after
        // UpgradeDevice returns shows the command waited for the tool.
        script << "#!/bin/sh\nsleep 0.3\ntouch \"$(dirname \"$0\")/ran\"\n";
    }
    ::chmod(tool.c_str(), 0755);
    commands.SetUpgradeTool(CUpgradeTool(wxString(folder.string())));
    EXPECT_EQ(commands.GetUpgradeTool().GetPath(), wxString(tool));
    int before = 0;
    // The hook runs just before the tool starts and checks that the connection has already
    // released the port.
    commands.SetBeforeUpgrade(
        [&]
        {
            ++before;
            EXPECT_EQ(connection.GetDevice(), nullptr);
        });

    // With No, the hook is not called and the held device stays.
    messages.Answer(Msg::answerNo);
    commands.UpgradeDevice();
    EXPECT_EQ(before, 0);
    EXPECT_NE(connection.GetDevice(), nullptr);

    messages.Answer(Msg::answerYes);
    commands.UpgradeDevice();
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "ran"));
    EXPECT_EQ(connection.GetDevice(), nullptr);
    EXPECT_EQ(messages.Texts().size(), 2u) << "the two questions, no failure";

    // Missing: the message names the path where the tool was looked for.
    const std::filesystem::path empty = temp.Path() / "empty";
    std::filesystem::create_directories(empty);
    commands.SetUpgradeTool(CUpgradeTool(wxString(empty.string())));
    messages.Answer(Msg::answerYes);
    commands.UpgradeDevice();
    // The hook runs even when the tool turns out to be missing.
    EXPECT_EQ(before, 2);
    // The four messages are the two earlier questions, this question and the failure message.
    ASSERT_EQ(messages.Texts().size(), 4u);
    EXPECT_EQ(messages.Texts().back(),
              L"The firmware-upgrade tool could not be started:\n" + (empty / "VnUpgrade").wstring());
}

} // namespace
