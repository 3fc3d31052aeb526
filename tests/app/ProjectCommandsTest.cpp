// The project commands through the menu: the document, the title and the
// enabling they change, and the save question when the window closes.

#include "tests/app/AppTestSupport.h"

#include "app/shell/AppEvents.h"
#include "app/shell/ChildView.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"
#include "app/shell/TabSheet.h"
#include "app/shell/TerrionLinkApp.h"
#include "data/TerrionData.h"
#include "platform/ClipboardData.h"
#include "platform/wx/WxUserPrompts.h"
#include "streams/ComPortMap.h"
#include "tests/app/Screenshots.h"
#include "tests/platform_wx/XClipboardOwner.h"
#include "tests/support/CurrentFolder.h"
#include "tests/support/NativeWindows.h"
#include "tests/support/StoppingFileSystemCalls.h"
#include "tests/support/TempDir.h"
#include "views/wx/TabGrid.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace TerrionTest
{
namespace
{

// A fixture on CAppTest that adds three things: a snapshot of the project commands' enabling, a
// way to open a project through the menu with a queued path, and a temporary folder of its own for
// the files that saves write.
class CProjectCommandsTest : public CAppTest
{
protected:
    struct SEnabling
    {
        bool save, saveAs, close, restore, exportCsv, print, open, add;
    };

    // The brace list fills the fields in declaration order, so each call here must stay at the
    // same place as its field in SEnabling.
    SEnabling Enabling()
    {
        return {Frame().IsCommandEnabled(AppIds::kProjectSave),
                Frame().IsCommandEnabled(AppIds::kProjectSaveAs),
                Frame().IsCommandEnabled(AppIds::kProjectClose),
                Frame().IsCommandEnabled(AppIds::kRestoreOriginal),
                Frame().IsCommandEnabled(AppIds::kExportCsv),
                Frame().IsCommandEnabled(AppIds::kPrint),
                Frame().IsCommandEnabled(AppIds::kProjectOpen),
                Frame().IsCommandEnabled(AppIds::kProjectAdd)};
    }

    // The fake prompts answer the open command's file question with the path queued here. So the
    // path must be pushed before the command runs. The pump then lets work posted by the open
    // finish before the caller looks at the document.
    void OpenThroughMenu(const std::wstring& path)
    {
        Prompts().paths.push_back(path);
        Command(AppIds::kProjectOpen);
        Pump();
    }

    // A folder per test, so that Save As and torn saves never write beside the shipped project
    // files.
    CTempDir m_temp;
};

// With the freshly made frame and no document loaded, the project, grid-row and output commands
// are all off. Only Open and Add stay on.
TEST_F(CProjectCommandsTest, WithoutAProjectOnlyOpenAndAddAreEnabled)
{
    const SEnabling e = Enabling();
    EXPECT_FALSE(e.save);
    EXPECT_FALSE(e.saveAs);
    EXPECT_FALSE(e.close);
    EXPECT_FALSE(e.restore);
    EXPECT_FALSE(e.exportCsv);
    EXPECT_FALSE(e.print);
    EXPECT_FALSE(Frame().IsCommandEnabled(AppIds::kCopyRows));
    EXPECT_FALSE(Frame().IsCommandEnabled(AppIds::kDeleteRows));
    EXPECT_FALSE(Frame().IsCommandEnabled(AppIds::kSelectAllRows));
    EXPECT_TRUE(e.open);
    EXPECT_TRUE(e.add);
}

TEST_F(CProjectCommandsTest, OpenSaveAsAndCloseChangeDocumentTitleAndEnabling)
{
    const std::wstring source = ProjectFile("one_series.vnr");
    OpenThroughMenu(source);
    // The open asked for exactly one path, and it was an open question rather than a save
    // question.
    ASSERT_EQ(Prompts().requests.size(), 1u);
    EXPECT_FALSE(Prompts().requests[0].save);
    EXPECT_TRUE(Frame().Document().HasProjectSeries());
    EXPECT_EQ(Title(), L"VARNEL TerrionLink - " + wxString(source));
    SEnabling e = Enabling();
    EXPECT_FALSE(e.save); // nothing changed yet
    EXPECT_TRUE(e.saveAs);
    EXPECT_TRUE(e.close);
    EXPECT_TRUE(e.exportCsv);
    EXPECT_TRUE(e.print);

    // Adding the same file again doubles the series and marks the project modified.
    const int before = Frame().Document().GetSeriesCount();
    // Add asks for a path just as Open does, so the same file is queued again.
    Prompts().paths.push_back(source);
    Command(AppIds::kProjectAdd);
    Pump();
    // For example, one series before gives two after the add.
    EXPECT_EQ(Frame().Document().GetSeriesCount(), 2 * before);
    EXPECT_TRUE(Enabling().save);

    // The Save As target lies in the test's own folder, so the check below sees a file this save
    // created.
    const std::wstring target = (m_temp / "saved.vnr").wstring();
    Prompts().paths.push_back(target);
    Command(AppIds::kProjectSaveAs);
    Pump();
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(Title(), L"VARNEL TerrionLink - " + wxString(target));
    // After Save As the document counts as saved under the new path, so Save turns off again.
    EXPECT_FALSE(Enabling().save);

    Command(AppIds::kProjectClose);
    Pump();
    // Close empties the document, and the title loses its " - path" part.
    EXPECT_FALSE(Frame().Document().HasAnySeries());
    EXPECT_EQ(Title(), L"VARNEL TerrionLink");
    // A fresh snapshot, since e still holds the states read right after the open.
    e = Enabling();
    EXPECT_FALSE(e.close);
    EXPECT_FALSE(e.saveAs);
}

// A project named on the command line is the file of that name in the
// current folder, also where the name would select a RAM file, a network
// stream or a serial port in the stream library; its path is made whole.
TEST_F(CProjectCommandsTest, ACommandLineNameIsAFileInTheCurrentFolder)
{
    // The temporary folder becomes the current folder, so a bare name given on the command line
    // resolves into it.
    const CCurrentFolder here(m_temp.Path());
    // Should the name reach a port after all, it is none that waits.
    StreamIO::CComPortMap::SetMapping(1, (m_temp / "no port").string());
    // As typed, and the file it names in the current folder.
    for (const auto& [typed, name] : {std::pair<std::string, std::string>{"RAM:x.vnr", "RAM:x.vnr"},
                                      {"IP:127.0.0.1:2121", "IP:127.0.0.1:2121"},
                                      {"COM1:", "COM1:"},
                                      {"././/COM2:", "COM2:"}})
    {
        // Each round's failures carry the name as typed.
        SCOPED_TRACE(typed);
        // The project is copied under the name the argument should resolve to. For "././/COM2:"
        // the dot segments and the doubled slash drop out, leaving "COM2:".
        std::filesystem::copy_file(std::filesystem::path(ProjectFile("one_series.vnr")), m_temp / name);
        // Closing first means each round's series can only come from this round's open.
        Frame().Document().Close();
        // Cleared so that the emptiness check below sees only this round's messages.
        Prompts().messages.clear();
        // An argument array as a program receives it: the program name first, then the typed name.
        Frame().OpenFromCommandLine(
            wxArrayString{2, std::array<wxString, 2>{L"TerrionLink", wxString::FromUTF8(typed)}.data()});
        // The streamed text is only evaluated when the check fails, and that is exactly when a
        // first message exists to print.
        EXPECT_TRUE(Prompts().messages.empty()) << Prompts().messages.front().text;
        EXPECT_TRUE(Frame().Document().HasProjectSeries());
        // The expected path is whole, built from the current folder, which is the temporary folder
        // here.
        const std::wstring whole = (std::filesystem::current_path() / name).wstring();
        EXPECT_EQ(Frame().Document().GetPath(), whole);
        EXPECT_EQ(Title(), L"VARNEL TerrionLink - " + wxString(whole));
    }
    // Takes back the port 1 mapping set before the loop.
    StreamIO::CComPortMap::SetMapping(1, {});
}

// A project whose save was cut off while it wrote into the file (it has a
// second link): the disk gave up in the middle and took no old byte back,
// and the save's message names the copy it kept. Opening the torn file from
// the menu asks the main window's Yes/No warning with the file's and the
// copy's dates and sizes, and Yes puts the project from before that save
// back; from the command line No says the file is no project and keeps the
// copy. The real box is kept as an artefact.
TEST_F(CProjectCommandsTest, OpeningAProjectWhoseSaveWasInterruptedOffersTheKeptProject)
{
    namespace fs = std::filesystem;
    using TBytes = std::vector<char>;
    // Reads a file's whole content as raw bytes. It is used to compare the target and its second
    // link with the bytes before a save.
    const auto read = [](const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The folder in canonical form; every expected path and message text below is built from it.
    const fs::path folder = fs::canonical(m_temp.Path());
    const fs::path target = folder / "site.vnr";
    const fs::path link = folder / "site (second link).vnr";
    fs::copy_file(fs::path(ProjectFile("one_series.vnr")), target);
    fs::create_hard_link(target, link);
    // The project's bytes before any save. Each attempt resets the file to these, and Yes must
    // bring them back.
    const TBytes old = read(target);
    OpenThroughMenu(target.wstring());
    ASSERT_EQ(Frame().Document().GetSeriesCount(), 1);
    // Kept to check that the restored project is the one from before the torn save.
    const std::wstring comment = Frame().Document().GetSummaryComment();

    // Lists the kept copies, which are the files in the folder with the .tlkeep extension.
    const auto copies = [&]
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".tlkeep")
                found.push_back(entry.path());
        return found;
    };
    // The save, failing from call 1, 2, ... on, until it leaves the file
    // torn: a comment longer than the writer's block makes it write twice.
    const auto tearSave = [&]() -> fs::path
    {
        // Each attempt fails every file system call from call number stopAt on, trying 1 to 499.
        for (int stopAt = 1; stopAt < 500; ++stopAt)
        {
            // Each attempt starts from the same state: no kept copies, and the file holding its
            // old bytes.
            for (const fs::path& copy : copies())
                fs::remove(copy);
            std::ofstream(target, std::ios::binary | std::ios::trunc)
                .write(old.data(), static_cast<std::streamsize>(old.size()));
            Frame().Document().SetSummaryComment(std::wstring(40000, L'n'));
            // Marks the document modified so the Save command has something to write.
            Frame().Document().SetModified();
            Prompts().messages.clear();
            {
                // The failing calls last only for this inner scope, so reading the file and
                // listing the copies afterwards work normally.
                const CStoppingFileSystemCalls failingDisk(stopAt, EIO, true, true);
                Command(AppIds::kProjectSave);
            }
            // No message means the save succeeded: stopAt now lies beyond the save's calls, so
            // higher values cannot tear it either.
            if (Prompts().messages.empty())
                break;
            const TBytes now = read(target);
            // Torn means three things at once: the content changed, at least 65536 bytes were
            // written, and exactly one copy was kept.
            if (now != old && now.size() >= 64 * 1024 && copies().size() == 1)
                return copies()[0];
        }
        // Reached when a save succeeded, or when 499 attempts never left a torn file.
        ADD_FAILURE() << "no failing call left the file torn";
        return {};
    };
    // Formats a lead word, the local modification time as year-month-day hours:minutes:seconds,
    // then the size, as in "kept <date>, 1234 bytes".
    const auto dateAndSize = [](const std::wstring& lead, std::time_t seconds, std::uintmax_t size)
    {
        std::tm local{};
        localtime_r(&seconds, &local);
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
        return lead + wxString(date).ToStdWstring() + L", " + std::to_wstring(size) + L" bytes";
    };
    // Builds the warning expected on opening the torn file. The file's line uses its current stat
    // size, while the copy's line uses old.size(), because the copy holds the bytes the save
    // found.
    const auto question = [&](const fs::path& copy)
    {
        struct stat file
        {
        };
        struct stat kept
        {
        };
        // stat returns 0 on success; the times and sizes below are only meaningful then.
        EXPECT_EQ(stat(target.c_str(), &file), 0);
        EXPECT_EQ(stat(copy.c_str(), &kept), 0);
        return L"This file may not hold a whole TerrionLink project:\n" + target.wstring() + L"\n" +
               dateAndSize(L"last changed ", file.st_mtim.tv_sec, static_cast<std::uintmax_t>(file.st_size)) +
               L"\n\nA save into this file may have been cut off. A copy of the file as that save found it "
               L"was kept:\n" +
               copy.wstring() + L"\n" + dateAndSize(L"kept ", kept.st_mtim.tv_sec, old.size()) +
               L"\n\nWould you like to put the kept copy back into the file?";
    };

    // The first torn save. Its copy path goes into both expected texts.
    fs::path copy = tearSave();
    ASSERT_FALSE(copy.empty());
    // The failed save reported exactly one message.
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(
        Prompts().messages[0].text,
        L"The project could not be saved to this file:\n" + target.wstring() +
            L" (error 1117)\nInput/output error\n\nThe file may be damaged. To get back the project as it "
            L"was before this save, open the project again: the program offers to put it back. Until then "
            L"its bytes are kept here (this copy does not open as a project):\n" +
            copy.wstring());
    // Built now, while the torn file and the copy still have the dates and sizes the warning will
    // show.
    std::wstring expected = question(copy);
    // No to saving the changes first, then Yes to putting the copy back.
    Prompts().messages.clear();
    // The answers are used in order. The first goes to the save-changes question, since tearSave
    // left the document modified; the second goes to the warning.
    Prompts().answers = {CUserPrompts::answerNo, CUserPrompts::answerYes};
    OpenThroughMenu(target.wstring());
    // Message 0 is the save-changes question and message 1 is the warning.
    ASSERT_EQ(Prompts().messages.size(), 2u);
    const CFakePrompts::SAsked asked = Prompts().messages[1];
    EXPECT_EQ(asked.text, expected);
    EXPECT_EQ(asked.buttons, CUserPrompts::buttonsYesNo);
    EXPECT_EQ(asked.icon, CUserPrompts::iconExclamation);
    EXPECT_EQ(asked.owner, &Frame());
    // The link reads the old bytes, so Yes wrote them back into the same file rather than
    // replacing the name.
    EXPECT_EQ(read(link), old);
    // Once the copy is put back, it is no longer kept.
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(Frame().Document().GetSeriesCount(), 1);
    EXPECT_EQ(Frame().Document().GetSummaryComment(), comment);
    EXPECT_EQ(Frame().Document().GetPath(), target.wstring());
    // The project was read from the restored file, so there is nothing unsaved.
    EXPECT_FALSE(Frame().Document().IsModified());

    copy = tearSave();
    ASSERT_FALSE(copy.empty());
    // The torn bytes, to show that No leaves the file exactly as it is.
    const TBytes torn = read(target);
    expected = question(copy);
    Prompts().messages.clear();
    // No to the save-changes question, then No to putting the copy back.
    Prompts().answers = {CUserPrompts::answerNo, CUserPrompts::answerNo};
    Frame().OpenFromCommandLine(
        wxArrayString{2, std::array<wxString, 2>{L"TerrionLink", wxString(target.wstring())}.data()});
    Pump();
    // The save question, the warning, then the open's error about the file.
    ASSERT_EQ(Prompts().messages.size(), 3u);
    const CFakePrompts::SAsked again = Prompts().messages[1];
    EXPECT_EQ(again.text, expected);
    EXPECT_EQ(Prompts().messages[2].text,
              L"This is not a TerrionLink project file or there was an error while reading.");
    EXPECT_EQ(read(link), torn);
    // No keeps the copy, and it is the only one.
    EXPECT_EQ(copies(), std::vector<fs::path>{copy});

    // The box itself, as the program shows it over its window.
    CWxUserPrompts real;
    wxImage shot;
    std::wstring shown;
    int ticks = 0;
    // Polls every 50 ms for the shown box. ticks only counts ticks with the box up, so the box is
    // first seen at tick 1 and handled at tick 6, about 250 ms later.
    wxTimer look;
    look.Bind(wxEVT_TIMER,
              [&](wxTimerEvent&)
              {
                  const wxRect rect = ShownMessageBoxRect();
                  if (rect.IsEmpty() || ++ticks < 6) // let it paint
                      return;
                  shot = ScreenImage(rect);
                  shown = ShownMessageBoxText();
                  // Clicking No ends the modal box, and its answer is what ShowMessage returns.
                  ClickShownMessageBoxButton(L"No");
              });
    look.Start(50);
    // ShowMessage blocks in the box's own loop; the timer still fires inside it.
    EXPECT_EQ(real.ShowMessage(&Frame(), again), CUserPrompts::answerNo);
    // Stopped so the handler, which refers to locals here, cannot run later.
    look.Stop();
    // The shown text must contain both paths, the word "bytes" and the closing question.
    for (const std::wstring& part :
         {copy.wstring(), target.wstring(), std::wstring(L"bytes"),
          std::wstring(L"Would you like to put the kept copy back into the file?")})
        EXPECT_NE(shown.find(part), std::wstring::npos) << part << "\n" << shown;
    ASSERT_TRUE(shot.IsOk());
    // The captured box is saved as an artefact under this file name.
    EXPECT_TRUE(SaveArtefact(shot, L"kept_project_question.png"));
}

// Restore asks before it acts. No leaves the changed name, and Yes brings back the name from the
// file.
TEST_F(CProjectCommandsTest, RestoreAsksFirstAndNoLeavesTheProject)
{
    OpenThroughMenu(ProjectFile("one_series.vnr"));
    ASSERT_TRUE(Enabling().restore);
    Frame().Document().SetName(0, L"renamed");

    // The answer is queued before the command, because the question is asked within Command
    // itself: the messages are checked with no pump in between.
    Prompts().answers.push_back(CUserPrompts::answerNo);
    Command(AppIds::kRestoreOriginal);
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].buttons, CUserPrompts::buttonsYesNo);
    EXPECT_EQ(Prompts().messages[0].icon, CUserPrompts::iconQuestion);
    EXPECT_EQ(Prompts().messages[0].owner, &Frame());
    EXPECT_EQ(Frame().Document().GetName(0), L"renamed");

    Prompts().answers.push_back(CUserPrompts::answerYes);
    Command(AppIds::kRestoreOriginal);
    // Only checked to differ from the edit; the restored value comes from the file.
    EXPECT_NE(Frame().Document().GetName(0), L"renamed");
}

// Page 1 of the tab sheet is the summary page. Every grid-row and export command turns off there.
TEST_F(CProjectCommandsTest, WithTheSummaryPageActiveTheGridCommandsAreDisabled)
{
    OpenThroughMenu(ProjectFile("one_series.vnr"));
    EXPECT_TRUE(Frame().IsCommandEnabled(AppIds::kCopyRows));
    Frame().ChildView()->TabSheet()->SetSelection(1);
    for (int command : {AppIds::kCopyRows, AppIds::kPasteRows, AppIds::kDeleteRows, AppIds::kSelectAllRows,
                        AppIds::kExportCsv, AppIds::kExportGraphic})
        EXPECT_FALSE(Frame().IsCommandEnabled(command)) << command;
    // On the summary page, Print is enabled exactly when the project has at least one summary.
    EXPECT_EQ(Frame().IsCommandEnabled(AppIds::kPrint), Frame().Document().GetSummaryCount() > 0);
}

// Print goes to whichever page is active; the other page does not receive it.
TEST_F(CProjectCommandsTest, PrintReachesTheActivePageOnly)
{
    int gridPrints = 0;
    int summaryPrints = 0;
    CChildView* view = Frame().ChildView();
    // The handlers are bound before the open, so every print sent from here on is counted.
    view->GridPage()->Bind(WM_PAGE_PRINT, [&](wxCommandEvent&) { ++gridPrints; });
    view->SummaryPage()->Bind(WM_PAGE_PRINT, [&](wxCommandEvent&) { ++summaryPrints; });
    OpenThroughMenu(ProjectFile("one_series.vnr"));
    Command(AppIds::kPrint);
    view->TabSheet()->SetSelection(1);
    Command(AppIds::kPrint);
    // The first print went to the grid page, which is active after the open; the second went to
    // the summary page after the switch.
    EXPECT_EQ(gridPrints, 1);
    EXPECT_EQ(summaryPrints, 1);
}

// Copying puts the series and a text form on the clipboard together, and Paste doubles the series.
TEST_F(CProjectCommandsTest, CopiedSeriesAndTheirTextShareTheClipboardAndEnablePaste)
{
    OpenThroughMenu(ProjectFile("one_series.vnr"));
    wxTheClipboard->Clear();
    // Paste follows once the emptied clipboard's change of owner has arrived.
    EXPECT_TRUE(PumpEventsUntil([&] { return !Frame().IsCommandEnabled(AppIds::kPasteRows); }));

    Platform::CClipboardData data;
    // The text form as UTF-16 little-endian bytes, "Ser" followed by a two-byte terminator.
    data.Set(Platform::CClipboardData::kUnicodeText, {'S', 0, 'e', 0, 'r', 0, 0, 0});
    const int count = Frame().Document().GetSeriesCount();
    ASSERT_TRUE(Frame().Document().CopyToClipboard(
        CTerrionData::TSelection(static_cast<std::size_t>(count), 1), data));
    // Enabled straight after the copy, without pumping.
    EXPECT_TRUE(Frame().IsCommandEnabled(AppIds::kPasteRows));
    {
        // The clipboard stays open while the text is read and is closed when the lock leaves
        // scope.
        wxClipboardLocker lock;
        wxTextDataObject text;
        ASSERT_TRUE(wxTheClipboard->GetData(text));
        EXPECT_EQ(text.GetText(), L"Ser");
    }

    // The paste reads the clipboard first; the series come once it has answered.
    Command(AppIds::kPasteRows);
    // For example, 1 series becomes 2 once the paste's clipboard read has been answered.
    EXPECT_TRUE(PumpEventsUntil([&] { return Frame().Document().GetSeriesCount() == 2 * count; }));
    // Emptied so no later test starts with this project's data on the clipboard.
    wxTheClipboard->Clear();
}

// Another X client takes the clipboard with and without the project format:
// Paste follows, and enabling the commands never asks the clipboard's owner.
TEST_F(CProjectCommandsTest, PasteFollowsTheClipboardsOwnerWithoutAskingAtUpdates)
{
    using namespace std::chrono_literals;
    // A project must be open, since Paste can only be enabled with a project.
    OpenThroughMenu(ProjectFile("one_series.vnr"));
    // A separate X client that takes the clipboard on command and counts the requests it receives.
    CXClipboardOwner owner(TERRION_X_CLIPBOARD_OWNER);
    const auto paste = [this] { return Frame().IsCommandEnabled(AppIds::kPasteRows); };
    // True, false, true exercises the change in both directions, including back to the project
    // format.
    for (const bool ours : {true, false, true})
    {
        SCOPED_TRACE(ours);
        // The client confirms each ownership change with "owned".
        ASSERT_EQ(owner.Send(ours ? "own TerrionLink-Format UTF8_STRING" : "own UTF8_STRING"), "owned");
        EXPECT_TRUE(PumpEventsUntil([&] { return paste() == ours; }));
        // Lets requests caused by the change itself settle before the baseline count is taken.
        PumpEventsFor(200ms);
        const int requests = owner.Requests();
        // Fifty rounds of update events and idle processing, each of which must leave Paste
        // unchanged.
        for (int i = 0; i < 50; ++i)
        {
            Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
            EXPECT_EQ(paste(), ours);
            wxTheApp->ProcessIdle();
        }
        PumpEventsFor(100ms);
        // The same count as before the updates: enabling read a known state and never asked the
        // clipboard's owner.
        EXPECT_EQ(owner.Requests(), requests);
    }
    // The summary page takes no paste, whatever the clipboard holds.
    Frame().ChildView()->TabSheet()->SetSelection(1);
    // Paste is off on the summary page in every round's clipboard state.
    EXPECT_FALSE(paste());
}

// The project format offered with no bytes is bad data like any other: the
// user is told, and the project stays as it was.
TEST_F(CProjectCommandsTest, PastingTheProjectFormatWithoutBytesReportsBadData)
{
    // The document and its count are the state that must survive the bad paste.
    OpenThroughMenu(ProjectFile("one_series.vnr"));
    const int count = Frame().Document().GetSeriesCount();
    CXClipboardOwner owner(TERRION_X_CLIPBOARD_OWNER);
    // The client's reply confirms the command before the format is offered.
    ASSERT_EQ(owner.Send("bytes"), "bytes");
    ASSERT_EQ(owner.Send("own TerrionLink-Format"), "owned");
    // Paste must be enabled by the offered format before the command runs.
    ASSERT_TRUE(PumpEventsUntil([&] { return Frame().IsCommandEnabled(AppIds::kPasteRows); }));
    Prompts().messages.clear();

    Command(AppIds::kPasteRows);
    // The paste reads the clipboard asynchronously, so the message comes only after pumping.
    ASSERT_TRUE(PumpEventsUntil([&] { return !Prompts().messages.empty(); }));
    // Extra pumping, so a second message would be caught by the count check below.
    PumpEventsFor(std::chrono::milliseconds(100));
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].text,
              L"This is not a TerrionLink project file or there was an error while reading.");
    // Reported with the error icon; the series count and the unmodified state are unchanged.
    EXPECT_EQ(Prompts().messages[0].icon, CUserPrompts::iconError);
    EXPECT_EQ(Frame().Document().GetSeriesCount(), count);
    EXPECT_FALSE(Frame().Document().IsModified());
}

// One answer to the close question: its name for the test's name, the answer queued, and whether
// the frame is gone afterwards.
struct SCloseCase
{
    const char* name;
    CUserPrompts::NAnswer answer;
    bool closes;
};

// Runs the close test once for each SCloseCase value given below.
class CCloseQuestionTest : public CProjectCommandsTest, public ::testing::WithParamInterface<SCloseCase>
{
};

// Closing a modified project asks Yes/No/Cancel. Yes saves, and Cancel keeps the window open and
// the project modified.
TEST_P(CCloseQuestionTest, ClosingWithUnsavedChangesAsksFirst)
{
    const SCloseCase& c = GetParam();
    // The project gets a path of its own, so that Yes saves there.
    OpenThroughMenu(ProjectFile("one_series.vnr"));
    const std::wstring target = (m_temp / "closing.vnr").wstring();
    Prompts().paths.push_back(target);
    Command(AppIds::kProjectSaveAs);
    // The size after Save As. A longer name grows the file, so only a Yes save changes this size.
    const auto savedSize = std::filesystem::file_size(target);
    Frame().Document().SetName(0, L"a name long enough to make the file grow");
    Prompts().messages.clear();

    Prompts().answers.push_back(c.answer);
    // The question is asked within Close, so it is counted right after the call.
    Frame().Close();
    ASSERT_EQ(Prompts().messages.size(), 1u);
    EXPECT_EQ(Prompts().messages[0].text, L"Would you like to save changes in your Project?");
    EXPECT_EQ(Prompts().messages[0].buttons, CUserPrompts::buttonsYesNoCancel);
    EXPECT_EQ(Prompts().messages[0].icon, CUserPrompts::iconQuestion);
    // The file grew exactly when the answer was Yes.
    EXPECT_EQ(std::filesystem::file_size(target) != savedSize, c.answer == CUserPrompts::answerYes);
    if (!c.closes)
    {
        EXPECT_TRUE(Frame().Document().IsModified());
    }
    // Lets the close finish before checking whether the frame still exists.
    Pump();
    EXPECT_EQ(App().MainFrame() == nullptr, c.closes);
}

// The cases' names become the test names, for example
// Answers/CCloseQuestionTest.ClosingWithUnsavedChangesAsksFirst/Cancel.
INSTANTIATE_TEST_SUITE_P(Answers, CCloseQuestionTest,
                         ::testing::Values(SCloseCase{"Cancel", CUserPrompts::answerCancel, false},
                                           SCloseCase{"No", CUserPrompts::answerNo, true},
                                           SCloseCase{"Yes", CUserPrompts::answerYes, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace TerrionTest
