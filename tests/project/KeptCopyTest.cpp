// A project whose save was cut off while it wrote into the file: the copy
// that save kept of the file is offered when the file's bytes prove that
// save cut off, whether or not it still reads as a project, Yes puts the exact old bytes back and opens them,
// a put-back that cannot be done changes nothing and says where the copy is, and a save that cannot keep a
// copy says where it was to go and why. Every copy here is made by a real save, ended at one of its file
// system calls in a child process as a crash would end it.

#include "FakeDocumentUi.h"
#include "ProjectFixtures.h"

#include "streams/FileException.h"
#include "streams/Win32Error.h"
#include "tests/support/FailingFileSystemCalls.h"
#include "tests/support/StoppingFileSystemCalls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace TerrionTest;
namespace fs = std::filesystem;

namespace
{

const std::wstring kNotAProject =
    L"This is not a TerrionLink project file or there was an error while reading.";
const std::wstring kSaveQuestion = L"Would you like to save changes in your Project?";

/// An environment variable set (or, without a value, unset) for the
/// object's life, then as it was.
class CScopedEnvironment
{
public:
    CScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
        tzset();
    }
    ~CScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
        tzset();
    }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

/// The fake interface that changes the world while the question is open.
class CChangingUi : public CFakeDocumentUi
{
public:
    bool AskYesNo(const std::wstring& question) override
    {
        if (whileAsked)
            whileAsked();
        return CFakeDocumentUi::AskYesNo(question);
    }
    std::function<void()> whileAsked;
};

/// "<lead>2026-03-04 05:06:07, <size> bytes", the local time of seconds.
std::wstring DateAndSize(const std::wstring& lead, std::time_t seconds, std::uintmax_t size)
{
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    return lead + std::wstring(date, date + std::char_traits<char>::length(date)) + L", " +
           std::to_wstring(size) + L" bytes";
}

struct stat StatOf(const fs::path& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

/// Saves doc to target in a child process whose file system calls are
/// those of disk, ended at call stopAt as a crash ends it. 0: ended there;
/// 1: the save ran to its end; 2: it failed on its own; -1: the child died.
int SaveEndedAt(CTerrionDoc& doc, const fs::path& target, int stopAt,
                const CFailingFileSystemCalls::SFailures& disk)
{
    const pid_t child = fork();
    if (child == 0)
    {
        const CFailingFileSystemCalls failing(disk);
        const CStoppingFileSystemCalls stopping(stopAt, 0);
        _exit(doc.SaveFile(target.wstring()) ? 1 : 2);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class KeptCopyTest : public ::testing::Test
{
protected:
    /// The project file holds one series and has a second hard link, so
    /// that a save writes into it; the newer project is larger than the
    /// writer's block, so that a save into the file takes more than one
    /// write and can be cut off between them.
    KeptCopyTest()
    {
        CTerrionDoc writer;
        MakeReproducible(writer);
        writer.AddSeries({ObjectA()}, false);
        EXPECT_TRUE(writer.SaveFile(target.wstring()));
        oldBytes = ReadFile(target);
        fs::create_hard_link(target, link);

        MakeReproducible(newer);
        newer.AddSeries({ObjectB(), ObjectA()}, false);
        newer.SetSummaryComment(std::wstring(40000, L'n'));
        EXPECT_TRUE(newer.SaveFile((elsewhere / "newer.vnr").wstring()));
        newBytes = ReadFile(elsewhere / "newer.vnr");
        EXPECT_GT(newBytes.size(), 64u * 1024);
        MakeReproducible(doc);
    }

    /// The kept copies beside the target and in the state folder.
    std::vector<fs::path> Copies() const
    {
        std::vector<fs::path> copies;
        for (const fs::path& place : {folder, stateFolder})
            if (fs::exists(place))
                for (const auto& entry : fs::directory_iterator(place))
                    if (entry.path().extension() == ".tlkeep")
                        copies.push_back(entry.path());
        std::sort(copies.begin(), copies.end());
        return copies;
    }

    /// Everything in the target's folder and in the state folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const fs::path& place : {folder, stateFolder})
            if (fs::exists(place))
                for (const auto& entry : fs::directory_iterator(place))
                    names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Saves the newer project into the target, ending the save at call
    /// 1, 2, ... with the old bytes back in the file before each, until a
    /// save leaves the file torn (neither old nor new) with a copy kept:
    /// that copy. The file keeps its inode throughout.
    fs::path TearSave(const CFailingFileSystemCalls::SFailures& disk = {})
    {
        for (int stopAt = 1; stopAt < 500; ++stopAt)
        {
            for (const std::string& name : Names())
                if (name != "p.vnr" && name != "other.vnr")
                    fs::remove(fs::exists(folder / name) ? folder / name : stateFolder / name);
            WriteFile(target, oldBytes);
            const int status = SaveEndedAt(newer, target, stopAt, disk);
            if (status != 0)
            {
                ADD_FAILURE() << "the save " << (status == 1 ? "ran to its end" : "failed")
                              << " without tearing the file";
                return {};
            }
            const TBytes now = ReadFile(target);
            if (now == oldBytes || now == newBytes)
                continue;
            const std::vector<fs::path> copies = Copies();
            if (copies.size() != 1)
            {
                ADD_FAILURE() << "the file is torn at call " << stopAt << " with " << copies.size()
                              << " copies";
                return {};
            }
            torn = now;
            return copies[0];
        }
        ADD_FAILURE() << "no call left the file torn";
        return {};
    }

    /// The question for the target and copy as they are now.
    std::wstring Question(const fs::path& copy) const
    {
        const struct stat file = StatOf(target);
        const struct stat kept = StatOf(copy);
        return L"This file may not hold a whole TerrionLink project:\n" + target.wstring() + L"\n" +
               DateAndSize(L"last changed ", file.st_mtim.tv_sec, static_cast<std::uintmax_t>(file.st_size)) +
               L"\n\nA save into this file may have been cut off. A copy of the file as that save found it "
               L"was kept:\n" +
               copy.wstring() + L"\n" + DateAndSize(L"kept ", kept.st_mtim.tv_sec, oldBytes.size()) +
               L"\n\nWould you like to put the kept copy back into the file?";
    }

    CTempDir temp;
    CTempDir elsewhere;
    CTempDir stateHome;
    CScopedEnvironment state{"XDG_STATE_HOME", stateHome.Path().string()};
    const fs::path folder = fs::canonical(temp.Path());
    const fs::path stateFolder = fs::canonical(stateHome.Path()) / "TerrionLink";
    const fs::path target = folder / "p.vnr";
    const fs::path link = folder / "other.vnr";
    TBytes oldBytes;
    TBytes newBytes;
    TBytes torn; ///< what the file holds after TearSave
    CTerrionDoc newer;
    CChangingUi ui;
    CTerrionDoc doc{&ui};
};

// Yes puts back exactly the bytes the file held before the torn save, into
// the same file (the other link shows them too), opens them and leaves no
// copy: wherever the copy was kept, beside the file or in the state folder
// where the file's folder takes no new file.
TEST_F(KeptCopyTest, YesPutsTheBytesBeforeTheSaveBackAndOpensThem)
{
    struct SCase
    {
        const char* name;
        bool inStateFolder;
    };
    for (const SCase& c : {SCase{"beside the file", false}, SCase{"in the state folder", true}})
    {
        SCOPED_TRACE(c.name);
        CFailingFileSystemCalls::SFailures disk;
        if (c.inStateFolder)
        {
            disk.create = EACCES;
            disk.createIn = folder.c_str();
        }
        const fs::path copy = TearSave(disk);
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(copy.parent_path(), c.inStateFolder ? stateFolder : folder);
        const ino_t inode = StatOf(target).st_ino;
        const std::wstring question = Question(copy);
        ui.questions.clear();
        ui.errors.clear();
        ui.answers = {CDocumentUi::AnswerYes};
        {
            const CFailingFileSystemCalls stillFull(disk);
            ASSERT_TRUE(doc.Open(target.wstring(), false));
        }
        EXPECT_EQ(ui.questions, std::vector<std::wstring>{question});
        EXPECT_EQ(ui.errors, std::vector<std::wstring>{});
        EXPECT_EQ(ReadFile(target), oldBytes);
        EXPECT_EQ(ReadFile(link), oldBytes);
        EXPECT_EQ(StatOf(target).st_ino, inode);
        EXPECT_EQ(Names(), (std::vector<std::string>{"other.vnr", "p.vnr"}));
        EXPECT_EQ(doc.GetSeriesCount(), 1);
        EXPECT_EQ(doc.GetPath(), target.wstring());
        EXPECT_FALSE(doc.IsModified());
    }
}

// No shows the usual error and keeps the copy, which is offered again at
// the next open; adding the file to a project asks nothing; the copy is
// offered only once the user has agreed to leave the current project.
TEST_F(KeptCopyTest, NoShowsTheErrorAndKeepsTheCopyForTheNextOpen)
{
    doc.AddSeries({ObjectC()}, false);
    ASSERT_TRUE(doc.SaveFile((elsewhere / "current.vnr").wstring()));
    const SDocSnapshot before = SDocSnapshot::Of(doc);
    const fs::path copy = TearSave();
    ASSERT_FALSE(copy.empty());
    const TBytes kept = ReadFile(copy);
    const std::wstring question = Question(copy);

    for (int open = 0; open < 2; ++open)
    {
        SCOPED_TRACE(open);
        ui.questions.clear();
        ui.errors.clear();
        ui.answers = {CDocumentUi::AnswerNo};
        EXPECT_FALSE(doc.Open(target.wstring(), false));
        EXPECT_EQ(ui.questions, std::vector<std::wstring>{question});
        EXPECT_EQ(ui.errors, std::vector<std::wstring>{kNotAProject});
        EXPECT_EQ(ReadFile(target), torn);
        EXPECT_EQ(Copies(), std::vector<fs::path>{copy});
        EXPECT_EQ(ReadFile(copy), kept);
        EXPECT_EQ(SDocSnapshot::Of(doc), before);
    }

    ui.questions.clear();
    ui.errors.clear();
    EXPECT_FALSE(doc.Open(target.wstring(), true));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{});
    EXPECT_EQ(ui.errors, std::vector<std::wstring>{kNotAProject});

    doc.SetModified();
    ui.errors.clear();
    ui.answers = {CDocumentUi::AnswerCancel};
    EXPECT_FALSE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{kSaveQuestion});
    EXPECT_EQ(ui.errors, std::vector<std::wstring>{});
    EXPECT_EQ(ReadFile(target), torn);
    EXPECT_EQ(Copies(), std::vector<fs::path>{copy});
}

// Where the file reads as a project (a whole newer one written by another
// program, or moved to its name), that opens and nothing is asked; a torn
// file moved to the name is another file than the one the copy was made
// of; without the copy there is nothing to offer.
TEST_F(KeptCopyTest, OnlyATornFileOfTheCopysOwnSaveGetsTheQuestion)
{
    const auto moveToTheName = [this](const TBytes& bytes)
    {
        WriteFile(folder / "moved", bytes);
        ASSERT_EQ(std::rename((folder / "moved").c_str(), target.c_str()), 0);
    };
    struct SCase
    {
        const char* name;
        std::function<void()> change;
        bool opens;
    };
    const SCase cases[] = {
        {"a newer project written through the other link", [this] { WriteFile(link, newBytes); }, true},
        {"a newer project moved to the name", [&] { moveToTheName(newBytes); }, true},
        {"a torn file moved to the name", [&] { moveToTheName(torn); }, false},
        {"the copy removed", [this] { fs::remove(Copies().at(0)); }, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        fs::create_hard_link(link, target);
        ASSERT_FALSE(TearSave().empty());
        c.change();
        ui.questions.clear();
        ui.errors.clear();
        ui.answers = {CDocumentUi::AnswerYes};
        EXPECT_EQ(doc.Open(target.wstring(), false), c.opens);
        EXPECT_EQ(ui.questions, std::vector<std::wstring>{});
        EXPECT_EQ(ui.errors, c.opens ? std::vector<std::wstring>{} : std::vector<std::wstring>{kNotAProject});
        EXPECT_EQ(doc.GetSeriesCount(), c.opens ? 2 : 0);
        EXPECT_EQ(ReadFile(target), c.opens ? newBytes : torn);
        doc.Close();
    }
}

// A save cut off where the new project keeps the old one's layout (a
// comment edited, nothing added) leaves a file that still reads as a
// project, of new and old bytes mixed: its bytes prove the tear, and the
// open asks all the same. No opens the file as it is and keeps the copy;
// Yes gives back exactly the bytes from before the save. A newer whole
// project of that layout written into the torn file by another program is
// asked nothing, and its copy stays.
TEST_F(KeptCopyTest, ATornFileThatStillReadsIsAskedAbout)
{
    CTerrionDoc writer;
    MakeReproducible(writer);
    writer.AddSeries({ObjectB(), ObjectA()}, false);
    writer.SetSummaryComment(std::wstring(40000, L'o'));
    ASSERT_TRUE(writer.SaveFile(target.wstring()));
    oldBytes = ReadFile(target);
    ASSERT_EQ(oldBytes.size(), newBytes.size()) << "the projects' layouts differ";
    const fs::path copy = TearSave();
    ASSERT_FALSE(copy.empty());
    {
        CTerrionDoc reader;
        ASSERT_TRUE(reader.Open(target.wstring(), false))
            << "the torn file does not read: the case tests nothing";
    }
    const std::wstring question = Question(copy);

    ui.answers = {CDocumentUi::AnswerNo};
    EXPECT_TRUE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{question});
    EXPECT_EQ(ui.errors, std::vector<std::wstring>{});
    EXPECT_EQ(doc.GetSeriesCount(), 2);
    EXPECT_EQ(ReadFile(target), torn);
    EXPECT_EQ(Copies(), std::vector<fs::path>{copy});
    doc.Close();

    ui.questions.clear();
    ui.answers = {CDocumentUi::AnswerYes};
    EXPECT_TRUE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{question});
    EXPECT_EQ(ReadFile(target), oldBytes);
    EXPECT_EQ(ReadFile(link), oldBytes);
    EXPECT_EQ(Copies(), std::vector<fs::path>{});
    doc.Close();

    const fs::path again = TearSave();
    ASSERT_FALSE(again.empty());
    writer.SetSummaryComment(std::wstring(40000, L'q'));
    ASSERT_TRUE(writer.SaveFile((elsewhere / "newest.vnr").wstring()));
    const TBytes newest = ReadFile(elsewhere / "newest.vnr");
    WriteFile(link, newest);
    ui.questions.clear();
    ui.answers = {CDocumentUi::AnswerYes};
    EXPECT_TRUE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{});
    EXPECT_EQ(ReadFile(target), newest);
    EXPECT_EQ(Copies(), std::vector<fs::path>{again});
}

// A deleted project stays deleted: its copy does not make it again.
TEST_F(KeptCopyTest, ADeletedProjectIsNotMadeAgain)
{
    ASSERT_FALSE(TearSave().empty());
    fs::remove(target);
    ui.answers = {CDocumentUi::AnswerYes};
    EXPECT_FALSE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{});
    EXPECT_EQ(ui.errors,
              std::vector<std::wstring>{L"The project could not be read from this file:\n" +
                                        target.wstring() + L" (error 2)\nNo such file or directory"});
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(ReadFile(link), torn);
}

// A copy of a file that held no project is no project to put back: the
// file's own error, and the copy stays for whatever else may read it.
TEST_F(KeptCopyTest, ACopyThatIsNoProjectIsNotOffered)
{
    oldBytes = TBytes{'n', 'o', ' ', 'p', 'r', 'o', 'j', 'e', 'c', 't'};
    const fs::path copy = TearSave();
    ASSERT_FALSE(copy.empty());
    ui.answers = {CDocumentUi::AnswerYes};
    EXPECT_FALSE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{});
    EXPECT_EQ(ui.errors, std::vector<std::wstring>{kNotAProject});
    EXPECT_EQ(ReadFile(target), torn);
    EXPECT_EQ(Copies(), std::vector<fs::path>{copy});
}

// What changes between the question and the answer stops the put-back:
// the error names the file, its cause and the copy, which stays; nothing is
// written through a link put in the file's place, and the open project
// stays as it was.
TEST_F(KeptCopyTest, APutBackThatCannotBeDoneChangesNothingAndNamesTheCopy)
{
    doc.AddSeries({ObjectC()}, false);
    ASSERT_TRUE(doc.SaveFile((elsewhere / "current.vnr").wstring()));
    const SDocSnapshot before = SDocSnapshot::Of(doc);
    struct SCase
    {
        const char* name;
        std::function<void()> whileAsked;
        CFailingFileSystemCalls::SFailures disk;
        std::wstring cause;
        std::wstring outcome;
    };
    const std::wstring unchanged =
        L"The file was not changed. Opening the project again asks once more; until then the copy is kept "
        L"here (it does not open as a project):\n";
    const SCase cases[] = {
        {"the file replaced by a link to its other name",
         [this]
         {
             fs::remove(target);
             fs::create_symlink(link, target);
         },
         {},
         L"(error 31)\nToo many levels of symbolic links",
         unchanged},
        {"a byte added to the file",
         [this]
         {
             std::ofstream out(target, std::ios::binary | std::ios::app);
             out.put('x');
         },
         {},
         L"(error 31)\nThe file or its copy changed after the question was asked",
         unchanged},
        {"a disk that fails every write",
         {},
         {.write = EIO},
         L"(error 1117)\nInput/output error",
         L"The file was changed and may be damaged. Opening the project again asks once more; until then "
         L"the copy is kept here (it does not open as a project):\n"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (fs::is_symlink(target))
        {
            fs::remove(target);
            fs::create_hard_link(link, target);
        }
        const fs::path copy = TearSave();
        ASSERT_FALSE(copy.empty());
        const TBytes kept = ReadFile(copy);
        TBytes changed;
        ui.whileAsked = [&]
        {
            if (c.whileAsked)
                c.whileAsked();
            changed = ReadFile(link);
        };
        ui.questions.clear();
        ui.errors.clear();
        ui.answers = {CDocumentUi::AnswerYes};
        {
            const CFailingFileSystemCalls disk(c.disk);
            EXPECT_FALSE(doc.Open(target.wstring(), false));
        }
        ui.whileAsked = {};
        EXPECT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.errors, std::vector<std::wstring>{
                                 L"The kept copy could not be put back into this file:\n" + target.wstring() +
                                 L" " + c.cause + L"\n\n" + c.outcome + copy.wstring()});
        EXPECT_EQ(ReadFile(link), changed);
        EXPECT_EQ(Copies(), std::vector<fs::path>{copy});
        EXPECT_EQ(ReadFile(copy), kept);
        EXPECT_EQ(SDocSnapshot::Of(doc), before);
    }
}

// A save that must write into the file and can keep no copy of it first
// writes nothing, and says where the copy was to go and why it could not.
TEST_F(KeptCopyTest, ASaveThatCannotKeepACopyNamesThePlaceAndTheCause)
{
    const fs::path notAFolder = elsewhere / "a file";
    WriteFile(notAFolder, {'x'});
    const CFailingFileSystemCalls::SFailures noNewFileHere{.create = EACCES, .createIn = folder.c_str()};
    struct SCase
    {
        const char* name;
        std::optional<std::string> stateHome;
        std::optional<std::string> home;
        CFailingFileSystemCalls::SFailures disk;
        std::wstring expected;
    };
    const std::wstring heading = L"The project could not be saved to this file:\n" + target.wstring();
    const std::wstring keptIn =
        L"\nWriting into this file needs a copy of what it holds first, and none could be kept in:\n";
    const char* homeNow = std::getenv("HOME");
    const std::optional<std::string> home = homeNow ? std::optional<std::string>(homeNow) : std::nullopt;
    const SCase cases[] = {
        {"no new file anywhere",
         stateHome.Path().string(),
         home,
         {.create = EACCES},
         heading + L" (error 5)" + keptIn + stateFolder.wstring() + L"\nPermission denied"},
        {"a state folder that cannot be made", notAFolder.string(), home, noNewFileHere,
         heading + L" (error 3)" + keptIn + (notAFolder / "TerrionLink").wstring() + L"\nNot a directory"},
        {"neither XDG_STATE_HOME nor HOME", std::nullopt, std::nullopt, noNewFileHere,
         heading + L" (error 2)" + keptIn + L"(no folder for it: neither XDG_STATE_HOME nor HOME is set)"},
    };
    fs::create_directories(stateFolder);
    doc.AddSeries({ObjectB()}, false);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CScopedEnvironment stateVariable("XDG_STATE_HOME", c.stateHome);
        const CScopedEnvironment homeVariable("HOME", c.home);
        ui.errors.clear();
        {
            const CFailingFileSystemCalls disk(c.disk);
            EXPECT_FALSE(doc.SaveFile(target.wstring()));
        }
        EXPECT_EQ(ui.errors, std::vector<std::wstring>{c.expected});
        EXPECT_EQ(ReadFile(target), oldBytes);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(Names(), (std::vector<std::string>{"other.vnr", "p.vnr"}));
    }
}

// The dates in the question are the local time to the second, year first;
// the sizes whole numbers of bytes: the file's as it is, the copy's as kept.
TEST_F(KeptCopyTest, TheQuestionGivesDatesAndSizesPlainly)
{
    const CScopedEnvironment zone("TZ", std::string("XST-1")); // an hour east of UTC
    const fs::path copy = TearSave();
    ASSERT_FALSE(copy.empty());
    const timespec fileTime[2] = {{0, UTIME_OMIT}, {1772600767, 0}};
    const timespec copyTime[2] = {{0, UTIME_OMIT}, {1762729681, 999999999}};
    ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), fileTime, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), copyTime, 0), 0);
    ui.answers = {CDocumentUi::AnswerNo};
    EXPECT_FALSE(doc.Open(target.wstring(), false));
    ASSERT_EQ(ui.questions.size(), 1u);
    const std::wstring& question = ui.questions[0];
    const std::wstring fileLine = L"\n" + target.wstring() + L"\nlast changed 2026-03-04 06:06:07, " +
                                  std::to_wstring(torn.size()) + L" bytes\n";
    const std::wstring copyLine = L"\n" + copy.wstring() + L"\nkept 2025-11-10 00:08:01, " +
                                  std::to_wstring(oldBytes.size()) + L" bytes\n";
    EXPECT_NE(question.find(fileLine), std::wstring::npos) << question;
    EXPECT_NE(question.find(copyLine), std::wstring::npos) << question;
    EXPECT_EQ(question, Question(copy));
}

// A save that succeeds after the user kept the torn file removes the copy:
// there is nothing left to offer.
TEST_F(KeptCopyTest, ALaterSuccessfulSaveRemovesTheCopy)
{
    ASSERT_FALSE(TearSave().empty());
    ui.answers = {CDocumentUi::AnswerNo};
    EXPECT_FALSE(doc.Open(target.wstring(), false));
    doc.AddSeries({ObjectB()}, false);
    doc.SetComment(0, L"saved at last");
    ASSERT_TRUE(doc.SaveFile(target.wstring()));
    EXPECT_EQ(Copies(), std::vector<fs::path>{});

    ui.questions.clear();
    ASSERT_TRUE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{});
    EXPECT_EQ(doc.GetComment(0), L"saved at last");
}

// The message of a save whose old bytes could not be written back: the file,
// the number and cause as for any failed save, then that the file may be
// damaged and where the old project is kept.
TEST(KeptCopyMessage, AFailedSaveThatKeptTheOldProjectSaysWhere)
{
    StreamIO::CFileException failure(StreamIO::errIoDevice, L"/data/p.vnr", EIO);
    const std::wstring plain = L"The project could not be saved to this file:\n/data/p.vnr (error 1117)\n"
                               L"Input/output error";
    EXPECT_EQ(CTerrionDoc::SaveFailureText(L"/data/p.vnr", failure, S_IFREG), plain);
    failure.SetKeptCopy(L"/data/.p.vnr.Ab12Cd.tlkeep");
    EXPECT_EQ(CTerrionDoc::SaveFailureText(L"/data/p.vnr", failure, S_IFREG),
              plain +
                  L"\n\nThe file may be damaged. To get back the project as it was before this save, open "
                  L"the project again: the program offers to put it back. Until then its bytes are kept here "
                  L"(this copy does not open as a project):\n/data/.p.vnr.Ab12Cd.tlkeep");
}

// The real road of that message: the disk fails in the middle of the write
// into the file and takes no old byte back either. The message names the
// copy, which the next open offers, and Yes puts the old project back.
TEST_F(KeptCopyTest, ASaveThatCannotWriteTheOldBytesBackNamesTheCopy)
{
    newer.SetUi(&ui);
    for (int stopAt = 1; stopAt < 500; ++stopAt)
    {
        for (const fs::path& copy : Copies())
            fs::remove(copy);
        WriteFile(target, oldBytes);
        ui.errors.clear();
        bool saved = false;
        {
            const CStoppingFileSystemCalls failing(stopAt, EIO, true, true);
            saved = newer.SaveFile(target.wstring());
        }
        ASSERT_FALSE(saved) << "no failing call left the file torn";
        torn = ReadFile(target);
        if (torn != oldBytes && torn != newBytes)
            break;
    }
    newer.SetUi(nullptr);
    const std::vector<fs::path> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ui.errors,
              std::vector<std::wstring>{L"The project could not be saved to this file:\n" + target.wstring() +
                                        L" (error 1117)\nInput/output error\n\nThe file may be damaged. To "
                                        L"get back the project as it was before this save, open the project "
                                        L"again: the program offers to put it back. Until then its bytes are "
                                        L"kept here (this copy does not open as a project):\n" +
                                        copies[0].wstring()});

    const std::wstring question = Question(copies[0]);
    ui.questions.clear();
    ui.errors.clear();
    ui.answers = {CDocumentUi::AnswerYes};
    ASSERT_TRUE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{question});
    EXPECT_EQ(ReadFile(link), oldBytes);
    EXPECT_EQ(Copies(), std::vector<fs::path>{});
}

// The file system calls of a save whose disk gives up on the file's first
// sync (EIO), after its writes, and which is then cut off while it writes
// the old bytes back: writesBack of those writes are made, and the process
// ends at the next one, as a power cut or a kill ends it.
class CCutWriteBack : public StreamIO::CFileSystemCalls
{
public:
    CCutWriteBack(ino_t inode, int writesBack) : m_inode(inode), m_writesBack(writesBack) {}
    int Sync(int fd) const override
    {
        if (m_failed || !IsTheFile(fd))
            return StreamIO::CFileSystemCalls::Sync(fd);
        m_failed = true;
        errno = EIO;
        return -1;
    }
    ssize_t Write(int fd, const void* data, std::size_t size) const override
    {
        if (m_failed && IsTheFile(fd) && m_writesBack-- == 0)
            _exit(0);
        return StreamIO::CFileSystemCalls::Write(fd, data, size);
    }

private:
    bool IsTheFile(int fd) const
    {
        struct stat info
        {
        };
        return fstat(fd, &info) == 0 && info.st_ino == m_inode;
    }

    ino_t m_inode;
    mutable int m_writesBack;
    mutable bool m_failed = false;
};

// A save that shrinks the project cuts the file to its new length; the
// sync fails, and the save, writing the old bytes back, grows the file
// again and is cut off there: a file between the two lengths, which does
// not read. The open asks, and Yes gives back exactly the old bytes.
TEST_F(KeptCopyTest, AShrinkingSaveCutOffWhileItWritesTheOldBytesBackIsAskedAbout)
{
    oldBytes = newBytes;
    WriteFile(target, oldBytes);
    CTerrionDoc smaller;
    MakeReproducible(smaller);
    smaller.AddSeries({ObjectA()}, false);
    const pid_t child = fork();
    if (child == 0)
    {
        const CCutWriteBack cut(StatOf(target).st_ino, 1);
        StreamIO::CFileSystemCalls::Use(&cut);
        smaller.SaveFile(target.wstring());
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was not cut off";
    torn = ReadFile(target);
    ASSERT_EQ(torn.size(), 64u * 1024) << "not the shrunk file grown again by a write of the old bytes";
    const std::vector<fs::path> copies = Copies();
    ASSERT_EQ(copies.size(), 1u);

    const std::wstring question = Question(copies[0]);
    ui.answers = {CDocumentUi::AnswerYes};
    ASSERT_TRUE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{question});
    EXPECT_EQ(ui.errors, std::vector<std::wstring>{});
    EXPECT_EQ(ReadFile(target), oldBytes);
    EXPECT_EQ(ReadFile(link), oldBytes);
    EXPECT_EQ(Copies(), std::vector<fs::path>{});
    EXPECT_EQ(doc.GetSeriesCount(), 2);
}

// A second window or program opens the project while a save into it runs
// (that save holds its copy locked). Before the save writes into the file,
// the file is whole and opens; once it has begun, the open says a save may
// still be running and opens nothing, asks nothing and leaves the copy to
// the save, which ends as usual.
TEST_F(KeptCopyTest, AnOpenWhileASaveWritesIntoTheFileSaysItMayStillRun)
{
    // At the first and the second write into the file of inode, tells the
    // test and waits until it says go on.
    class CPausingCalls : public StreamIO::CFileSystemCalls
    {
    public:
        CPausingCalls(ino_t inode, int tell, int wait) : m_inode(inode), m_tell(tell), m_wait(wait) {}
        ssize_t Write(int fd, const void* data, std::size_t size) const override
        {
            struct stat info
            {
            };
            if (m_pauses < 2 && fstat(fd, &info) == 0 && info.st_ino == m_inode)
            {
                ++m_pauses;
                char go = 0;
                if (write(m_tell, "w", 1) != 1 || read(m_wait, &go, 1) != 1)
                    _exit(3); // the test is gone
            }
            return StreamIO::CFileSystemCalls::Write(fd, data, size);
        }

    private:
        ino_t m_inode;
        int m_tell;
        int m_wait;
        mutable int m_pauses = 0;
    };
    int told[2];
    int goOn[2];
    ASSERT_EQ(pipe(told), 0);
    ASSERT_EQ(pipe(goOn), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        close(told[0]);
        close(goOn[1]);
        const CPausingCalls pausing(StatOf(target).st_ino, told[1], goOn[0]);
        StreamIO::CFileSystemCalls::Use(&pausing);
        _exit(newer.SaveFile(target.wstring()) ? 1 : 2);
    }
    close(told[1]);
    close(goOn[0]);
    const std::wstring running =
        L"This file is being written, it seems: a save into it may still be running, on "
        L"this computer or another one:\n" +
        target.wstring() + L"\n\nOpen it again once that save is done.";
    char signal = 0;
    for (const bool written : {false, true})
    {
        SCOPED_TRACE(written ? "the save has written" : "the save has not written yet");
        ASSERT_EQ(read(told[0], &signal, 1), 1);
        ASSERT_EQ(Copies().size(), 1u) << "no copy made before the write";
        EXPECT_EQ(ReadFile(target) == oldBytes, !written);
        ui.errors.clear();
        ui.answers = {CDocumentUi::AnswerYes};
        EXPECT_EQ(doc.Open(target.wstring(), false), !written);
        EXPECT_EQ(ui.questions, std::vector<std::wstring>{});
        EXPECT_EQ(ui.errors, written ? std::vector<std::wstring>{running} : std::vector<std::wstring>{});
        EXPECT_EQ(doc.GetSeriesCount(), 1) << "the project open before, or the old one";
        if (written)
        {
            ui.errors.clear();
            EXPECT_FALSE(doc.Open(target.wstring(), true)) << "added to the project";
            EXPECT_EQ(ui.errors, std::vector<std::wstring>{running});
            EXPECT_EQ(doc.GetSeriesCount(), 1);
        }
        EXPECT_EQ(Copies().size(), 1u);
        ASSERT_EQ(write(goOn[1], "g", 1), 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the save failed";
    close(told[0]);
    close(goOn[1]);
    EXPECT_EQ(ReadFile(target), newBytes);
    EXPECT_EQ(Copies(), std::vector<fs::path>{});
}

} // namespace
