// The series page's exports, copy and paste through its page messages, with
// the export dialogs answered by their hooks: the CSV file byte for byte, the
// PNG decoded by PIL, a failed export that puts the page back as it was, and
// copy and paste over the X server's clipboard; and a printed page and a
// picture that are the same from a light and a dark desktop.

#include "data/TerrionDoc.h"
#include "export/wx/ExportCsvDialog.h"
#include "grid/GridContrast.h"
#include "grid/GridCtrl.h"
#include "grid/GridDcSurface.h"
#include "grid/GridPrintLayout.h"
#include "grid/GridPrintout.h"
#include "platform/wx/WxClipboard.h"
#include "platform/wx/WxUserPrompts.h"
#include "tests/export/ImageDecoder.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/project/FakeDocumentUi.h"
#include "tests/support/NativeWindows.h"
#include "tests/support/TempDir.h"
#include "tests/views/SeriesPageDriver.h"
#include "views/SeriesReport.h"
#include "views/wx/PageEvents.h"
#include "views/wx/TabGrid.h"
#include "views/wx/ViewServices.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using TerrionTest::CFakeDocumentUi;
using TerrionTest::CImageDecoder;
using TerrionTest::CTempDir;

/// Records what the page shows: message boxes and the progress window.
class CRecordingServices : public CViewServices
{
public:
    class CProgress : public CViewProgress
    {
    public:
        explicit CProgress(CRecordingServices& owner) : m_owner(owner) { ++m_owner.progressOpen; }
        ~CProgress() override { --m_owner.progressOpen; }
        void SetPos(int position) override { m_owner.positions.push_back(position); }
        void SetText(const std::wstring& text) override { m_owner.texts.push_back(text); }

    private:
        CRecordingServices& m_owner;
    };

    std::uint32_t GetDTFormat() const override { return 0x0303; }
    CUserPrompts::NAnswer MessageBox(unsigned, CUserPrompts::NButtons, CUserPrompts::NIcon) override
    {
        return CUserPrompts::answerOk;
    }
    CUserPrompts::NAnswer MessageText(const std::wstring& text, CUserPrompts::NButtons,
                                      CUserPrompts::NIcon) override
    {
        messages.push_back(text);
        if (onMessage)
            onMessage();
        return CUserPrompts::answerOk;
    }
    CUserPrompts::NAnswer AskAbortRetryIgnore(const std::wstring& text) override
    {
        messages.push_back(text);
        // As the child view asks: the real box, owned by the main window.
        if (prompts && owner)
            return prompts->Ask(wxGetTopLevelParent(owner), wxString(text),
                                CUserPrompts::buttonsAbortRetryIgnore, CUserPrompts::iconError);
        return CUserPrompts::answerAbort;
    }
    std::unique_ptr<CViewProgress> OpenProgress(wxWindow*, const std::wstring& text) override
    {
        opened.push_back(text);
        return std::make_unique<CProgress>(*this);
    }

    /// When set, the Abort/Retry/Ignore box is the real one, owned by owner's frame.
    CUserPrompts* prompts = nullptr;
    wxWindow* owner = nullptr;
    std::vector<std::wstring> messages;
    /// Runs when a message shows (a test's way to break the export there).
    std::function<void()> onMessage;
    std::vector<int> positions;
    std::vector<std::wstring> texts;
    /// The words each progress window opened with.
    std::vector<std::wstring> opened;
    int progressOpen = 0;
};

/// The document writes the X server's clipboard, as in the program (the
/// page reads it itself).
class CSystemClipboardUi : public CFakeDocumentUi
{
public:
    bool WriteClipboard(const Platform::CClipboardData& data) override { return CWxClipboard::Write(data); }
};

Device::TTerrionObject ExportSeries(int number, const std::vector<double>& readings)
{
    Device::TTerrionObject object;
    object.ident.serialNumber = L"TN12-345-6789";
    object.objectNumber = static_cast<std::uint16_t>(number);
    for (const double value : readings)
        object.readings.push_back({value, 0x10, 10});
    return object;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// UTF-16LE of text written out unit by unit.
void AppendUtf16(const std::wstring& text, std::vector<std::uint8_t>& out)
{
    for (const wchar_t c : text)
    {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
}

class CTabGridExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.SetSeriesStamps(nullptr, [this] { return 1673773200 + 3600 * m_stamps++; });
        m_frame = new wxFrame(nullptr, wxID_ANY, L"Series page", wxDefaultPosition, wxSize(760, 520));
        page = new CTabGrid(m_frame, doc, services);
        m_frame->Show();
        doc.AddSeries({ExportSeries(11, {3, 5}), ExportSeries(12, {2}), ExportSeries(13, {7, 8, 9})}, false);
        const wchar_t* names[] = {L"Alpha", L"Bravo", L"Charlie"};
        for (int i = 0; i < 3; ++i)
            doc.SetName(i, names[i]);
        Pump();
        // A saved project, opened again: whatever makes it modified afterwards shows.
        const std::wstring project = (m_dir.Path() / "project.vnr").wstring();
        ASSERT_TRUE(doc.SaveFile(project));
        ASSERT_TRUE(doc.Open(project, false));
        Pump();
        ASSERT_FALSE(doc.IsModified());
    }

    void TearDown() override
    {
        CExportDialogBase::SetTestHooks({});
        m_frame->Destroy();
        Pump();
    }

    /// The dialog answered: the tiles clicked in order, then "Export" with path.
    void AnswerDialog(std::vector<int> tiles, const std::filesystem::path& path)
    {
        CExportDialogBase::STestHooks hooks;
        hooks.modal = [tiles](CExportDialogBase& dialog)
        {
            const wxSize size = dialog.GetClientSize();
            wxBitmap bitmap(size.x, size.y, 24);
            {
                wxMemoryDC dc(bitmap);
                dialog.Render(dc); // places the tiles' areas
            }
            for (const int tile : tiles)
                dialog.PressAt(dialog.TileCentre(tile));
            dialog.Export();
            return dialog.GetReturnCode();
        };
        hooks.saveFile = [path](const CExportDialogBase::SFileRequest&, std::wstring* chosen, int* filter)
        {
            *chosen = path.wstring();
            *filter = 0;
            return true;
        };
        hooks.confirmReplace = [](const std::wstring&) { return true; };
        CExportDialogBase::SetTestHooks(hooks);
    }

    void Send(wxEventType type)
    {
        wxCommandEvent event(type, page->GetId());
        page->ProcessWindowEventLocally(event);
        Pump();
    }

    /// The grid's rows look as the user left them, and nothing counts as changed.
    void ExpectPageRestored(const std::vector<int>& heights)
    {
        EXPECT_EQ(RowHeights(), heights);
        EXPECT_TRUE(page->IsEnabled());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(services.progressOpen, 0);
    }

    std::vector<int> RowHeights()
    {
        std::vector<int> heights;
        for (int row = 0; row < page->Grid().GetRowCount(); ++row)
            heights.push_back(page->Grid().GetRowHeight(row));
        return heights;
    }

    CTempDir m_dir;
    CSystemClipboardUi ui;
    CTerrionDoc doc{&ui};
    CRecordingServices services;
    CTabGrid* page = nullptr;

private:
    wxFrame* m_frame = nullptr;
    int m_stamps = 0;
};

constexpr int kCsvAll = 0, kCsvOneFile = 2, kCsvSeparateFiles = 3;
constexpr int kHeadersOnly = 0, kGraphicAll = 3, kGraphicOneFile = 5, kGraphicSeparateFiles = 6,
              kGraphicClipboard = 7;

TEST_F(CTabGridExportTest, CsvOfAllSeriesToOneFileIsTheReportsBetweenSeparators)
{
    const auto path = m_dir.Path() / "run.csv";
    AnswerDialog({kCsvAll, kCsvOneFile}, path);
    Send(WM_PAGE_EXPORT_CSV);

    // Byte-order mark, the reports in grid order, and between two reports
    // three line ends, three lines of 143 dashes and three line ends again.
    const std::wstring dashes(143, L'-');
    const std::wstring separator =
        L"\r\n\r\n\r\n" + dashes + L"\r\n" + dashes + L"\r\n" + dashes + L"\r\n\r\n\r\n";
    std::vector<std::uint8_t> expected = {0xFF, 0xFE};
    for (int i = 0; i < 3; ++i)
    {
        std::wstring report;
        CSeriesReport::GetSeriesReport(doc, i, report);
        ASSERT_EQ(report.rfind(L"Instrument Data\r\n", 0), 0u);
        AppendUtf16((i > 0 ? separator : L"") + report, expected);
    }
    EXPECT_EQ(ReadFile(path), expected);
    ASSERT_FALSE(services.positions.empty());
    EXPECT_EQ(services.positions.front(), 0);
    EXPECT_EQ(services.positions.back(), 1000);
    // The window opens with the export's first words, not the download's.
    EXPECT_EQ(services.opened, std::vector<std::wstring>{L"Please wait while preparing for export..."});
    EXPECT_EQ(services.texts.front(), L"Please wait while preparing for export...");
    EXPECT_TRUE(services.messages.empty());
    ExpectPageRestored(RowHeights());
}

// Numbered files that cannot be made (folders stand at data1.csv and
// data2.csv, and not even root can replace a folder by a file) are asked
// about in the real box: Retry takes the series again under the next number,
// Ignore goes on with the next series, and Escape ends the export as Abort.
TEST_F(CTabGridExportTest, SeparateFilesThatCannotBeMadeAskAbortRetryIgnoreInTheRealBox)
{
    CWxUserPrompts prompts;
    services.prompts = &prompts;
    services.owner = page;
    std::filesystem::create_directory(m_dir / "data1.csv");
    std::filesystem::create_directory(m_dir / "data2.csv");
    const auto path = m_dir.Path() / "data.csv";
    // each box names the numbered file that failed and why
    const auto failed = [&](const char* name) {
        return L"The file could not be created:\n" + (m_dir / name).wstring() + L" (error 5)\nIs a directory";
    };
    const std::vector<std::wstring> buttons = {L"Retry", L"Abort", L"Ignore"};
    const auto fileOf = [&](int series)
    {
        std::wstring report;
        CSeriesReport::GetSeriesReport(doc, series, report);
        std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
        AppendUtf16(report, bytes);
        return bytes;
    };
    {
        // data1 fails: Retry; data2 fails: Ignore leaves the first series out.
        TerrionTest::CBoxScript script({L"Retry", L"Ignore"});
        AnswerDialog({kCsvAll, kCsvSeparateFiles}, path);
        Send(WM_PAGE_EXPORT_CSV);
        EXPECT_EQ(script.Left(), 0u);
        EXPECT_EQ(script.Missed(), 0);
        EXPECT_EQ(script.Boxes(), (std::vector<std::vector<std::wstring>>{buttons, buttons}));
    }
    EXPECT_EQ(services.messages, (std::vector<std::wstring>{failed("data1.csv"), failed("data2.csv")}));
    EXPECT_EQ(ReadFile(m_dir / "data3.csv"), fileOf(1));
    EXPECT_EQ(ReadFile(m_dir / "data4.csv"), fileOf(2));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "data5.csv"));

    std::filesystem::remove(m_dir / "data3.csv");
    std::filesystem::remove(m_dir / "data4.csv");
    services.messages.clear();
    {
        TerrionTest::CBoxScript script({TerrionTest::CBoxScript::kEscape});
        AnswerDialog({kCsvAll, kCsvSeparateFiles}, path);
        Send(WM_PAGE_EXPORT_CSV);
        EXPECT_EQ(script.Boxes(), (std::vector<std::vector<std::wstring>>{buttons}));
    }
    EXPECT_EQ(services.messages, std::vector<std::wstring>{failed("data1.csv")});
    EXPECT_FALSE(std::filesystem::exists(m_dir / "data3.csv"));
    EXPECT_EQ(services.progressOpen, 0);
}

// No series selected and the dialogs' default "Selection only": an export to
// files chosen over existing ones says so before any file is touched, and
// every file keeps its bytes. The graphic clipboard target still puts the
// heading row alone there.
TEST_F(CTabGridExportTest, AnExportOfNothingOverAFileSaysSoAndLeavesTheFile)
{
    page->Grid().SetFocusCell(-1, -1);
    Pump();
    const std::vector<int> heights = RowHeights();
    const std::vector<std::uint8_t> old(5400, 0x41);
    const auto writeOld = [&](const std::filesystem::path& path)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
    };
    struct SCase
    {
        const char* what;
        wxEventType command;
        std::vector<int> tiles;
        const char* name;
        const char* numbered; ///< the first numbered file, there before too
    } cases[] = {
        {"CSV to one file", WM_PAGE_EXPORT_CSV, {}, "data.csv", "data1.csv"},
        {"CSV to numbered files", WM_PAGE_EXPORT_CSV, {kCsvSeparateFiles}, "each.csv", "each1.csv"},
        {"graphic to one file", WM_PAGE_EXPORT_GRAPHIC, {}, "graphic.png", "graphic1.png"},
        {"graphic to numbered files", WM_PAGE_EXPORT_GRAPHIC, {kGraphicSeparateFiles}, "img.png", "img1.png"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeOld(m_dir / c.name);
        writeOld(m_dir / c.numbered);
        const auto files = std::distance(std::filesystem::directory_iterator(m_dir.Path()), {});
        services.messages.clear();
        AnswerDialog(c.tiles, m_dir / c.name);
        Send(c.command);
        EXPECT_EQ(services.messages, std::vector<std::wstring>{L"No series selected: nothing was exported."});
        EXPECT_EQ(ReadFile(m_dir / c.name), old);
        EXPECT_EQ(ReadFile(m_dir / c.numbered), old);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), files);
        ExpectPageRestored(heights);
    }

    services.messages.clear();
    AnswerDialog({kGraphicClipboard}, m_dir / "unused.png");
    Send(WM_PAGE_EXPORT_GRAPHIC);
    EXPECT_TRUE(services.messages.empty());
    ExpectPageRestored(heights);
    wxClipboardLocker lock;
    ASSERT_TRUE(!!lock);
    wxBitmapDataObject bitmap;
    ASSERT_TRUE(wxTheClipboard->GetData(bitmap));
    EXPECT_EQ(bitmap.GetBitmap().GetSize(), wxSize(page->Grid().GetVirtualWidth(), 26)); // the heading alone
}

TEST_F(CTabGridExportTest, CancelledDialogExportsNothing)
{
    CExportDialogBase::STestHooks hooks;
    hooks.modal = [](CExportDialogBase&) { return wxID_CANCEL; };
    CExportDialogBase::SetTestHooks(hooks);
    EXPECT_EQ(page->OnExportCsv(), 1);
    EXPECT_EQ(page->OnExportGraphic(), 1);
    EXPECT_TRUE(services.positions.empty());
}

TEST_F(CTabGridExportTest, PngOfAllSeriesHasTheHeadingOnTopOnly)
{
    // One series open: the headers-only export shows it closed, and puts it back open.
    page->OnToggleExpanded(1);
    // The report opens over a few frames; the page is measured once it stands open.
    ASSERT_TRUE(TerrionTest::CSeriesPageDriver(*page).WaitForReport(1));
    ASSERT_TRUE(doc.SaveFile((m_dir.Path() / "project.vnr").wstring()));
    const std::vector<int> heights = RowHeights();
    const int width = page->Grid().GetVirtualWidth();

    const auto path = m_dir.Path() / "run.png";
    AnswerDialog({kHeadersOnly, kGraphicAll, kGraphicOneFile}, path);
    Send(WM_PAGE_EXPORT_GRAPHIC);

    CImageDecoder decoder;
    ASSERT_TRUE(decoder.Decode(path)) << decoder.Error();
    EXPECT_EQ(decoder.Item("format"), "PNG");
    // Kept for a look.
    std::filesystem::create_directories(TERRION_VIEWS_ARTEFACTS);
    std::filesystem::copy_file(path, std::filesystem::path(TERRION_VIEWS_ARTEFACTS) / "series_export.png",
                               std::filesystem::copy_options::overwrite_existing);
    // The heading row (26) once, then three series rows (22 each).
    EXPECT_EQ(decoder.Item("size"), std::to_string(width) + " " + std::to_string(26 + 3 * 22));
    EXPECT_TRUE(services.messages.empty());
    ExpectPageRestored(heights);
    EXPECT_TRUE(doc.IsExpanded(1));
}

// In a doubled font the rows are taller than the heights given: the picture
// shows them at their heights, and the page gets them back afterwards.
TEST_F(CTabGridExportTest, GraphicExportInADoubledFontKeepsTheRowsTheirHeights)
{
    wxFont doubled = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    doubled.SetPointSize(doubled.GetPointSize() * 2);
    page->SetFont(doubled);
    for (int i = 0; i < 5; ++i)
        Pump();
    const std::vector<int> heights = RowHeights();
    const int heading = heights[0];
    const int row = heights[1];
    ASSERT_GT(heading, 26);
    ASSERT_GT(row, 22);
    const int width = page->Grid().GetVirtualWidth();

    const auto path = m_dir.Path() / "run.png";
    AnswerDialog({kHeadersOnly, kGraphicAll, kGraphicOneFile}, path);
    Send(WM_PAGE_EXPORT_GRAPHIC);
    CImageDecoder decoder;
    ASSERT_TRUE(decoder.Decode(path)) << decoder.Error();
    EXPECT_EQ(decoder.Item("size"), std::to_string(width) + " " + std::to_string(heading + 3 * row));
    ExpectPageRestored(heights);
}

TEST_F(CTabGridExportTest, GraphicExportIntoAMissingFolderSaysSoAndRestoresThePage)
{
    const std::vector<int> heights = RowHeights();
    const auto path = m_dir.Path() / "missing" / "run.png";
    AnswerDialog({kHeadersOnly, kGraphicAll, kGraphicOneFile}, path);
    Send(WM_PAGE_EXPORT_GRAPHIC);

    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_FALSE(services.messages.front().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    ExpectPageRestored(heights);
}

TEST_F(CTabGridExportTest, AnExportLeftByAnExceptionLeavesThePageEnabledAndRestored)
{
    // Thrown while the rows are rearranged for the images: the page is as the user left it.
    page->OnToggleExpanded(1);
    ASSERT_TRUE(TerrionTest::CSeriesPageDriver(*page).WaitForReport(1));
    ASSERT_TRUE(doc.SaveFile((m_dir.Path() / "project.vnr").wstring()));
    const std::vector<int> heights = RowHeights();
    AnswerDialog({kHeadersOnly, kGraphicAll, kGraphicOneFile}, m_dir.Path() / "missing" / "run.png");
    services.onMessage = [] { throw std::runtime_error("the message box broke"); };
    EXPECT_THROW(page->OnExportGraphic(), std::runtime_error);
    services.onMessage = {};
    ASSERT_EQ(services.messages.size(), 1u);
    ExpectPageRestored(heights);
    EXPECT_TRUE(page->Grid().IsEnabled());
}

TEST_F(CTabGridExportTest, CopyThenPasteThroughTheSystemClipboardAppendsTheSeries)
{
    page->Grid().SetSelectedRange(CTabGrid::SeriesRow(0), 0, CTabGrid::DetailRow(1),
                                  CTabGrid::kColumnCount - 1);
    page->Grid().SetFocusCell(CTabGrid::SeriesRow(1), 1);
    Pump();
    Send(WM_PAGE_COPY);
    // The window says what the copy does from its first paint to its last.
    const std::vector<std::wstring> copying = {L"Please wait while copying to the clipboard..."};
    EXPECT_EQ(services.opened, copying);
    EXPECT_EQ(services.texts, copying);
    EXPECT_EQ(services.progressOpen, 0);

    // The text of the selected series, with TABs for the semicolons.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    const std::wstring copied = text.GetText().ToStdWstring();
    EXPECT_EQ(copied.rfind(L"Instrument Data", 0), 0u);
    EXPECT_NE(copied.find(L"Bravo"), std::wstring::npos);
    EXPECT_EQ(copied.find(L"Charlie"), std::wstring::npos);
    EXPECT_EQ(copied.find(L';'), std::wstring::npos);

    // The series come once the clipboard has answered, from the event loop.
    Send(WM_PAGE_PASTE);
    ASSERT_TRUE(PumpUntil([this] { return doc.GetSeriesCount() >= 5; }));
    ASSERT_EQ(doc.GetSeriesCount(), 5);
    EXPECT_EQ(doc.GetName(3), L"Alpha");
    EXPECT_EQ(doc.GetName(4), L"Bravo");
    EXPECT_EQ(services.progressOpen, 0);
}

TEST_F(CTabGridExportTest, PrintedPagesNameTheProjectFileInTheFooter)
{
    const SGridPrintText texts = page->PrintTexts();
    EXPECT_EQ(texts.headerLeft, L"Varnel");
    EXPECT_EQ(texts.footerCenter, L"project.vnr");

    // The page's texts as a print job into a PostScript file.
    const auto path = m_dir.Path() / "print.ps";
    wxPrintData data;
    data.SetFilename(path.string());
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetPaperId(wxPAPER_A4);
    {
        wxPostScriptDC dc(data);
        ASSERT_TRUE(dc.IsOk());
        CGridPrintout printout(page->Grid(), "series", &texts, false);
        printout.SetDC(&dc);
        const wxSize size = dc.GetSize();
        printout.SetPageSizePixels(size.GetWidth(), size.GetHeight());
        printout.OnPreparePrinting();
        ASSERT_EQ(printout.GetPageCount(), 1);
        ASSERT_TRUE(dc.StartDoc("series"));
        dc.StartPage();
        EXPECT_TRUE(printout.OnPrintPage(1));
        dc.EndPage();
        dc.EndDoc();
        printout.OnEndPrinting();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* shown :
         {"Varnel", "Terrion measurement series", "project.vnr", "Page 1 of 1", "Charlie"})
        EXPECT_NE(file.find(shown), std::string::npos) << shown;
}

// ------------------------------------------------------------ desktop themes

/// The environment with `overrides` (NAME=value) in place of their names.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string line = *entry;
        const std::string name = line.substr(0, line.find('='));
        const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                          [&](const std::string& o) { return o.rfind(name + "=", 0) == 0; });
        if (!replaced)
            result.push_back(line);
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

/// Runs this test program again with one case, in an environment with
/// `overrides`, its output into `log`; its exit status, -1 when it did not
/// start or end within `timeoutSeconds` (then it is killed).
int RunThisCaseAgain(const std::vector<std::string>& overrides, const std::filesystem::path& log,
                     int timeoutSeconds)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::string program = "/proc/self/exe";
    std::vector<char*> argv{program.data(), filter.data(), nullptr};
    std::vector<std::string> environment = EnvironmentWith(overrides);
    std::vector<char*> envp;
    for (std::string& line : environment)
        envp.push_back(line.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

/// What one run of the program under a desktop theme leaves in `folder`:
/// page 1 of the printout (its footer band, which shows the time of
/// printing, blanked), the exported PNG and a shot of the screen; and what
/// it checks itself: that the theme is the one asked for, and that the sort
/// triangle stands out from the heading on the screen.
class CThemeRun
{
public:
    CThemeRun(CTabGrid& page, const std::filesystem::path& folder) : m_page(page), m_folder(folder) {}

    void CheckTheme(bool dark)
    {
        const TGridColor face = CGridDcSurface::FromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        if (dark)
            EXPECT_LT(CGridContrast::Luminance(face), 0.1);
        else
            EXPECT_GT(CGridContrast::Luminance(face), 0.6);
    }

    void CheckSortTriangleOnScreen()
    {
        CGridCtrl& grid = m_page.Grid();
        const wxSize client = grid.GetClientSize();
        wxBitmap shot(client.GetWidth(), client.GetHeight(), 24);
        {
            wxMemoryDC dc(shot);
            grid.RenderClient(dc);
        }
        const wxImage image = shot.ConvertToImage();
        ASSERT_TRUE(image.SaveFile(wxString((m_folder / "screen.png").string()), wxBITMAP_TYPE_PNG));
        const int col = grid.GetSortColumn();
        ASSERT_GE(col, 0);
        int left = 0;
        for (int c = 0; c < col; ++c)
            left += grid.GetColumnWidth(c);
        const int x = left + (grid.GetColumnWidth(col) - 1) / 2;
        const auto at = [&](int px, int py)
        { return GridRgb(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py)); };
        const TGridColor heading = at(left + 3, grid.GetRowHeight(0) - 3);
        // The triangle's corner on its wide side (its edge) and its middle (its inside).
        const TGridColor edge = at(x - 4, grid.GetSortAscending() ? 5 : 1);
        const TGridColor inside = at(x, 3);
        EXPECT_GE(CGridContrast::Ratio(edge, heading), CGridContrast::kMark);
        EXPECT_GE(CGridContrast::Ratio(inside, heading), CGridContrast::kMark);
    }

    void PrintFirstPage()
    {
        const SGridPrintText texts = m_page.PrintTexts();
        CGridPrintout printout(m_page.Grid(), "series", &texts, false);
        const wxSize paper(760, 1075);
        wxBitmap probe(paper.GetWidth(), paper.GetHeight(), 24);
        {
            wxMemoryDC measuring(probe);
            printout.SetDC(&measuring);
            printout.SetPageSizePixels(paper.GetWidth(), paper.GetHeight());
            printout.SetPaperRectPixels(wxRect(paper));
            printout.OnPreparePrinting();
        }
        ASSERT_GE(printout.GetPageCount(), 1);
        wxBitmap bitmap(paper.GetWidth(), paper.GetHeight(), 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            printout.SetDC(&dc);
            EXPECT_TRUE(printout.OnPrintPage(1));
            printout.SetDC(nullptr);
            const CGridPrintLayout& layout = m_page.Grid().GetPrintLayout();
            const double scale = static_cast<double>(paper.GetWidth()) / layout.GetLogicalPageSize().cx;
            const int footerTop = paper.GetHeight() - static_cast<int>(layout.GetFooterHeight() * scale) - 2;
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(0, footerTop, paper.GetWidth(), paper.GetHeight() - footerTop);
        }
        printout.OnEndPrinting();
        ASSERT_TRUE(bitmap.SaveFile(wxString((m_folder / "page.png").string()), wxBITMAP_TYPE_PNG));
    }

private:
    CTabGrid& m_page;
    std::filesystem::path m_folder;
};

constexpr int kGraphicDetails = 2;

// A printed page and an exported picture do not depend on the desktop's
// theme. GTK reads the theme once, as it starts, so the program runs this
// case again under Adwaita and under Adwaita:dark: each run prints the page
// and exports a PNG, and the two runs give the same pixels and the same bytes.
TEST_F(CTabGridExportTest, PrintAndPictureAreTheSameOnALightAndADarkDesktop)
{
    page->SortByColumn(CTabGrid::colMean);
    Pump();
    page->OnToggleExpanded(1);
    ASSERT_TRUE(TerrionTest::CSeriesPageDriver(*page).WaitForReport(1));
    if (const char* folder = std::getenv("TERRION_THEME_RUN"))
    {
        // One run, under the theme the environment names.
        CThemeRun run(*page, folder);
        run.CheckTheme(std::getenv("TERRION_THEME_DARK") != nullptr);
        run.CheckSortTriangleOnScreen();
        run.PrintFirstPage();
        AnswerDialog({kGraphicDetails, kGraphicAll, kGraphicOneFile},
                     std::filesystem::path(folder) / "picture.png");
        Send(WM_PAGE_EXPORT_GRAPHIC);
        EXPECT_TRUE(services.messages.empty());
        return;
    }

    struct STheme
    {
        const char* name;
        std::vector<std::string> environment;
    };
    const STheme themes[] = {{"light", {"GTK_THEME=Adwaita"}},
                             {"dark", {"GTK_THEME=Adwaita:dark", "TERRION_THEME_DARK=1"}}};
    std::filesystem::create_directories(TERRION_VIEWS_ARTEFACTS);
    for (const STheme& theme : themes)
    {
        const std::filesystem::path folder = m_dir.Path() / theme.name;
        std::filesystem::create_directories(folder);
        std::vector<std::string> environment = theme.environment;
        environment.push_back("TERRION_THEME_RUN=" + folder.string());
        const int status = RunThisCaseAgain(environment, folder / "log.txt", 600);
        std::ifstream log(folder / "log.txt");
        EXPECT_EQ(status, 0) << theme.name << " run:\n"
                             << std::string(std::istreambuf_iterator<char>(log), {});
        // Kept for a look.
        for (const char* file : {"page.png", "picture.png", "screen.png"})
            if (std::filesystem::exists(folder / file))
                std::filesystem::copy_file(folder / file,
                                           std::filesystem::path(TERRION_VIEWS_ARTEFACTS) /
                                               (std::string("series_") + theme.name + "_desktop_" + file),
                                           std::filesystem::copy_options::overwrite_existing);
    }
    const std::filesystem::path light = m_dir.Path() / "light";
    const std::filesystem::path dark = m_dir.Path() / "dark";
    ASSERT_TRUE(std::filesystem::exists(light / "picture.png"));
    EXPECT_TRUE(ReadFile(light / "picture.png") == ReadFile(dark / "picture.png")) << "the PNG files differ";
    const wxImage lightPage(wxString((light / "page.png").string()), wxBITMAP_TYPE_PNG);
    const wxImage darkPage(wxString((dark / "page.png").string()), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(SamePixels(lightPage, darkPage));
    // The screens do differ: the runs did follow their themes.
    const wxImage lightScreen(wxString((light / "screen.png").string()), wxBITMAP_TYPE_PNG);
    const wxImage darkScreen(wxString((dark / "screen.png").string()), wxBITMAP_TYPE_PNG);
    EXPECT_FALSE(SamePixels(lightScreen, darkScreen));
}

} // namespace
