// The three text export forms byte for byte: one file, numbered files and the
// clipboard text.
#include "views/ReportExport.h"
#include "streams/AtomicFileWriter.h"
#include "tests/project/FakeDocumentUi.h"
#include "tests/report/ReportDocument.h"
#include "tests/support/FailingFileSystemCalls.h"
#include "tests/support/NonFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedChild.h"
#include "views/ReportExportUi.h"
#include "views/SeriesReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// UTF-16LE of text written out here unit by unit (BMP characters only).
std::vector<std::uint8_t> Utf16(const std::wstring& text)
{
    std::vector<std::uint8_t> bytes;
    for (wchar_t c : text)
    {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    return bytes;
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// What an export says of a file it cannot write; tail: its number and cause.
std::wstring CannotCreate(const std::filesystem::path& path, const std::wstring& tail)
{
    return L"The file could not be created:\n" + path.wstring() + tail;
}

std::wstring ReportOf(const CTerrionDoc& doc, int i)
{
    std::wstring text;
    CSeriesReport::GetSeriesReport(doc, i, text);
    return text;
}

class CRecordingUi : public CReportExportUi
{
public:
    void SetProgress(int position) override { positions.push_back(position); }
    void SetProgressText(const std::wstring& text) override { texts.push_back(text); }
    void ShowMessage(Resources::NMessageKind kind, const std::wstring& text) override
    {
        kinds.push_back(kind);
        messages.push_back(text);
    }
    NFileAnswer AskFileFailed(const std::wstring& message) override
    {
        messages.push_back(message);
        NFileAnswer answer = answers.empty() ? FILE_ABORT : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return answer;
    }

    std::vector<int> positions;
    std::vector<std::wstring> texts;
    std::vector<std::wstring> messages;
    std::vector<Resources::NMessageKind> kinds; ///< of the messages shown with OK
    bool PutOnClipboard(const Platform::CClipboardData& data) override
    {
        clipboard.push_back(data);
        return clipboardWorks;
    }

    std::vector<NFileAnswer> answers;
    std::vector<Platform::CClipboardData> clipboard;
    bool clipboardWorks = true;
};

class ReportExport : public testing::Test
{
protected:
    void SetUp() override
    {
        auto a = TerrionTest::BaseSeries();
        auto b = TerrionTest::BaseSeries();
        b.name = L"B";
        b.comment = L"x;y";
        b.object.objectNumber = 18;
        auto c = TerrionTest::BaseSeries();
        c.name = L"C";
        c.object.objectNumber = 19;
        TerrionTest::FillDocument(m_doc, {a, b, c});
    }

    TerrionTest::CTimeZone m_zone{"UTC0"};
    CTerrionDoc m_doc;
    TerrionTest::CTempDir m_dir;
    const std::wstring m_separator = std::wstring(L"\r\n\r\n\r\n") + std::wstring(143, L'-') + L"\r\n" +
                                     std::wstring(143, L'-') + L"\r\n" + std::wstring(143, L'-') +
                                     L"\r\n\r\n\r\n";
};
} // namespace

TEST_F(ReportExport, OneFileHoldsMarkReportsAndSeparatorsOnly)
{
    const auto path = m_dir / "run.csv";
    CRecordingUi ui;
    ASSERT_TRUE(CReportExport::WriteOneFile(m_doc, {true, false, true}, path.wstring(), &ui));
    const std::vector<std::uint8_t> bom = {0xFF, 0xFE};
    EXPECT_EQ(ReadFile(path), bom + Utf16(ReportOf(m_doc, 0) + m_separator + ReportOf(m_doc, 2)));
    EXPECT_EQ(ui.positions, (std::vector<int>{0, 475, 950}));
    EXPECT_EQ(ui.texts.front(), L"Creating " + path.wstring() + L" ...");
    // The files of the program carry the ohm and micro signs as single units.
    const auto bytes = ReadFile(path);
    const std::vector<std::uint8_t> ohm = {0x26, 0x21}, micro = {0xB5, 0x00};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), ohm.begin(), ohm.end()), bytes.end());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), micro.begin(), micro.end()), bytes.end());
}

TEST_F(ReportExport, OneFileWithNothingChosenHoldsTheMarkOnly)
{
    const auto path = m_dir / "empty.csv";
    CRecordingUi ui;
    ASSERT_TRUE(CReportExport::WriteOneFile(m_doc, {}, path.wstring(), &ui));
    EXPECT_EQ(ReadFile(path), (std::vector<std::uint8_t>{0xFF, 0xFE}));
    for (int position : ui.positions)
        EXPECT_EQ(position, 0);
}

TEST_F(ReportExport, OneFileThatCannotBeCreatedIsReportedAndLeavesNothing)
{
    const auto path = m_dir / "missing" / "run.csv";
    CRecordingUi ui;
    EXPECT_FALSE(CReportExport::WriteOneFile(m_doc, {true, true, true}, path.wstring(), &ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CannotCreate(path, L" (error 2)\nNo such file or directory"));
    EXPECT_EQ(ui.kinds, std::vector{Resources::NMessageKind::Error});
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
}

TEST_F(ReportExport, ReplacingAFileLeavesNoTemporaryBehind)
{
    const auto path = m_dir / "run.csv";
    std::ofstream(path) << "old content that is longer than nothing";
    ASSERT_TRUE(CReportExport::WriteOneFile(m_doc, {false, true}, path.wstring(), nullptr));
    EXPECT_EQ(ReadFile(path), std::vector<std::uint8_t>({0xFF, 0xFE}) + Utf16(ReportOf(m_doc, 1)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1);
}

TEST_F(ReportExport, NumberedFilesOnePerSeries)
{
    const auto path = m_dir / "data.csv";
    CRecordingUi ui;
    EXPECT_EQ(CReportExport::WriteSeparateFiles(m_doc, {true, true, true}, path.wstring(), &ui), 3);
    for (int i = 0; i < 3; ++i)
    {
        const auto name = m_dir / ("data" + std::to_string(i + 1) + ".csv");
        EXPECT_EQ(ReadFile(name), std::vector<std::uint8_t>({0xFF, 0xFE}) + Utf16(ReportOf(m_doc, i)))
            << name;
    }
    EXPECT_EQ(ui.positions, (std::vector<int>{0, 330, 660}));
    EXPECT_EQ(ui.texts[1], L"Creating " + (m_dir / "data2.csv").wstring() + L" ...");
}

// A numbered file that cannot be created asks: Retry takes the series again
// under the next number, Ignore goes on, Abort stops.
TEST_F(ReportExport, NumberedFileFailuresAskAndSkipTheirNumber)
{
    const auto path = m_dir / "data.csv";
    // data1.csv and data2.csv cannot be made: folders of those names stand there.
    std::filesystem::create_directory(m_dir / "data1.csv");
    std::filesystem::create_directory(m_dir / "data2.csv");
    CRecordingUi ui;
    ui.answers = {CReportExportUi::FILE_RETRY, CReportExportUi::FILE_RETRY};
    EXPECT_EQ(CReportExport::WriteSeparateFiles(m_doc, {true, false, true}, path.wstring(), &ui), 2);
    // Each message names the numbered file that failed and why.
    EXPECT_EQ(ui.messages,
              (std::vector<std::wstring>{CannotCreate(m_dir / "data1.csv", L" (error 5)\nIs a directory"),
                                         CannotCreate(m_dir / "data2.csv", L" (error 5)\nIs a directory")}));
    EXPECT_EQ(ReadFile(m_dir / "data3.csv"),
              std::vector<std::uint8_t>({0xFF, 0xFE}) + Utf16(ReportOf(m_doc, 0)));
    EXPECT_EQ(ReadFile(m_dir / "data4.csv"),
              std::vector<std::uint8_t>({0xFF, 0xFE}) + Utf16(ReportOf(m_doc, 2)));

    CRecordingUi ignoring;
    ignoring.answers = {CReportExportUi::FILE_IGNORE};
    const auto other = m_dir / "data.txt";
    std::filesystem::create_directory(m_dir / "data1.txt");
    EXPECT_EQ(CReportExport::WriteSeparateFiles(m_doc, {true, true, false}, other.wstring(), &ignoring), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / "data2.txt"));

    CRecordingUi aborting;
    const auto third = m_dir / "more.csv";
    std::filesystem::create_directory(m_dir / "more1.csv");
    EXPECT_EQ(CReportExport::WriteSeparateFiles(m_doc, {true, true, true}, third.wstring(), &aborting), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "more2.csv"));
}

TEST_F(ReportExport, ClipboardTextTurnsSemicolonsIntoTabs)
{
    CRecordingUi ui;
    const std::wstring text = CReportExport::ClipboardText(m_doc, {true, true, false}, &ui);
    std::wstring expected = ReportOf(m_doc, 0) + m_separator + ReportOf(m_doc, 1);
    ASSERT_NE(expected.find(L"\"x;y\""), std::wstring::npos);
    for (auto& c : expected)
        if (c == L';')
            c = L'\t';
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.find(L"\"x\ty\""), std::wstring::npos);
    EXPECT_EQ(ui.positions, (std::vector<int>{0, 0, 200, 400, 650}));

    const auto bytes = CReportExport::ClipboardBytes(text);
    EXPECT_EQ(bytes, Utf16(expected) + std::vector<std::uint8_t>(2, 0));
    EXPECT_EQ(CReportExport::ClipboardBytes(CReportExport::ClipboardText(m_doc, {}, nullptr)),
              (std::vector<std::uint8_t>{0, 0}));
}

// The bar counts the series copied: a few copied out of many never hold it
// at its end while the text is still being made (there every step would
// repaint the progress window).
TEST_F(ReportExport, TheClipboardTextsProgressCountsTheCopiedSeriesOnly)
{
    const std::pair<CReportExport::TIncluded, std::vector<int>> cases[] = {
        {{false, false, true}, {0, 0, 400}},
        {{true, false, false}, {0, 0, 400}},
        {{false, true, true}, {0, 0, 200, 400, 650}},
    };
    for (const auto& [included, positions] : cases)
    {
        CRecordingUi ui;
        CReportExport::ClipboardText(m_doc, included, &ui);
        EXPECT_EQ(ui.positions, positions);
    }
}

TEST(ReportExportText, CharactersBeyondTheBasicPlaneBecomeSurrogatePairs)
{
    std::vector<std::uint8_t> bytes;
    CReportExport::AppendUtf16Le(L"A\U0001F600\u2126", bytes);
    const std::vector<std::uint8_t> expected = {0x41, 0, 0x3D, 0xD8, 0x00, 0xDE, 0x26, 0x21};
    EXPECT_EQ(bytes, expected);
}

// A name read from a project file may hold a lone surrogate; the export keeps
// it as the project file does, instead of turning it into U+FFFD.
TEST(ReportExportText, LoneSurrogatesAreKeptAsTheArchiveKeepsThem)
{
    std::wstring text = L"a";
    text += static_cast<wchar_t>(0xD83D);
    text += L"b";
    text += static_cast<wchar_t>(0xDC00);
    std::vector<std::uint8_t> bytes;
    CReportExport::AppendUtf16Le(text, bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x61, 0, 0x3D, 0xD8, 0x62, 0, 0x00, 0xDC}));
}

// The page's one call per target: the preparing text first, the bar full at
// the end, and the bytes of each target as the format has them.
TEST_F(ReportExport, EachTargetInOneCall)
{
    const std::vector<std::uint8_t> bom = {0xFF, 0xFE};
    const std::wstring joined = ReportOf(m_doc, 0) + m_separator + ReportOf(m_doc, 2);

    CRecordingUi one;
    const auto path = m_dir / "one.csv";
    EXPECT_TRUE(
        CReportExport::Export(m_doc, EXPORT_TARGET_ONE_FILE, {true, false, true}, path.wstring(), &one));
    EXPECT_EQ(ReadFile(path), bom + Utf16(joined));
    EXPECT_EQ(one.texts.front(), L"Please wait while preparing for export...");
    EXPECT_EQ(one.positions.front(), 0);
    EXPECT_EQ(one.positions.back(), 1000);

    CRecordingUi separate;
    EXPECT_TRUE(CReportExport::Export(m_doc, EXPORT_TARGET_SEPARATE_FILES, {true, true, true},
                                      (m_dir / "each.csv").wstring(), &separate));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadFile(m_dir / ("each" + std::to_string(i + 1) + ".csv")),
                  bom + Utf16(ReportOf(m_doc, i)));
    EXPECT_EQ(separate.positions.back(), 1000);

    // The dialog's file name stays unused: no file is made, and the words say the clipboard.
    CRecordingUi clip;
    EXPECT_TRUE(CReportExport::Export(m_doc, EXPORT_TARGET_CLIPBOARD, {true, false, true},
                                      (m_dir / "TerrionLink Data").wstring(), &clip));
    EXPECT_EQ(clip.texts, (std::vector<std::wstring>{L"Please wait while preparing for export...",
                                                     L"Please wait while copying to the clipboard..."}));
    ASSERT_EQ(clip.clipboard.size(), 1u);
    std::wstring tabbed = joined;
    std::replace(tabbed.begin(), tabbed.end(), L';', L'\t');
    const auto* text = clip.clipboard[0].Find(Platform::CClipboardData::kUnicodeText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, Utf16(tabbed) + std::vector<std::uint8_t>(2, 0));
    EXPECT_EQ(clip.clipboard[0].Formats().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(path)); // nothing else was written
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 4);

    CRecordingUi refused;
    refused.clipboardWorks = false;
    EXPECT_FALSE(CReportExport::Export(m_doc, EXPORT_TARGET_CLIPBOARD, {true}, {}, &refused));
}

// Nothing chosen: the bar never leaves 0 until the end. A file target says so
// before any file is touched (an existing file keeps its bytes, no numbered
// file is made); the clipboard gets an empty text, as before.
TEST_F(ReportExport, NothingChosenDividesByNothing)
{
    const std::vector<std::uint8_t> old(5400, 0x41);
    for (NExportTarget target :
         {EXPORT_TARGET_ONE_FILE, EXPORT_TARGET_SEPARATE_FILES, EXPORT_TARGET_CLIPBOARD})
    {
        CRecordingUi ui;
        const auto path = m_dir / ("none" + std::to_string(target) + ".csv");
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
        }
        const bool toFile = target != EXPORT_TARGET_CLIPBOARD;
        EXPECT_EQ(CReportExport::Export(m_doc, target, {false, false, false}, path.wstring(), &ui), !toFile);
        for (std::size_t i = 0; i + 1 < ui.positions.size(); ++i)
            EXPECT_EQ(ui.positions[i], 0) << target;
        EXPECT_EQ(ui.positions.back(), 1000);
        EXPECT_EQ(ReadFile(path), old) << target;
        if (toFile)
        {
            EXPECT_EQ(ui.messages, std::vector<std::wstring>{L"No series selected: nothing was exported."});
            EXPECT_EQ(ui.kinds, std::vector<Resources::NMessageKind>{Resources::NMessageKind::Information});
            EXPECT_TRUE(ui.clipboard.empty());
        }
        else
        {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(*ui.clipboard.at(0).Find(Platform::CClipboardData::kUnicodeText),
                      (std::vector<std::uint8_t>{0, 0}));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "none11.csv"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 3);
}

// Copy puts the marked series in the private format and the selected ones'
// text beside it, in one write: a series that only holds the focus goes in
// the private format but not in the text.
TEST_F(ReportExport, CopyWritesBothFormatsOnce)
{
    TerrionTest::CFakeDocumentUi docUi;
    m_doc.SetUi(&docUi);
    CRecordingUi ui;
    EXPECT_TRUE(CReportExport::Copy(m_doc, {0, 1, 0}, {false, false, false}, &ui));
    EXPECT_EQ(docUi.clipboardWrites, 1);
    ASSERT_EQ(docUi.clipboard.count(CTerrionDoc::kClipboardFormat), 1u);
    EXPECT_EQ(docUi.clipboard[Platform::CClipboardData::kUnicodeText], (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(ui.positions.back(), 1000);

    CTerrionDoc other(&docUi);
    ASSERT_TRUE(other.Paste());
    ASSERT_EQ(other.GetSeriesCount(), 1);
    EXPECT_EQ(other.GetName(0), L"B");

    EXPECT_TRUE(CReportExport::Copy(m_doc, {1, 0, 1}, {true, false, true}, &ui));
    std::wstring tabbed = ReportOf(m_doc, 0) + m_separator + ReportOf(m_doc, 2);
    std::replace(tabbed.begin(), tabbed.end(), L';', L'\t');
    EXPECT_EQ(docUi.clipboard[Platform::CClipboardData::kUnicodeText],
              Utf16(tabbed) + std::vector<std::uint8_t>(2, 0));
    m_doc.SetUi(nullptr);
}

// The last stage of a big copy, once the reports are joined, takes seconds
// of its own at tens of thousands of series: the bar keeps moving while the
// clipboard's bytes are made, and the text is handed over with the bar
// short of full, which it reaches once the clipboard has it. The same for
// the CSV export to the clipboard.
TEST_F(ReportExport, TheLastStageOfABigCopyMovesTheBarUpToTheHandOver)
{
    class CWatchedDocumentUi : public TerrionTest::CFakeDocumentUi
    {
    public:
        explicit CWatchedDocumentUi(const std::vector<int>& positions) : m_positions(positions) {}
        bool WriteClipboard(const Platform::CClipboardData& data) override
        {
            atHandOver = m_positions.empty() ? -1 : m_positions.back();
            return CFakeDocumentUi::WriteClipboard(data);
        }
        int atHandOver = -2;

    private:
        const std::vector<int>& m_positions;
    };
    class CWatchedUi : public CRecordingUi
    {
    public:
        bool PutOnClipboard(const Platform::CClipboardData& data) override
        {
            atHandOver = positions.empty() ? -1 : positions.back();
            return CRecordingUi::PutOnClipboard(data);
        }
        int atHandOver = -2;
    };

    // Long reports: a text of some millions of characters.
    std::vector<TerrionTest::SReportSeries> many(200, TerrionTest::BaseSeries());
    for (auto& series : many)
        series.object.readings.resize(400, series.object.readings.front());
    CTerrionDoc doc;
    TerrionTest::FillDocument(doc, many);
    const CReportExport::TIncluded all(many.size(), true);

    const struct
    {
        const char* name;
        std::function<int(CWatchedUi&)> run; // the bar at the hand-over
    } cases[] = {
        {"copy",
         [&](CWatchedUi& ui)
         {
             CWatchedDocumentUi docUi(ui.positions);
             doc.SetUi(&docUi);
             EXPECT_TRUE(CReportExport::Copy(doc, CTerrionData::TSelection(many.size(), 1), all, &ui));
             doc.SetUi(nullptr);
             return docUi.atHandOver;
         }},
        {"CSV export to the clipboard",
         [&](CWatchedUi& ui)
         {
             EXPECT_TRUE(CReportExport::Export(doc, EXPORT_TARGET_CLIPBOARD, all, L"", &ui));
             return ui.atHandOver;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CWatchedUi ui;
        const int atHandOver = c.run(ui);
        EXPECT_TRUE(std::is_sorted(ui.positions.begin(), ui.positions.end()));
        // The reports end at 900; their bytes go on from there in steps.
        std::vector<int> bytesSteps;
        std::copy_if(ui.positions.begin(), ui.positions.end(), std::back_inserter(bytesSteps),
                     [](int position) { return position >= 900 && position < 950; });
        bytesSteps.erase(std::unique(bytesSteps.begin(), bytesSteps.end()), bytesSteps.end());
        EXPECT_GE(bytesSteps.size(), 3u) << "the bar stood still while the bytes were made";
        EXPECT_EQ(atHandOver, 950) << "handed over at the wrong place on the bar";
        EXPECT_EQ(ui.positions.back(), 1000);
    }
}

// A file that can be created but not written to the end (the file-size
// limit here) is reported, and neither it nor a temporary file stays.
TEST_F(ReportExport, AFileThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
    rlimit small = previous;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CRecordingUi ui;
    const auto path = m_dir / "big.csv";
    const bool written = CReportExport::WriteOneFile(m_doc, {true, true, true}, path.wstring(), &ui);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CannotCreate(path, L" (error 112)\nFile too large"));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
}

// A file the export cannot make or fill is named with the error number and
// the system's words for the cause, for one file as for numbered files: a
// read-only disk and a full one both leave nothing behind.
TEST_F(ReportExport, FilesThatCannotBeWrittenSayWhy)
{
    struct SCase
    {
        TerrionTest::CFailingFileSystemCalls::SFailures failures;
        const wchar_t* tail;
    };
    const SCase cases[] = {
        {{.create = EROFS}, L" (error 5)\nRead-only file system"},
        {{.write = ENOSPC}, L" (error 112)\nNo space left on device"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.tail);
        CRecordingUi one;
        CRecordingUi each;
        {
            const TerrionTest::CFailingFileSystemCalls failing(c.failures);
            EXPECT_FALSE(
                CReportExport::WriteOneFile(m_doc, {true, true, true}, (m_dir / "run.csv").wstring(), &one));
            EXPECT_EQ(CReportExport::WriteSeparateFiles(m_doc, {false, true}, (m_dir / "data.csv").wstring(),
                                                        &each),
                      0);
        }
        EXPECT_EQ(one.messages, std::vector<std::wstring>{CannotCreate(m_dir / "run.csv", c.tail)});
        EXPECT_EQ(each.messages, std::vector<std::wstring>{CannotCreate(m_dir / "data1.csv", c.tail)});
        EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
    }
}

// A name that is no file is refused in the words opening a project uses for
// it, for one file as for numbered files (a link to it is followed); an
// existing file the export writes into (it has a second name) whose write
// fails and whose old bytes cannot go back either says that the file may be
// damaged and where its old content is kept.
TEST_F(ReportExport, TargetsThatAreNoFileOrCannotBeMendedSaySo)
{
    namespace fs = std::filesystem;
    struct SCase
    {
        const char* what;
        std::function<void(const fs::path&)> make;
        const wchar_t* tail;
        bool keptCopy; ///< the write fails into the file itself
    };
    const std::string old = "old export, whole";
    const SCase cases[] = {
        {"named pipe", TerrionTest::MakeNamedPipe, L" (error 5)\nIs a named pipe, not a file", false},
        {"socket", TerrionTest::MakeSocketFile, L" (error 5)\nIs a socket, not a file", false},
        {"link to a character device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         L" (error 5)\nIs a character device, not a file", false},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, L" (error 5)\nIs a directory", false},
        {"write and put-back fail",
         [&](const fs::path& p)
         {
             std::ofstream(p, std::ios::binary) << old;
             fs::create_hard_link(p, p.string() + ".link");
         },
         L" (error 1117)\nInput/output error\n\nThe file may be damaged: export into it again to write it "
         L"whole. Until then its content before this export is kept here, behind a short record, so it "
         L"does not open as it is:\n",
         true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const bool numbered : {false, true})
        {
            SCOPED_TRACE(numbered ? "numbered files" : "one file");
            const fs::path target = m_dir / (numbered ? "data1.csv" : "run.csv");
            c.make(target);
            CRecordingUi ui;
            {
                std::optional<TerrionTest::CFailingFileSystemCalls> failing;
                if (c.keptCopy)
                    failing.emplace(TerrionTest::CFailingFileSystemCalls::SFailures{
                        .write = EIO, .writeInto = target.c_str()});
                if (numbered)
                    EXPECT_EQ(CReportExport::WriteSeparateFiles(m_doc, {false, true},
                                                                (m_dir / "data.csv").wstring(), &ui),
                              0);
                else
                    EXPECT_FALSE(CReportExport::WriteOneFile(m_doc, {true, true}, target.wstring(), &ui));
            }
            // The copy named is left as it is: the file that failed to take
            // its bytes back is no project, and nothing offers or removes it.
            std::vector<std::wstring> copies;
            for (const auto& entry : fs::directory_iterator(m_dir.Path()))
                if (entry.path().filename().string().ends_with(".tlkeep"))
                    copies.push_back(entry.path().wstring());
            ASSERT_EQ(copies.size(), c.keptCopy ? 1U : 0U);
            const std::wstring copy = c.keptCopy ? copies[0] : std::wstring();
            EXPECT_EQ(ui.messages, std::vector<std::wstring>{CannotCreate(target, c.tail + copy)});
            if (c.keptCopy)
            {
                const std::vector<std::uint8_t> kept = ReadFile(fs::path(copy));
                EXPECT_TRUE(std::string(kept.begin(), kept.end()).ends_with(old)) << "the old content kept";
                // Kept until an export into the file succeeds, as the
                // message says: that one removes it.
                CRecordingUi again;
                if (numbered)
                    EXPECT_GT(CReportExport::WriteSeparateFiles(m_doc, {false, true},
                                                                (m_dir / "data.csv").wstring(), &again),
                              0);
                else
                    EXPECT_TRUE(CReportExport::WriteOneFile(m_doc, {true, true}, target.wstring(), &again));
                EXPECT_EQ(again.messages, std::vector<std::wstring>{});
                EXPECT_FALSE(fs::exists(fs::path(copy))) << "the copy outlived a whole export";
            }
            fs::remove_all(m_dir.Path());
            fs::create_directory(m_dir.Path());
        }
    }
}

// An ordinary user exporting into a folder that is not theirs to write
// learns that permission was denied.
TEST_F(ReportExport, AFolderTheUserMayNotWriteSaysPermissionDenied)
{
    const auto folder = m_dir / "shared";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(m_dir.Path(), std::filesystem::perms(0755));
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    const auto path = folder / "run.csv";
    std::wstring result;
    std::string why;
    const bool ran = TerrionTest::CUnprivilegedChild::Run(
        [&]
        {
            CRecordingUi ui;
            CReportExport::WriteOneFile(m_doc, {true}, path.wstring(), &ui);
            return ui.messages.empty() ? std::wstring(L"(no message)") : ui.messages[0];
        },
        &result, &why);
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    if (!ran && why.rfind("root cannot become nobody", 0) == 0)
        GTEST_SKIP() << why;
    ASSERT_TRUE(ran) << why;
    EXPECT_EQ(result, CannotCreate(path, L" (error 5)\nPermission denied"));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}
