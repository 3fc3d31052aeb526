// The settings dialog with its preview and language list, the about box, the
// progress dialog and the wxConfig settings store.

#include "tests/app/AppTestSupport.h"
#include "tests/app/Screenshots.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/support/NativeWindows.h"

#include "app/shell/AboutDlg.h"
#include "app/shell/AppSettings.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ProgressDlg.h"
#include "app/shell/TerrionLinkApp.h"
#include "app/shell/WxSettingsStore.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "tests/support/CrashLeftovers.h"
#include "tests/support/FailingFileSystemCalls.h"
#include "tests/support/StoppingFileSystemCalls.h"
#include "tests/support/TempDir.h"
#include "views/DateTimeFormat.h"

#include <wx/choice.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace TerrionTest
{
namespace
{

using CDialogsTest = CAppTest;

// SetSelection alone sends no wxEVT_CHOICE, so the event is built and handled by hand to run the
// dialog's choice handler as a user's pick would.
void Choose(wxChoice* list, int index)
{
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->HandleWindowEvent(event);
}

// The preview holds the current local time, so the expected text is built from the same
// CDateTimeFormat patterns with the time now.
wxString ExpectedPreview(const wchar_t* date, const wchar_t* time)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return L"Date/Time format:  " + wxString(CDateTimeFormat::Format(date, local)) + L" " +
           wxString(CDateTimeFormat::Format(time, local));
}

TEST_F(CDialogsTest, ThePreviewFollowsTheChosenPatterns)
{
    CAppSettings dialog(&Frame(), App());
    struct SCase
    {
        int date, time;
        const wchar_t* datePattern;
        const wchar_t* timePattern;
    };
    // Each case is a date index, a time index and the patterns those entries must give; for
    // example, entries 3 and 3 give "dd.MM.yyyy" and "HH:mm".
    const SCase cases[] = {
        {3, 3, L"dd.MM.yyyy", L"HH:mm"}, {1, 0, L"dd-MM-yyyy", L"h:mm tt"}, {2, 1, L"dd/MM/yyyy", L"h:mmt"}};
    for (const SCase& c : cases)
    {
        // The expected text is built before and after the choice, because the minute can change in
        // between; the shown preview must match one of the two.
        const wxString before = ExpectedPreview(c.datePattern, c.timePattern);
        Choose(dialog.DateList(), c.date);
        Choose(dialog.TimeList(), c.time);
        const wxString after = ExpectedPreview(c.datePattern, c.timePattern);
        const wxString shown = dialog.ShownPreview();
        EXPECT_TRUE(shown == before || shown == after) << shown;
    }
    // The invariant patterns: "h:mm tt" says AM or PM in English.
    Choose(dialog.TimeList(), 0);
    EXPECT_TRUE(dialog.ShownPreview().EndsWith(L" AM") || dialog.ShownPreview().EndsWith(L" PM"));

    // Reset puts all three lists back to entry 0, whatever was chosen before.
    dialog.Reset();
    EXPECT_EQ(dialog.DateList()->GetSelection(), 0);
    EXPECT_EQ(dialog.TimeList()->GetSelection(), 0);
    EXPECT_EQ(dialog.LanguageList()->GetSelection(), 0);
}

TEST_F(CDialogsTest, AtALargerTextScaleThePreviewIsShownWhole)
{
    // 144 dots per inch: the desktop's text at 150 %.
    const double before = SetTextResolution(144);
    {
        CAppSettings dialog(&Frame(), App());
        dialog.Show();
        // All four time entries are tried, since each gives a preview of a different width.
        for (int time = 0; time < 4; ++time)
        {
            Choose(dialog.TimeList(), time);
            Pump();
            // The dialog grows round the new preview when the X server has sized it.
            PumpUntil([&] { return HiddenLabelWidth(dialog.FindWindow(207)) == 0; });
            EXPECT_EQ(HiddenLabelWidth(dialog.FindWindow(207)), 0) << dialog.ShownPreview();
        }
        // The screenshot is saved for a person to look at; the test only checks that the save
        // worked.
        EXPECT_TRUE(SaveArtefact(ScreenImage(dialog.GetScreenRect()), L"settings_150_percent.png"));
        dialog.Hide();
    }
    SetTextResolution(before);
}

TEST_F(CDialogsTest, OkStoresTheFormatAndRaisesOnlyTheFormatFlag)
{
    CAppSettings dialog(&Frame(), App());
    Choose(dialog.DateList(), 3);
    Choose(dialog.TimeList(), 3);
    // Apply writes the choice to App and to the store; with both lists at entry 3 the value is
    // 0x0303 in both places.
    dialog.Apply();
    EXPECT_TRUE(dialog.IsFormatChanged());
    EXPECT_FALSE(dialog.IsLanguageChanged());
    EXPECT_EQ(App().GetDTFormat(), 0x0303u);
    std::uint32_t stored = 0;
    ASSERT_TRUE(CAppEnvironment::Store().ReadNumber(L"Settings", L"DTFormat", stored));
    EXPECT_EQ(stored, 0x0303u);
    EXPECT_EQ(App().GetDateFormatString(), L"dd.MM.yyyy");
    EXPECT_EQ(App().GetTimeFormatString(), L"HH:mm");

    // Nothing changed: no flag, nothing written.
    CAppSettings again(&Frame(), App());
    again.Apply();
    EXPECT_FALSE(again.IsFormatChanged());
    EXPECT_FALSE(again.IsLanguageChanged());
}

TEST_F(CDialogsTest, TheLanguageListOffersTheMatchingLibraryBesideTheProgram)
{
    CAppSettings dialog(&Frame(), App());
    // Entry 0 is the program itself, named by its internal name; entry 1 is the test language
    // library found beside it.
    ASSERT_EQ(dialog.LanguageList()->GetCount(), 2u);
    EXPECT_EQ(dialog.LanguageList()->GetString(0), wxString(App().ProgramVersion().GetInternalName()));
    EXPECT_EQ(dialog.LanguageList()->GetString(1), L"Deutsch");
    EXPECT_EQ(dialog.LanguageList()->GetSelection(), 0);

    // No event is needed here, because Apply reads the list's selection directly.
    dialog.LanguageList()->SetSelection(1);
    dialog.Apply();
    EXPECT_TRUE(dialog.IsLanguageChanged());
    EXPECT_FALSE(dialog.IsFormatChanged());
    EXPECT_EQ(App().Settings().LanguageFile(), TestLanguageLibrary());
    // The string table switches to the library at once, so a known id already reads in German.
    EXPECT_EQ(Resources::CStringTable::Text(Resources::Ids::kAppTabSeries), L"Messreihen");

    // Entry 0 while the library is in use stores the program's own path.
    CAppSettings back(&Frame(), App());
    // The reopened dialog selects the library, since it is now the stored language file.
    EXPECT_EQ(back.LanguageList()->GetSelection(), 1);
    back.LanguageList()->SetSelection(0);
    back.Apply();
    EXPECT_TRUE(back.IsLanguageChanged());
    EXPECT_EQ(App().Settings().LanguageFile(), App().Settings().ProgramPath());
    EXPECT_EQ(Resources::CStringTable::Text(Resources::Ids::kAppTabSeries), L"Series");
}

TEST_F(CDialogsTest, TheAboutBoxShowsTheProgramsAndTheLanguagesVersions)
{
    {
        // The fields are read by control id; field 120 is empty while no language library is set.
        CAboutDlg about(&Frame(), App().ProgramVersion(), App().LanguageVersion());
        EXPECT_EQ(about.FieldText(110), L"1.0");
        EXPECT_EQ(about.FieldText(112), L"0");
        EXPECT_EQ(about.FieldText(114), L"UNICODE");
        EXPECT_EQ(about.FieldText(111), L"Copyright (C) Varnel");
        EXPECT_EQ(about.FieldText(120), L"");
    }
    // Once the library is set, the about box shows its name in 120 and its version in 117.
    App().SetLanguageFile(TestLanguageLibrary());
    CAboutDlg about(&Frame(), App().ProgramVersion(), App().LanguageVersion());
    EXPECT_EQ(about.FieldText(120), L"TerrionLink test language");
    EXPECT_EQ(about.FieldText(117), L"1.0");
}

TEST_F(CDialogsTest, ProgressBarIsSetTwiceForTheEndAndNotAgainForTheSamePosition)
{
    CProgressDlg& progress = Frame().ProgressDlg();
    // BarSets is a running count, so only the difference from this start value is checked.
    const int start = progress.BarSets();
    // Of the first two calls at 500 only one sets the bar; the two calls at 1000 add four more
    // sets, for five in all.
    progress.SetPos(500);
    progress.SetPos(500);
    EXPECT_EQ(progress.BarSets() - start, 1);
    EXPECT_EQ(progress.GetPos(), 500);
    progress.SetPos(1000);
    progress.SetPos(1000);
    EXPECT_EQ(progress.BarSets() - start, 5);
    EXPECT_EQ(progress.GetPos(), 1000);
    progress.SetText(L"Reading");
    EXPECT_EQ(progress.GetText(), L"Reading");
    EXPECT_EQ(progress.GetShownText(), L"Reading");

    // A long export path loses the middle of its folders, not its file name
    // or the words after it, and stays inside the window.
    const wxString path = L"/home/surveyor/" + wxString(L'x', 180) + L"/R&D walls.csv";
    progress.SetText(L"Creating " + path + L" ...");
    EXPECT_EQ(progress.GetText(), L"Creating " + path + L" ...");
    const wxString shown = progress.GetShownText();
    EXPECT_TRUE(shown.StartsWith(L"Creating /")) << shown;
    EXPECT_TRUE(shown.EndsWith(L"x/R&D walls.csv ...")) << shown;
    // The "..." stands inside the run of x's, so the part cut out is the middle of the folders.
    EXPECT_TRUE(shown.Contains(L"...x")) << shown;
    const wxWindow* line = progress.FindWindow(2067);
    ASSERT_NE(line, nullptr);
    // Both the shortened text within its control (id 2067) and that control within the dialog must
    // fit.
    EXPECT_LE(line->GetTextExtent(shown).x, line->GetSize().x);
    EXPECT_LE(line->GetRect().GetRight(), progress.GetClientSize().x);
}

TEST_F(CDialogsTest, TheConfigStoreWritesIntoAFolderItCreates)
{
    CTempDir temp;
    // The "Varnel" folder does not exist yet inside the temp folder; the store must create it when
    // it flushes.
    const std::wstring file = (temp / "Varnel" / "TerrionLink.conf").wstring();
    {
        CWxSettingsStore store(file);
        EXPECT_TRUE(store.WriteString(L"Settings", L"Pfad", L"/data/terrion"));
        EXPECT_TRUE(store.WriteNumber(L"Settings", L"DTFormat", 0x0302));
        EXPECT_TRUE(store.WriteString(L"ConnWizard", L"Express", L"1"));
        EXPECT_TRUE(store.Flush());
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    CWxSettingsStore store(file);
    std::wstring text;
    std::uint32_t number = 0;
    ASSERT_TRUE(store.ReadString(L"Settings", L"Pfad", text));
    EXPECT_EQ(text, L"/data/terrion");
    ASSERT_TRUE(store.ReadNumber(L"Settings", L"DTFormat", number));
    EXPECT_EQ(number, 0x0302u);
    // A key written as text does not read as a number; a key never written reads as false.
    EXPECT_FALSE(store.ReadNumber(L"Settings", L"Pfad", number)); // a text is not a number
    EXPECT_FALSE(store.ReadString(L"Settings", L"LanguageFile", text));
    // FileOf puts the given name in the "Varnel" folder with the ".conf" ending.
    EXPECT_TRUE(wxString(CWxSettingsStore::FileOf(L"VnUpgrade")).EndsWith(L"/Varnel/VnUpgrade.conf"));
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The settings file is always the old one or the new one: a write that fails
// keeps the old file (also the write left for the store's end, which no
// other writer does in its place), and a process ended at any call of the
// write leaves a file that reads as the old or the new settings, and after
// the next write nothing beside it.
TEST_F(CDialogsTest, AnInterruptedSettingsWriteLeavesTheOldOrTheNewFile)
{
    CTempDir temp;
    const std::filesystem::path folder = temp / "Varnel";
    const std::filesystem::path path = folder / "TerrionLink.conf";
    const std::wstring file = path.wstring();
    const auto writeDate = [&file](const wchar_t* value)
    {
        CWxSettingsStore store(file);
        return store.WriteString(L"Settings", L"DTFormat", value) && store.Flush();
    };
    ASSERT_TRUE(writeDate(L"old"));
    const std::string old = FileBytes(path);
    {
        // With every rename failing with EIO, the flushed write fails, and so does the one left to
        // the store's destructor.
        const CFailingFileSystemCalls failing({.rename = EIO});
        EXPECT_FALSE(writeDate(L"new"));
        CWxSettingsStore store(file);
        EXPECT_TRUE(store.WriteString(L"Settings", L"DTFormat", L"new at the end"));
    }
    EXPECT_EQ(FileBytes(path), old);

    // Each round stops the write at one more file system call than the last, until a round is not
    // stopped at all.
    for (int stopAt = 1;; ++stopAt)
    {
        SCOPED_TRACE(stopAt);
        // The write runs in a child process, so being stopped ends only the child; _exit skips the
        // child's copy of the test's cleanup.
        const pid_t child = fork();
        if (child == 0)
        {
            CWxSettingsStore store(file);
            store.WriteString(L"Settings", L"DTFormat", L"new");
            const CStoppingFileSystemCalls stopping(stopAt, 0);
            // Status 1 or 2 comes only from this _exit after Flush has returned, so a round that
            // was stopped ends with 0.
            _exit(store.Flush() ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        std::wstring value;
        EXPECT_TRUE(CWxSettingsStore(file).ReadString(L"Settings", L"DTFormat", value));
        EXPECT_TRUE(value == L"old" || value == L"new") << value;
        // Ageing the leftovers lets the next write remove them, and that write also makes "old"
        // the starting point for the next round.
        CCrashLeftovers::Age(folder);
        ASSERT_TRUE(writeDate(L"old"));
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"TerrionLink.conf"});
        // A nonzero status means the write was never stopped, so every call has been tried.
        if (WEXITSTATUS(status) != 0)
        {
            EXPECT_EQ(WEXITSTATUS(status), 1) << "the write failed on its own";
            break; // the write ran to its end: no call is left to stop at
        }
    }
}

} // namespace
} // namespace TerrionTest
