// A project whose save was cut off while it wrote into the file: opening it
// offers the project kept from before that save, a save that could not
// write the old bytes back says where they are, and a later save that
// succeeds leaves no copy behind.

#include "FakeDocumentUi.h"
#include "ProjectFixtures.h"

#include "streams/AtomicFileWriter.h"
#include "streams/FileException.h"
#include "streams/FileSystemCalls.h"
#include "streams/KeptCopies.h"
#include "streams/Win32Error.h"
#include "tests/support/FailingFileSystemCalls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace TerrionTest;
namespace fs = std::filesystem;

namespace
{

/// An environment variable set for the object's life, then as it was.
class CScopedEnvironment
{
public:
    CScopedEnvironment(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~CScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

std::wstring InterruptedQuestion(const fs::path& project, const fs::path& copy)
{
    return L"A save of this project was interrupted, so the file may be damaged:\n" + project.wstring() +
           L"\n\nThe project as it was before that save is kept here:\n" + copy.wstring() +
           L"\n\nWould you like to put that project back into the file?";
}

class KeptCopyTest : public ::testing::Test
{
protected:
    /// The project file holds two series; the kept copy (beside it unless
    /// told otherwise) the one series it held before.
    KeptCopyTest()
    {
        CTerrionDoc writer;
        MakeReproducible(writer);
        writer.AddSeries({ObjectA()}, false);
        EXPECT_TRUE(writer.SaveFile(target.wstring()));
        oldBytes = ReadFile(target);
        writer.AddSeries({ObjectB()}, true);
        EXPECT_TRUE(writer.SaveFile(target.wstring()));
        newBytes = ReadFile(target);
        MakeReproducible(doc);
    }

    /// Leaves the old project as an interrupted save keeps it.
    void KeepOldBytes(const fs::path& copy)
    {
        fs::create_directories(copy.parent_path());
        WriteFile(copy, oldBytes);
    }

    CTempDir temp;
    CScopedEnvironment state{"XDG_STATE_HOME", (temp / "state").string()};
    const fs::path target = temp / "p.vnr";
    const fs::path beside = temp / ".p.vnr.Ab12Cd.tlkeep";
    TBytes oldBytes;
    TBytes newBytes;
    CFakeDocumentUi ui;
    CTerrionDoc doc{&ui};
};

// Yes puts the exact old bytes back and opens them, wherever the copy was
// kept: beside the project, or in the user's state folder where the
// project's folder took no new file.
TEST_F(KeptCopyTest, YesPutsTheOldProjectBackAndOpensIt)
{
    const fs::path inState = StreamIO::CKeptCopies(target.string()).InStateFolder().New();
    ASSERT_EQ(inState.parent_path(), temp / "state" / "TerrionLink");
    for (const fs::path& copy : {beside, inState})
    {
        SCOPED_TRACE(copy.string());
        WriteFile(target, newBytes);
        KeepOldBytes(copy);
        ui.questions.clear();
        ui.answers = {CDocumentUi::AnswerYes};
        ASSERT_TRUE(doc.Open(target.wstring(), false));
        EXPECT_EQ(ui.questions, std::vector<std::wstring>{InterruptedQuestion(target, copy)});
        EXPECT_EQ(ui.errors, std::vector<std::wstring>{});
        EXPECT_EQ(ReadFile(target), oldBytes);
        EXPECT_EQ(doc.GetSeriesCount(), 1);
        EXPECT_EQ(doc.GetPath(), target.wstring());
        EXPECT_FALSE(doc.IsModified());
        fs::remove(copy); // whether putting back removes it is the next test's matter
    }
}

// No opens the file as it is and never removes the copy, which is offered
// again at the next open; adding the file to a project asks nothing.
TEST_F(KeptCopyTest, NoOpensTheFileAsItIsAndKeepsTheCopy)
{
    KeepOldBytes(beside);
    ui.answers = {CDocumentUi::AnswerNo};
    ASSERT_TRUE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{InterruptedQuestion(target, beside)});
    EXPECT_EQ(doc.GetSeriesCount(), 2);
    EXPECT_EQ(ReadFile(target), newBytes);
    EXPECT_EQ(ReadFile(beside), oldBytes);

    ui.questions.clear();
    ASSERT_TRUE(doc.Open(target.wstring(), true));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{});
    EXPECT_EQ(doc.GetSeriesCount(), 4);

    ui.answers = {CDocumentUi::AnswerNo, CDocumentUi::AnswerNo}; // discard the added series, keep the file
    ASSERT_TRUE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, (std::vector<std::wstring>{L"Would you like to save changes in your Project?",
                                                       InterruptedQuestion(target, beside)}));
    EXPECT_EQ(doc.GetSeriesCount(), 2);
    EXPECT_EQ(ReadFile(beside), oldBytes);
}

// The copy is offered only once the user has agreed to leave the current
// project: Cancel at the save question asks nothing more and changes nothing.
// Without a copy nothing is asked.
TEST_F(KeptCopyTest, OfferedOnlyAfterTheSaveQuestionAndOnlyWithACopy)
{
    doc.AddSeries({ObjectC()}, false);
    KeepOldBytes(beside);
    ui.answers = {CDocumentUi::AnswerCancel};
    EXPECT_FALSE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{L"Would you like to save changes in your Project?"});
    EXPECT_EQ(doc.GetSeriesCount(), 1);
    EXPECT_EQ(ReadFile(target), newBytes);

    fs::remove(beside);
    ui.questions.clear();
    ui.answers = {CDocumentUi::AnswerNo};
    ASSERT_TRUE(doc.Open(target.wstring(), false));
    EXPECT_EQ(ui.questions, std::vector<std::wstring>{L"Would you like to save changes in your Project?"});
    EXPECT_EQ(doc.GetSeriesCount(), 2);
}

// A copy that cannot be put back is reported with the cause; the file, the
// copy and the open project stay as they were.
TEST_F(KeptCopyTest, ACopyThatCannotBePutBackChangesNothing)
{
    doc.AddSeries({ObjectC()}, false);
    ASSERT_TRUE(doc.SaveFile((temp / "current.vnr").wstring()));
    const SDocSnapshot before = SDocSnapshot::Of(doc);
    KeepOldBytes(beside);
    ui.answers = {CDocumentUi::AnswerYes};
    {
        const CFailingFileSystemCalls full({.write = ENOSPC});
        EXPECT_FALSE(doc.Open(target.wstring(), false));
    }
    EXPECT_EQ(ui.errors,
              std::vector<std::wstring>{L"The project could not be put back into this file; nothing "
                                        L"was changed:\n" +
                                        target.wstring() + L" (error 112)\nNo space left on device"});
    EXPECT_EQ(SDocSnapshot::Of(doc), before);
    EXPECT_EQ(ReadFile(target), newBytes);
    EXPECT_EQ(ReadFile(beside), oldBytes);
}

// A save that succeeds after the user kept the file as it was removes the
// copy: there is nothing left to offer.
TEST_F(KeptCopyTest, ALaterSuccessfulSaveRemovesTheCopy)
{
    const fs::path inState = StreamIO::CKeptCopies(target.string()).InStateFolder().New();
    KeepOldBytes(beside);
    KeepOldBytes(inState);
    ui.answers = {CDocumentUi::AnswerNo};
    ASSERT_TRUE(doc.Open(target.wstring(), false));
    doc.SetComment(0, L"saved at last");
    ASSERT_TRUE(doc.Save());
    EXPECT_FALSE(fs::exists(beside));
    EXPECT_FALSE(fs::exists(inState));
    EXPECT_EQ(StreamIO::CAtomicFileWriter::FindKeptCopies(target.wstring()), std::vector<std::wstring>{});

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
              plain + L"\n\nThe file may be damaged. The project as it was before this save is kept here:\n"
                      L"/data/.p.vnr.Ab12Cd.tlkeep");
}

/// Writes into one file (known by its inode) fail with EIO once a few bytes
/// have gone in: the disk gives up in the middle of an in-place save and
/// takes no old byte back either.
class CFailingTarget : public StreamIO::CFileSystemCalls
{
public:
    explicit CFailingTarget(const fs::path& target)
    {
        struct stat info
        {
        };
        stat(target.c_str(), &info);
        m_device = info.st_dev;
        m_inode = info.st_ino;
        m_previous = Use(this);
    }
    ~CFailingTarget() override { Use(m_previous); }

    ssize_t Write(int fd, const void* data, std::size_t size) const override
    {
        struct stat info
        {
        };
        if (fstat(fd, &info) != 0 || info.st_dev != m_device || info.st_ino != m_inode)
            return m_previous ? m_previous->Write(fd, data, size) : CFileSystemCalls::Write(fd, data, size);
        if (m_budget == 0)
        {
            errno = EIO;
            return -1;
        }
        const std::size_t part = std::min(size, m_budget);
        const ssize_t written = CFileSystemCalls::Write(fd, data, part);
        if (written > 0)
            m_budget -= static_cast<std::size_t>(written);
        return written;
    }

private:
    dev_t m_device = 0;
    ino_t m_inode = 0;
    mutable std::size_t m_budget = 64;
    const StreamIO::CFileSystemCalls* m_previous = nullptr;
};

// The real road: a project with a second hard link is written in place; the
// disk fails after the first new bytes and refuses the old ones too. The
// message says the file may be damaged and names the copy, which holds the
// old project whole and is offered at the next open.
TEST_F(KeptCopyTest, ASaveThatCannotWriteTheOldBytesBackNamesTheCopy)
{
    fs::create_hard_link(target, temp / "second link.vnr");
    ui.answers = {CDocumentUi::AnswerNo};
    ASSERT_TRUE(doc.Open(target.wstring(), false));
    doc.SetComment(0, L"never written");
    {
        const CFailingTarget failing(target);
        EXPECT_FALSE(doc.SaveFile(target.wstring()));
    }
    const std::vector<std::wstring> copies = StreamIO::CAtomicFileWriter::FindKeptCopies(target.wstring());
    ASSERT_EQ(ui.errors.size(), 1u);
    ASSERT_EQ(copies.size(), 1u) << ui.errors[0];
    EXPECT_EQ(ReadFile(copies[0]), newBytes);
    const std::wstring& message = ui.errors[0];
    EXPECT_EQ(message.rfind(L"The project could not be saved to this file:\n" + target.wstring(), 0), 0u)
        << message;
    const std::wstring damaged =
        L"\n\nThe file may be damaged. The project as it was before this save is kept here:\n" + copies[0];
    EXPECT_TRUE(message.size() > damaged.size() &&
                message.compare(message.size() - damaged.size(), damaged.size(), damaged) == 0)
        << message;

    CFakeDocumentUi otherUi;
    otherUi.answers = {CDocumentUi::AnswerYes};
    CTerrionDoc other{&otherUi};
    ASSERT_TRUE(other.Open(target.wstring(), false));
    EXPECT_EQ(otherUi.questions, std::vector<std::wstring>{InterruptedQuestion(target, copies[0])});
    EXPECT_EQ(ReadFile(target), newBytes);
    EXPECT_EQ(ReadFile(temp / "second link.vnr"), newBytes);
}

} // namespace
