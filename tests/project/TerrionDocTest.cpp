// The project document's commands: close and the save question, atomic
// saves, failed opens and adds, the title, the summary and change
// notifications.

#include "FakeDocumentUi.h"
#include "ProjectFixtures.h"

#include "data/DocumentSubscription.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "streams/ComPortMap.h"
#include "streams/TextCodec.h"
#include "tests/support/CallUnblocked.h"
#include "tests/support/CurrentFolder.h"
#include "tests/support/FailingFileSystemCalls.h"
#include "tests/support/NonFiles.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace TerrionTest;
namespace fs = std::filesystem;

namespace
{

class TerrionDocTest : public ::testing::Test
{
protected:
    TerrionDocTest() { MakeReproducible(doc); }

    std::vector<fs::path> FilesInTemp() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(temp.Path()))
            files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }

    /// The error a save to path shows, empty when the save succeeds.
    std::wstring SaveError(const fs::path& path)
    {
        ui.errors.clear();
        if (doc.SaveFile(path.wstring()))
            return std::wstring();
        return ui.errors.empty() ? L"(failed without a message)" : ui.errors.back();
    }
    /// What a failed save to path says, tail being its number and cause.
    static std::wstring NotSaved(const fs::path& path, const std::wstring& tail)
    {
        return Resources::CStringTable::Text(Resources::Ids::kProjectNotSaved) + L"\n" + path.wstring() +
               tail;
    }

    CTempDir temp;
    CFakeDocumentUi ui;
    CTerrionDoc doc{&ui};
    CRecordingView view;
    CDocumentSubscription subscription{doc, view};
};

TEST_F(TerrionDocTest, CloseAsksOnlyWhenModifiedWithSeries)
{
    doc.SetSummaryComment(L"note"); // modified, but nothing to lose
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.Close());
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(view.hints.empty()); // no series: no notification
    EXPECT_FALSE(doc.IsModified());

    doc.AddSeries({ObjectA()}, false);
    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    view.hints.clear();
    EXPECT_TRUE(doc.Close()); // unmodified with series: no question, one notification
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(view.hints, std::vector<int>{-1});
    // the summary comment stays for the next project
    EXPECT_EQ(doc.GetSummaryComment(), L"note");
}

TEST_F(TerrionDocTest, CloseWithEachAnswer)
{
    doc.AddSeries({ObjectA()}, false);
    doc.SetInSummary(0, true);

    ui.answers = {CDocumentUi::AnswerCancel};
    EXPECT_FALSE(doc.Close());
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{L"Would you like to save changes in your Project?"});
    EXPECT_EQ(doc.GetSeriesCount(), 1);
    EXPECT_TRUE(doc.IsModified());

    ui.answers = {CDocumentUi::AnswerYes}; // no path: save as, dialog cancelled
    EXPECT_FALSE(doc.Close());
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].defaultExtension, L"vnr");
    EXPECT_EQ(ui.dialogs[0].initialName, L"Unnamed");
    EXPECT_EQ(doc.GetSeriesCount(), 1);

    ui.answers = {CDocumentUi::AnswerYes};
    ui.paths = {(temp / "saved.vnr").wstring()};
    EXPECT_TRUE(doc.Close());
    EXPECT_TRUE(fs::exists(temp / "saved.vnr"));
    EXPECT_FALSE(doc.HasAnySeries());
    EXPECT_EQ(doc.GetSummaryCount(), 0);
    EXPECT_EQ(doc.GetPath(), L"");

    doc.AddSeries({ObjectB()}, false);
    ui.answers = {CDocumentUi::AnswerNo};
    EXPECT_TRUE(doc.Close());
    EXPECT_FALSE(doc.HasAnySeries());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(TerrionDocTest, FailedSaveKeepsTheOldFileAndTheChanges)
{
    const fs::path target = temp / "project.vnr";
    doc.AddSeries({ObjectA()}, false);
    ASSERT_TRUE(doc.SaveFile(target.wstring()));
    const TBytes old = ReadFile(target);

    // a name longer than a stored string can be makes the write fail half-way
    doc.SetName(0, std::wstring(70000, L'x'));
    EXPECT_FALSE(doc.SaveFile(target.wstring()));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find(target.wstring()), std::wstring::npos);
    EXPECT_EQ(ReadFile(target), old);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(FilesInTemp(), std::vector<fs::path>{"project.vnr"}); // no temporary file left

    // Close with Yes: the failed save keeps the project open
    ui.answers = {CDocumentUi::AnswerNo};
    ASSERT_TRUE(doc.Open(target.wstring(), false)); // now the path is set
    doc.SetName(0, std::wstring(70000, L'y'));
    ui.answers = {CDocumentUi::AnswerYes};
    EXPECT_FALSE(doc.Close());
    EXPECT_EQ(doc.GetSeriesCount(), 1);
    EXPECT_EQ(ReadFile(target), old);
}

TEST_F(TerrionDocTest, SeriesThatCannotBeWrittenFailTheSaveCleanly)
{
    const fs::path target = temp / "project.vnr";
    doc.AddSeries({ObjectA()}, false);
    ASSERT_TRUE(doc.SaveFile(target.wstring()));
    const TBytes old = ReadFile(target);

    // A series claiming more readings than it holds cannot be written: the
    // save fails like any write error and leaves nothing behind.
    doc.GetSeries(0)->nReadingCount = static_cast<int>(doc.GetSeries(0)->object.readings.size()) + 1;
    EXPECT_FALSE(doc.SaveFile(target.wstring()));
    EXPECT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ReadFile(target), old);
    EXPECT_EQ(FilesInTemp(), std::vector<fs::path>{"project.vnr"});
}

TEST_F(TerrionDocTest, FailedSaveAsKeepsThePath)
{
    doc.AddSeries({ObjectA()}, false);
    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    ui.paths = {(temp / "a.vnr").wstring()};
    ASSERT_TRUE(doc.SaveAs());
    fs::create_directory(temp / "folder.vnr"); // a folder cannot be replaced by the file
    doc.SetComment(0, L"changed");
    ui.paths = {(temp / "folder.vnr").wstring()};
    EXPECT_FALSE(doc.SaveAs());
    EXPECT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(doc.GetPath(), (temp / "a.vnr").wstring());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(fs::is_directory(temp / "folder.vnr"));
    EXPECT_EQ(FilesInTemp(), (std::vector<fs::path>{"a.vnr", "folder.vnr"}));
}

// A failed save names the file, the Win32 number it always showed, and the
// system's own words for the cause, which the number alone does not tell
// (a directory at the path and a read-only disk both are error 5).
TEST_F(TerrionDocTest, AFailedSaveSaysWhyInTheSystemsWords)
{
    doc.AddSeries({ObjectA(), ObjectB()}, false);
    fs::create_directory(temp / "folder.vnr");
    std::ofstream(temp / "plain") << "a file, not a folder";

    struct SCase
    {
        fs::path path;
        const wchar_t* tail;
    };
    const SCase cases[] = {
        {temp / "folder.vnr", L" (error 5)\nIs a directory"},
        {temp / "missing" / "p.vnr", L" (error 2)\nNo such file or directory"},
        {temp / "plain" / "p.vnr", L" (error 3)\nNot a directory"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(SaveError(c.path), NotSaved(c.path, c.tail));
}

// Save As onto a name that is no file refuses it in the words opening uses
// and leaves it what it was; nothing is written beside it.
TEST_F(TerrionDocTest, SaveAsOntoWhatIsNoFileSaysWhatItIs)
{
    doc.AddSeries({ObjectA()}, false);
    MakeNamedPipe(temp / "pipe.vnr");
    MakeSocketFile(temp / "socket.vnr");
    fs::create_symlink("/dev/null", temp / "null.vnr");
    struct SCase
    {
        fs::path path;
        const wchar_t* tail;
        fs::file_type type;
    };
    const SCase cases[] = {
        {temp / "pipe.vnr", L" (error 5)\nIs a named pipe, not a file", fs::file_type::fifo},
        {temp / "socket.vnr", L" (error 5)\nIs a socket, not a file", fs::file_type::socket},
        {temp / "null.vnr", L" (error 5)\nIs a character device, not a file", fs::file_type::character},
    };
    const std::vector<fs::path> names = FilesInTemp();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.path.string());
        ui.paths = {c.path.wstring()};
        ui.errors.clear();
        EXPECT_FALSE(doc.SaveAs());
        EXPECT_EQ(ui.errors, std::vector<std::wstring>{NotSaved(c.path, c.tail)});
        EXPECT_EQ(fs::status(c.path).type(), c.type);
        EXPECT_EQ(FilesInTemp(), names);
        EXPECT_TRUE(doc.IsModified());
    }
}

// A full disk refuses the write or the sync, a read-only one the new file;
// the save says so, keeps the old file and leaves nothing beside it.
TEST_F(TerrionDocTest, AFullOrReadOnlyDiskKeepsTheOldFileAndSaysWhy)
{
    const fs::path target = temp / "p.vnr";
    doc.AddSeries({ObjectA(), ObjectB()}, false);
    ASSERT_TRUE(doc.SaveFile(target.wstring()));
    const TBytes old = ReadFile(target);
    doc.SetComment(0, L"not saved");

    struct SCase
    {
        CFailingFileSystemCalls::SFailures failures;
        const wchar_t* tail;
    };
    const SCase cases[] = {
        {{.write = ENOSPC}, L" (error 112)\nNo space left on device"},
        {{.sync = ENOSPC}, L" (error 112)\nNo space left on device"},
        {{.open = EROFS}, L" (error 5)\nRead-only file system"},
    };
    for (const SCase& c : cases)
    {
        std::wstring error;
        {
            const CFailingFileSystemCalls failing(c.failures);
            error = SaveError(target);
        }
        EXPECT_EQ(error, NotSaved(target, c.tail));
        EXPECT_EQ(ReadFile(target), old) << error;
        EXPECT_EQ(FilesInTemp(), std::vector<fs::path>{"p.vnr"}) << error;
        EXPECT_TRUE(doc.IsModified());
    }
}

/// Writes text into an existing file, false when it cannot.
bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

/// A mount namespace of the process's own (in a user namespace of its own
/// where the process may not make one otherwise).
bool OwnMountNamespace()
{
    if (unshare(CLONE_NEWNS) != 0)
    {
        const std::string uid = std::to_string(getuid());
        const std::string gid = std::to_string(getgid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        WriteProcFile("/proc/self/setgroups", "deny");
        if (!WriteProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !WriteProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return false;
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

/// Runs action in a child process in which folder holds a small file system
/// of its own (a tmpfs mounted with flags and options) and returns what the
/// action returns; nothing when the system lets no such mount be made.
std::optional<std::wstring> WithOwnFileSystem(const fs::path& folder, unsigned long flags,
                                              const char* options,
                                              const std::function<std::wstring()>& action)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeFds[0]);
        if (!OwnMountNamespace() || mount("tmpfs", folder.c_str(), "tmpfs", flags, options) != 0)
            _exit(1);
        const std::string text = StreamIO::CTextCodec::ToUtf8(action());
        const bool written = write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(written ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return StreamIO::CTextCodec::FromUtf8(text);
}

/// Fills the file system that holds folder up to its last byte.
void FillUp(const fs::path& folder)
{
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    if (!filler)
        return;
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0)
    {
    }
    std::fclose(filler);
}

// The same words come from a real full disk and a real read-only one: small
// file systems of the test's own, mounted where the machine allows it.
// scripts/test.sh leaves this case out, saying so, where its probe finds that
// it does not (a chroot, a container without the rights).
TEST_F(TerrionDocTest, RealFullAndReadOnlyFileSystemsSayWhy)
{
    doc.AddSeries({ObjectA(), ObjectB()}, false);
    const fs::path mounted = temp / "mounted";
    fs::create_directory(mounted);
    const fs::path target = mounted / "p.vnr";
    const auto full = WithOwnFileSystem(mounted, 0, "size=64k",
                                        [&]
                                        {
                                            FillUp(mounted);
                                            return SaveError(target);
                                        });
    const auto readOnly =
        WithOwnFileSystem(mounted, MS_RDONLY, "size=64k", [&] { return SaveError(target); });
    ASSERT_TRUE(full && readOnly)
        << "no file system of the test's own can be mounted here (scripts/test.sh leaves this case out then)";
    EXPECT_EQ(*full, NotSaved(target, L" (error 112)\nNo space left on device"));
    EXPECT_EQ(*readOnly, NotSaved(target, L" (error 5)\nRead-only file system"));
}

// A file the system will not let the program read is reported with the
// system's reason, a name that is no file at all with what it is, at once,
// whether anybody is at its other end or not; only a file that was read and
// is no project is called one, a device that reads as one too. Root reads a
// file without read permission, so the refusals here are those that hold for
// root too. Where a fault lets the open or a read wait, the pipe's other end
// or a byte on the terminal frees it, so that the test fails instead of hanging.
TEST_F(TerrionDocTest, AFileThatCannotBeReadIsNotCalledANonProject)
{
    fs::create_directory(temp / "folder.vnr");
    std::ofstream(temp / "plain") << "a file, not a folder";
    fs::create_symlink("loop.vnr", temp / "loop.vnr");
    std::ofstream(temp / "empty.vnr").flush();
    std::ofstream(temp / "text.vnr") << "no project";
    MakeNamedPipe(temp / "pipe.vnr");
    MakeSocketFile(temp / "socket.vnr");
    CPtyPair terminal;
    const std::wstring heading = Resources::CStringTable::Text(Resources::Ids::kProjectNotOpened);
    const std::wstring notAProject = Resources::CStringTable::Text(Resources::Ids::kProjectNotReadable);
    doc.AddSeries({ObjectA()}, false);
    ASSERT_TRUE(doc.SaveFile((temp / "open.vnr").wstring()));
    ASSERT_TRUE(doc.Open((temp / "open.vnr").wstring(), false));

    struct SCase
    {
        fs::path path;
        const wchar_t* tail;                // null: the file was read and is no project
        std::function<void()> unblock = {}; // frees a faulty wait
    };
    std::vector<SCase> cases = {
        {temp / "missing.vnr", L" (error 2)\nNo such file or directory"},
        {temp / "folder.vnr", L" (error 5)\nIs a directory"},
        {temp / "plain" / "p.vnr", L" (error 3)\nNot a directory"},
        {temp / "loop.vnr", L" (error 31)\nToo many levels of symbolic links"},
        {temp / (std::string(300, 'n') + ".vnr"), L" (error 206)\nFile name too long"},
        {temp / "pipe.vnr", L" (error 5)\nIs a named pipe, not a file",
         [&] { FreeNamedPipe(temp / "pipe.vnr"); }},
        {temp / "socket.vnr", L" (error 5)\nIs a socket, not a file"},
        {terminal.SlavePath(), L" (error 32)\nResource temporarily unavailable", [&] { terminal.HangUp(); }},
        {"/dev/zero", nullptr},
        {temp / "empty.vnr", nullptr},
        {temp / "text.vnr", nullptr},
    };
    if (const auto block = ReadableBlockDevice()) // where the machine has one this process may read
        cases.push_back({*block, L" (error 5)\nIs a block device, not a file"});
    for (const SCase& c : cases)
    {
        for (const bool add : {false, true})
        {
            SCOPED_TRACE(c.path.string() + (add ? " added" : " opened"));
            ui.errors.clear();
            EXPECT_FALSE(CallUnblocked([&] { return doc.Open(c.path.wstring(), add); }, c.unblock));
            ASSERT_EQ(ui.errors.size(), 1u);
            EXPECT_EQ(ui.errors[0], c.tail ? heading + L"\n" + c.path.wstring() + c.tail : notAProject);
            EXPECT_EQ(doc.GetSeriesCount(), 1) << "the project stays as it was";
            EXPECT_EQ(doc.GetPath(), (temp / "open.vnr").wstring());
        }
    }
}

// A project's name is a file's whatever it looks like: relative names that
// elsewhere select a RAM file, a network stream or a serial port save and
// open the file of that name in the current folder.
TEST_F(TerrionDocTest, NamesOfStreamsAreFilesInTheCurrentFolder)
{
    doc.AddSeries({ObjectA(), ObjectB()}, false);
    const CCurrentFolder here(temp.Path());
    // Should the names reach a port after all, it is none that waits.
    StreamIO::CComPortMap::SetMapping(1, (temp / "no port").string());
    const std::vector<fs::path> names = {"COM1:", "IP:127.0.0.1:2121", "RAM:x.vnr", "\\\\.\\COM1"};
    for (const fs::path& name : names)
    {
        SCOPED_TRACE(name.string());
        ui.errors.clear();
        EXPECT_TRUE(doc.SaveFile(name.wstring()));
        EXPECT_EQ(ui.errors, std::vector<std::wstring>{});
        CFakeDocumentUi checkUi;
        CTerrionDoc check{&checkUi};
        EXPECT_TRUE(check.Open(name.wstring(), false));
        EXPECT_EQ(checkUi.errors, std::vector<std::wstring>{});
        EXPECT_EQ(check.GetSeriesCount(), 2);
        EXPECT_EQ(check.GetPath(), name.wstring());
    }
    StreamIO::CComPortMap::SetMapping(1, {});
    EXPECT_EQ(FilesInTemp(), names) << "the files, and nothing beside them";
}

TEST_F(TerrionDocTest, SaveReplacesTheFileAndKeepsItsPermissions)
{
    const fs::path target = temp / "p.vnr";
    WriteFile(target, {1, 2, 3});
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    doc.AddSeries({ObjectA()}, false);
    ASSERT_TRUE(doc.SaveFile(target.wstring()));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_GT(fs::file_size(target), 3u);
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // saving through a link replaces the file it names and keeps the link
    fs::create_symlink(target, temp / "link.vnr");
    doc.SetName(0, L"through the link");
    ASSERT_TRUE(doc.SaveFile((temp / "link.vnr").wstring()));
    EXPECT_TRUE(fs::is_symlink(temp / "link.vnr"));
    CTerrionDoc check;
    ASSERT_TRUE(check.Open(target.wstring(), false));
    EXPECT_EQ(check.GetName(0), L"through the link");
    EXPECT_EQ(FilesInTemp(), (std::vector<fs::path>{"link.vnr", "p.vnr"}));
}

TEST_F(TerrionDocTest, FailedAddHalfWayLeavesTheDocumentAsItWas)
{
    doc.AddSeries({ObjectA()}, false);
    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    const auto before = SDocSnapshot::Of(doc);
    TBytes bytes = ReadFile(GoldenPath("summary.vnr"));
    bytes.resize(bytes.size() - 40); // the project block breaks off
    WriteFile(temp / "broken.vnr", bytes);
    view.hints.clear();
    EXPECT_FALSE(doc.Open((temp / "broken.vnr").wstring(), true));
    EXPECT_EQ(SDocSnapshot::Of(doc), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view.hints.empty());
}

TEST_F(TerrionDocTest, OpenDialogAndCancel)
{
    EXPECT_FALSE(doc.Open(L"", false));
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].initialName, L"*.vnr");
    EXPECT_EQ(ui.dialogs[0].filter, L"TerrionLink Project (*.vnr)|*.vnr|All Files (*.*)|*.*||");
    ui.paths = {GoldenPath("one_series.vnr").wstring()};
    EXPECT_TRUE(doc.Open(L"", false));
    EXPECT_EQ(doc.GetSeriesCount(), 1);
}

TEST_F(TerrionDocTest, AddAppendsSortsAndKeepsTheCurrentComment)
{
    ASSERT_TRUE(doc.Open(GoldenPath("one_series.vnr").wstring(), false));
    doc.Sort(SortIdDesc);
    doc.SetSummaryComment(L"my comment");
    ASSERT_TRUE(doc.Open(GoldenPath("summary.vnr").wstring(), true));
    EXPECT_EQ(doc.GetSeriesCount(), 4);
    EXPECT_EQ(doc.GetOriginalData().GetCount(), 4);
    EXPECT_EQ(doc.GetSortOrder(), SortIdDesc);
    EXPECT_EQ(doc.GetObjectId(0), 9);
    EXPECT_EQ(doc.GetSummaryComment(), L"my comment");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPath(), GoldenPath("one_series.vnr").wstring()); // adding keeps the path
    EXPECT_EQ(doc.GetSummaryCount(), 2);

    // an empty comment takes the file's
    doc.SetSummaryComment(L"");
    ASSERT_TRUE(doc.Open(GoldenPath("summary.vnr").wstring(), true));
    EXPECT_EQ(doc.GetSummaryComment(), L"Deck \u03A9 2\u00B5");

    // opening (not adding) replaces it, also after a close kept it
    ui.answers = {CDocumentUi::AnswerNo};
    ASSERT_TRUE(doc.Open(GoldenPath("empty.vnr").wstring(), false));
    EXPECT_EQ(doc.GetSummaryComment(), L"");
}

TEST_F(TerrionDocTest, PasteKeepsTheCurrentComment)
{
    ui.clipboard[CTerrionDoc::kClipboardFormat] = ReadFile(GoldenPath("clip_b.bin"));
    doc.AddSeries({ObjectA()}, false);
    doc.Sort(SortMeanDesc);
    doc.SetSummaryComment(L"mine");
    ASSERT_TRUE(doc.Paste());
    EXPECT_EQ(doc.GetSummaryComment(), L"mine");
    EXPECT_EQ(doc.GetSeriesCount(), 2);
    EXPECT_EQ(doc.GetObjectId(1), 5);
    EXPECT_EQ(doc.GetSortOrder(), SortMeanDesc);
    EXPECT_EQ(doc.GetOriginalData().GetCount(), 1);

    // a block that carries original data as a project file does: pasted
    // series join the project data only
    TBytes file = ReadFile(GoldenPath("one_series.vnr"));
    const auto length = static_cast<std::uint32_t>(file.size());
    TBytes block{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), 0, 0};
    block.insert(block.end(), file.begin(), file.end());
    ui.clipboard[CTerrionDoc::kClipboardFormat] = block;
    ASSERT_TRUE(doc.Paste());
    EXPECT_EQ(doc.GetSeriesCount(), 3);
    EXPECT_EQ(doc.GetOriginalData().GetCount(), 1);

    ui.clipboard.clear();
    const auto before = SDocSnapshot::Of(doc);
    EXPECT_FALSE(doc.CanPaste());
    EXPECT_TRUE(doc.Paste()); // nothing of ours on the clipboard
    EXPECT_EQ(SDocSnapshot::Of(doc), before);
}

TEST_F(TerrionDocTest, TitleDropsOnlyTheFileNamesExtension)
{
    EXPECT_EQ(doc.GetTitle(true), L"");
    doc.AddSeries({ObjectA()}, false);
    EXPECT_EQ(doc.GetTitle(true), L"Unnamed");
    EXPECT_EQ(doc.GetTitle(false), L"Unnamed");

    struct SCase
    {
        const char* folder;
        const char* file;
        const wchar_t* title;
    } cases[] = {
        {"data", "run.vnr", L"run"},
        {"old.data", "project", L"project"},
        {"x", "two.dots.vnr", L"two.dots"},
        {"y", "long.extension", L"long"},
        // a backslash is part of a Linux file name, never a separator
        {"z", "back\\slash.vnr", L"back\\slash"},
        {"c:\\win", "run.vnr", L"run"},
    };
    for (const auto& c : cases)
    {
        fs::create_directories(temp / c.folder);
        const fs::path path = temp / c.folder / c.file;
        ASSERT_TRUE(doc.SaveFile(path.wstring()));
        ui.paths = {path.wstring()};
        ASSERT_TRUE(doc.SaveAs());
        EXPECT_EQ(doc.GetTitle(true), c.title);
        EXPECT_EQ(doc.GetTitle(false), path.wstring());
        ui.paths.clear();
        EXPECT_FALSE(doc.SaveAs());
        EXPECT_EQ(ui.dialogs.back().initialName, c.title) << "the save-as name";
    }
}

TEST_F(TerrionDocTest, SummaryMembershipMarksModified)
{
    doc.AddSeries({ObjectA(), ObjectB(), ObjectC()}, false);
    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    view.hints.clear();

    doc.SetInSummary(2, true); // mean 0: cannot join, nothing changes
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.IsInSummary(2));
    EXPECT_EQ(view.hints, std::vector<int>{2});

    doc.SetInSummary(1, true);
    EXPECT_TRUE(doc.IsModified());
    doc.SetInSummary(1, true); // twice: one entry
    EXPECT_EQ(doc.GetSummaryCount(), 1);

    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    doc.SetInSummary(1, false);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetSummaryCount(), 0);

    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    doc.SetAllInSummary(true);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetSummaryCount(), 2);

    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    doc.SetSelected(0, false);
    doc.SetSelected(1, true);
    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    doc.SetSelectedInSummary(false);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetSummaryCount(), 1);
    EXPECT_TRUE(doc.IsInSummary(0));
    EXPECT_EQ(view.hints.back(), -1);
}

TEST_F(TerrionDocTest, RemovingASeriesRemovesOnlyItsOwnEntry)
{
    doc.AddSeries({ObjectA(), ObjectB()}, false);
    doc.GetSeries(1)->guid = doc.GetSeries(0)->guid; // as a copied file may have it
    doc.SetAllInSummary(true);
    ASSERT_EQ(doc.GetSummaryCount(), 2);
    doc.RemoveSeries(1);
    ASSERT_EQ(doc.GetSummaryCount(), 1);
    EXPECT_EQ(doc.GetSummary().GetEntries()[0].dMean, 20.0); // A's entry stays
    doc.SetInSummary(0, false);
    EXPECT_EQ(doc.GetSummaryCount(), 0);
}

TEST_F(TerrionDocTest, SummaryStatisticsFollowTheFlags)
{
    doc.AddSeries({ObjectA(), ObjectC()}, false);
    double mean, sd, min, max;
    doc.ComputeSummaryStatistics();
    doc.GetSummaryStatistics(&mean, &sd, &min, &max);
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(sd, 0.0);
    EXPECT_EQ(min, DBL_MAX);
    EXPECT_EQ(max, 0.0);
    doc.SetInSummary(0, true);
    doc.ComputeSummaryStatistics();
    doc.GetSummaryStatistics(&mean, &sd, &min, &max);
    EXPECT_EQ(mean, 20.0);
    EXPECT_EQ(sd, 0.0);
    EXPECT_EQ(min, 20.0);
    EXPECT_EQ(max, 20.0);

    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    doc.SetSummaryComment(L"");
    EXPECT_FALSE(doc.IsModified()); // the same text
    doc.SetSummaryOrder(1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(TerrionDocTest, NotificationsSkipTheSenderAndEndWithTheSubscription)
{
    CRecordingView other;
    {
        CDocumentSubscription second(doc, other);
        doc.NotifyViews(&view, 4);
        EXPECT_TRUE(view.hints.empty());
        EXPECT_EQ(other.hints, std::vector<int>{4});
    }
    doc.NotifyViews(nullptr, -1);
    EXPECT_EQ(other.hints.size(), 1u);
    EXPECT_EQ(view.hints, std::vector<int>{-1});
    EXPECT_FALSE(doc.RemoveView(&other));
}

TEST_F(TerrionDocTest, RestoreBringsBackTheOriginalSeries)
{
    doc.AddSeries({ObjectA(), ObjectB()}, false);
    doc.SetName(0, L"renamed");
    doc.SetInSummary(1, true);
    doc.RemoveSeries(0);
    ASSERT_TRUE(doc.SaveFile((temp / "a.vnr").wstring()));
    ASSERT_TRUE(doc.RestoreOriginalData());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.GetSeriesCount(), 2);
    EXPECT_EQ(doc.GetName(0), L"");
    EXPECT_EQ(doc.GetSeries(0)->guid, doc.GetOriginalData().GetGuid(0));
    EXPECT_EQ(doc.GetSummaryCount(), 0); // the originals were never in the summary
}

TEST_F(TerrionDocTest, SettingsTexts)
{
    doc.AddSeries({ObjectA(), ObjectB()}, false);
    EXPECT_EQ(doc.FormatMeasurementMode(0), L"Surface");
    EXPECT_EQ(doc.FormatMeasurementMode(1), L"Bulk");
    EXPECT_EQ(doc.FormatSpecimenShape(0), L"Cylinder");
    EXPECT_EQ(doc.FormatSpecimenShape(1), L"Prism");
    EXPECT_EQ(doc.FormatLength(0), L"200.0 mm");
    EXPECT_EQ(doc.FormatDiameter(1), L"70.0 mm");
    EXPECT_EQ(doc.FormatDepth(1), L"30.0 mm");
    EXPECT_EQ(doc.FormatCorrection(0), L"1.250");
    EXPECT_FALSE(doc.IsDefaultContactSpacing(0));
    EXPECT_TRUE(doc.IsDefaultContactSpacing(1));
    EXPECT_TRUE(doc.IsDefaultContactSpacing(5));
    EXPECT_EQ(doc.FormatMeasurementMode(5), L"--");
    EXPECT_EQ(doc.FormatLength(5), L"");
    EXPECT_EQ(CTerrionDoc::GetCurrentUnit(), L"\u00B5A");
}

} // namespace

// Every setter of series data marks the project modified; sorting, clearing a
// selection and a comment set to the text it already has do not.
TEST(TerrionDocModified, SettersMarkTheProjectAndNothingElseDoes)
{
    struct SCase
    {
        const char* what;
        void (*act)(CTerrionDoc& doc);
        bool marks;
    };
    const SCase cases[] = {
        {"SetName", [](CTerrionDoc& d) { d.SetName(0, L"renamed"); }, true},
        {"SetName to the same text", [](CTerrionDoc& d) { d.SetName(0, d.GetName(0)); }, true},
        {"SetComment", [](CTerrionDoc& d) { d.SetComment(0, L"other"); }, true},
        {"SetTime", [](CTerrionDoc& d) { d.SetTime(0, 42); }, true},
        {"SetDiagramOrder", [](CTerrionDoc& d) { d.SetDiagramOrder(0, DiagramOrderValue); }, true},
        {"SetExpanded", [](CTerrionDoc& d) { d.SetExpanded(0, !d.IsExpanded(0)); }, true},
        {"SetSelected", [](CTerrionDoc& d) { d.SetSelected(0, true); }, true},
        {"SetDiagramMarkLevel", [](CTerrionDoc& d) { d.SetDiagramMarkLevel(0, 3); }, true},
        {"RemoveSeries", [](CTerrionDoc& d) { d.RemoveSeries(0); }, true},
        {"SetSummaryOrder", [](CTerrionDoc& d) { d.SetSummaryOrder(SummaryOrderValue); }, true},
        {"SetSummaryComment", [](CTerrionDoc& d) { d.SetSummaryComment(L"new summary"); }, true},
        {"SetInSummary", [](CTerrionDoc& d) { d.SetInSummary(0, !d.IsInSummary(0)); }, true},
        {"SetAllInSummary", [](CTerrionDoc& d) { d.SetAllInSummary(!d.IsInSummary(0)); }, true},
        {"SetComment to the same text", [](CTerrionDoc& d) { d.SetComment(0, d.GetComment(0)); }, false},
        {"SetSummaryComment to the same text",
         [](CTerrionDoc& d) { d.SetSummaryComment(d.GetSummaryComment()); }, false},
        {"Sort", [](CTerrionDoc& d) { d.Sort(SortMeanDesc); }, false},
        {"ClearSelection", [](CTerrionDoc& d) { d.GetProjectData().ClearSelection(); }, false},
        {"ComputeSummaryStatistics", [](CTerrionDoc& d) { d.ComputeSummaryStatistics(); }, false},
        {"reading through a const document",
         [](CTerrionDoc& d)
         {
             const CTerrionDoc& reader = d;
             const TMeasSeries* series = reader.GetSeries(0);
             static_cast<void>(series->strName.size());
         },
         false},
    };
    const CTempDir temp;
    for (const SCase& c : cases)
    {
        CFakeDocumentUi ui;
        CTerrionDoc doc(&ui);
        doc.AddSeries({ObjectA(), ObjectB()}, false);
        ASSERT_TRUE(doc.SaveFile((temp / "saved.vnr").wstring()));
        ASSERT_GT(doc.GetMean(0), 0.0) << "series 0 can join the summary";
        ASSERT_FALSE(doc.IsModified());
        c.act(doc);
        EXPECT_EQ(doc.IsModified(), c.marks) << c.what;
    }
}
