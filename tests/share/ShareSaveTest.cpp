// Saving onto a real SMB share: smbd on the loopback address, mounted twice
// with smbnetfs, as two computers would (tests/support/smb-share.sh). Such a
// share refuses to rename or delete a file that is still open, has no
// fallocate and no extended attributes, shows made-up owners, and answers a
// listing of attributes with EIO after seconds; a lock taken through one
// mount is not seen through the other. A save there must still end with the
// new bytes whole, the server's file never a mix of two saves seen through
// either mount, and nothing else in the folder or in the local state folder.

#include "streams/AtomicFileWriter.h"
#include "streams/KeptCopies.h"
#include "streams/TextCodec.h"
#include "tests/support/CrashLeftovers.h"
#include "tests/support/OsErrorOf.h"
#include "tests/support/StoppingFileSystemCalls.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace
{

using StreamIO::CAtomicFileWriter;
using TBytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Bytes that differ from every other seed's at almost every offset, so a
// file of old and new bytes mixed shows.
TBytes Pattern(std::size_t size, std::uint8_t seed)
{
    TBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 31 + seed) % 251);
    return bytes;
}

TBytes ReadBytes(const fs::path& path)
{
    const std::string text = TerrionTest::ReadText(path);
    return TBytes(text.begin(), text.end());
}

void PutBytes(const fs::path& path, const TBytes& bytes)
{
    TerrionTest::WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// The folder's names, or why it cannot be listed.
std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error)
        return {"(cannot list: " + error.message() + ")"};
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring Wide(const fs::path& path)
{
    return StreamIO::CTextCodec::FromFileName(path.string());
}

// A project's save: the archive reaches the writer in pieces.
int Save(const fs::path& path, const TBytes& bytes)
{
    constexpr std::size_t kPiece = 48 * 1024;
    return TerrionTest::OsErrorOf(
        [&]
        {
            CAtomicFileWriter writer(Wide(path));
            for (std::size_t at = 0; at < bytes.size(); at += kPiece)
                writer.Write(std::span(bytes).subspan(at, std::min(kPiece, bytes.size() - at)));
            writer.Commit();
        });
}

// Each case in a folder of its own on the share, seen through the mount and
// as the server holds it.
class ShareSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* share = std::getenv("TERRION_SHARE_DIR");
        const char* other = std::getenv("TERRION_SHARE_OTHER_DIR");
        const char* served = std::getenv("TERRION_SHARE_SERVED_DIR");
        ASSERT_TRUE(share != nullptr && other != nullptr && served != nullptr)
            << "No SMB share: run through tests/support/smb-share.sh, as CTest does";
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string folder;
        for (const char c : name)
            folder += c == '/' ? '_' : c;
        m_folder = fs::path(share) / folder;
        m_other = fs::path(other) / folder;
        m_served = fs::path(served) / folder;
        ASSERT_EQ(mkdir(m_served.c_str(), 0777), 0) << std::strerror(errno);
        // A share whose client failed a call of the case before answers
        // nothing for a few seconds; each case starts on one that answers.
        struct stat info;
        for (const fs::path& mounted : {m_folder, m_other})
        {
            for (int wait = 0; wait < 100 && stat(mounted.c_str(), &info) != 0; ++wait)
                usleep(100 * 1000);
            ASSERT_EQ(stat(mounted.c_str(), &info), 0)
                << "The share does not answer at " << mounted << ": " << std::strerror(errno);
        }
        setenv("XDG_STATE_HOME", m_state.Path().c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        fs::remove_all(m_served, ignored);
    }

    // What is in the case's folder, through the mount and on the server;
    // the local state folder holds nothing.
    void ExpectOnlyNames(const std::vector<std::string>& names) const
    {
        EXPECT_EQ(NamesIn(m_folder), names) << "through the mount";
        EXPECT_EQ(NamesIn(m_served), names) << "on the server";
        const fs::path state = m_state / "TerrionLink";
        if (fs::exists(state))
        {
            EXPECT_EQ(NamesIn(state), std::vector<std::string>{}) << "in the state folder";
        }
    }

    fs::path m_folder;
    fs::path m_other; ///< the same folder through the second mount
    fs::path m_served;
    TerrionTest::CTempDir m_state;
};

TEST_F(ShareSaveTest, SaveAsANewNameWritesTheFileAndNothingElse)
{
    const TBytes project = Pattern(150 * 1024, 1);
    EXPECT_EQ(Save(m_folder / "Survey 3.vnr", project), 0);
    EXPECT_EQ(ReadBytes(m_served / "Survey 3.vnr"), project);
    ExpectOnlyNames({"Survey 3.vnr"});
}

struct SResave
{
    const char* name;
    std::size_t oldSize;
    std::size_t firstSize; ///< the save over the old project
    std::size_t nextSize;  ///< the save right after it
};

void PrintTo(const SResave& resave, std::ostream* out)
{
    *out << resave.name;
}

class ShareResaveTest : public ShareSaveTest, public ::testing::WithParamInterface<SResave>
{
};

TEST_P(ShareResaveTest, EachSaveLeavesTheNewBytesAndNothingElse)
{
    const SResave& resave = GetParam();
    const fs::path project = m_folder / "Profile.vnr";
    PutBytes(project, Pattern(resave.oldSize, 10));
    ASSERT_EQ(ReadBytes(m_served / "Profile.vnr").size(), resave.oldSize);

    const TBytes first = Pattern(resave.firstSize, 20);
    EXPECT_EQ(Save(project, first), 0);
    EXPECT_EQ(ReadBytes(m_served / "Profile.vnr"), first);
    ExpectOnlyNames({"Profile.vnr"});

    const TBytes next = Pattern(resave.nextSize, 30);
    EXPECT_EQ(Save(project, next), 0);
    EXPECT_EQ(ReadBytes(m_served / "Profile.vnr"), next);
    ExpectOnlyNames({"Profile.vnr"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShareResaveTest,
                         ::testing::Values(SResave{"Grows", 64 * 1024, 256 * 1024, 700 * 1024},
                                           SResave{"Shrinks", 700 * 1024, 128 * 1024, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShareSaveTest, ATemporaryFileAKilledSaveLeftGoesWithTheNextSave)
{
    const TBytes project = Pattern(90 * 1024, 40);
    PutBytes(m_folder / "Line 7.vnr", Pattern(80 * 1024, 41));
    PutBytes(m_folder / ".Line 7.vnr.Qx7ab2.tlsave", Pattern(90 * 1024, 42));
    TerrionTest::CCrashLeftovers::Age(m_folder);

    EXPECT_EQ(Save(m_folder / "Line 7.vnr", project), 0);
    EXPECT_EQ(ReadBytes(m_served / "Line 7.vnr"), project);
    ExpectOnlyNames({"Line 7.vnr"});
}

TEST_F(ShareSaveTest, AProjectWithASecondHardLinkIsSavedWhole)
{
    // smbnetfs makes no hard link, and shows one the server has as a second
    // file with one link: the other name keeps old bytes or gets the new
    // ones, whole either way.
    const TBytes old = Pattern(200 * 1024, 50);
    PutBytes(m_folder / "Site.vnr", old);
    if (link((m_folder / "Site.vnr").c_str(), (m_folder / "Site copy.vnr").c_str()) != 0)
    {
        ASSERT_EQ(link((m_served / "Site.vnr").c_str(), (m_served / "Site copy.vnr").c_str()), 0)
            << std::strerror(errno);
    }

    const TBytes project = Pattern(260 * 1024, 51);
    EXPECT_EQ(Save(m_folder / "Site.vnr", project), 0);
    EXPECT_EQ(ReadBytes(m_served / "Site.vnr"), project);
    const TBytes other = ReadBytes(m_served / "Site copy.vnr");
    EXPECT_TRUE(other == old || other == project)
        << "the second name holds " << other.size() << " mixed bytes";
    ExpectOnlyNames({"Site copy.vnr", "Site.vnr"});
}

// A save over a file on the share renames a new file over the server's:
// written into, the file would be torn by a cut where no other mount, user
// or computer sees its way back, and two mounts could write into it at
// once. The server's file, whose ACL entry for a colleague, user attribute
// and owner (another server account) smbnetfs does not show, is replaced by
// a whole new one holding the new project, grown or shrunk, and no copy is
// made, locally or on the share.
struct SOverServerFile
{
    const char* name;
    std::size_t newSize;
};

void PrintTo(const SOverServerFile& save, std::ostream* out)
{
    *out << save.name;
}

class ShareReplaceTest : public ShareSaveTest, public ::testing::WithParamInterface<SOverServerFile>
{
};

TEST_P(ShareReplaceTest, ASaveReplacesTheServersFileWhole)
{
    const fs::path served = m_served / "Area.vnr";
    PutBytes(served, Pattern(600 * 1024, 70));
    ASSERT_EQ(chmod(served.c_str(), 0664), 0) << std::strerror(errno);
    ASSERT_EQ(setxattr(served.c_str(), "user.origin", "survey team", 11, 0), 0) << std::strerror(errno);
    ASSERT_EQ(chown(served.c_str(), 65534, 65534), 0) << std::strerror(errno);

    const TBytes project = Pattern(GetParam().newSize, 71);
    bool inPlace = true;
    EXPECT_EQ(TerrionTest::OsErrorOf(
                  [&]
                  {
                      CAtomicFileWriter writer(Wide(m_folder / "Area.vnr"));
                      inPlace = writer.WritesInPlace();
                      writer.Write(project);
                      writer.Commit();
                  }),
              0);
    EXPECT_FALSE(inPlace);
    EXPECT_EQ(ReadBytes(served), project);
    EXPECT_EQ(ReadBytes(m_other / "Area.vnr"), project);
    ExpectOnlyNames({"Area.vnr"});
}

INSTANTIATE_TEST_SUITE_P(Saves, ShareReplaceTest,
                         ::testing::Values(SOverServerFile{"Grown", 900 * 1024},
                                           SOverServerFile{"Shrunk", 200 * 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file made read-only through the share (its DOS read-only flag: the
// share shows it 0544) is refused with words, as a local one is, and left
// as it was. One the server keeps 0444 but shows writable (its user here is
// the server's root) is saved.
TEST_F(ShareSaveTest, AFileTheShareShowsReadOnlyIsRefused)
{
    const TBytes old = Pattern(50 * 1024, 80);
    PutBytes(m_folder / "Archive.vnr", old);
    ASSERT_EQ(chmod((m_folder / "Archive.vnr").c_str(), 0444), 0) << std::strerror(errno);
    struct stat shown;
    ASSERT_EQ(stat((m_folder / "Archive.vnr").c_str(), &shown), 0) << std::strerror(errno);
    ASSERT_EQ(shown.st_mode & 0222, 0u) << "the share shows the file writable: the case tests nothing";
    EXPECT_EQ(Save(m_folder / "Archive.vnr", Pattern(60 * 1024, 81)), 5) << "access denied";
    EXPECT_EQ(ReadBytes(m_served / "Archive.vnr"), old);

    PutBytes(m_served / "Kept.vnr", old);
    ASSERT_EQ(chmod((m_served / "Kept.vnr").c_str(), 0444), 0) << std::strerror(errno);
    const TBytes project = Pattern(70 * 1024, 82);
    EXPECT_EQ(Save(m_folder / "Kept.vnr", project), 0);
    EXPECT_EQ(ReadBytes(m_served / "Kept.vnr"), project);
    ExpectOnlyNames({"Archive.vnr", "Kept.vnr"});
}

// A lock taken through one mount of a share is not seen through another: a
// copy on the share that no lock holds may still be a running save's, there,
// for as long as a save can last. Such a copy of a torn file (as a save
// that wrote into it left them: made here on the local disk, where a file
// with a second hard link is written into, and put on the share) is not
// offered (the open hears that a save may still be running) and a save of
// the file does not remove it; once older, it is offered as any other.
TEST_F(ShareSaveTest, AYoungCopyOnTheShareIsARunningSavesAndStays)
{
    // No state folder can be made: the copy goes beside the file.
    setenv("XDG_STATE_HOME", "/dev/null/state", 1);
    const TerrionTest::CTempDir local;
    const fs::path project = m_folder / "Grid.vnr";
    const TBytes old = Pattern(300 * 1024, 90);
    const TBytes fresh = Pattern(300 * 1024, 91);
    const auto copiesIn = [](const fs::path& folder)
    {
        std::vector<std::string> copies;
        for (const std::string& name : NamesIn(folder))
            if (name.ends_with(".tlkeep"))
                copies.push_back(name);
        return copies;
    };
    // A save into the file ended at one call after another, until it is torn.
    const fs::path torn = local.Path() / "Grid.vnr";
    bool isTorn = false;
    for (int stopAt = 1; !isTorn && stopAt < 200; ++stopAt)
    {
        for (const std::string& name : NamesIn(local.Path()))
            fs::remove(local.Path() / name);
        PutBytes(torn, old);
        ASSERT_EQ(link(torn.c_str(), (local.Path() / "Grid 2.vnr").c_str()), 0) << std::strerror(errno);
        const pid_t child = fork();
        if (child == 0)
        {
            const TerrionTest::CStoppingFileSystemCalls stopping(stopAt, 0);
            _exit(CAtomicFileWriter::WriteFile(Wide(torn), fresh) == 0 ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save ended unbroken at " << stopAt;
        const TBytes now = ReadBytes(torn);
        isTorn = now != old && now != fresh && copiesIn(local.Path()).size() == 1;
    }
    ASSERT_TRUE(isTorn);
    const std::vector<std::string> copies = copiesIn(local.Path());
    PutBytes(m_served / "Grid.vnr", ReadBytes(torn));
    PutBytes(m_served / copies.at(0), ReadBytes(local.Path() / copies.at(0)));

    const StreamIO::CKeptCopies kept(StreamIO::CKeptCopies::Canonical(project.string()));
    bool running = false;
    EXPECT_TRUE(kept.Find(&running).empty()) << "a running save's copy offered";
    EXPECT_TRUE(running);
    EXPECT_EQ(copiesIn(m_served), copies);

    // Aged past what a save can last: a cut-off save's, offered, and seen
    // through the other mount too.
    const fs::path copy = m_served / copies.at(0);
    const struct timespec hourAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), hourAgo, 0), 0);
    EXPECT_EQ(kept.Find(&running).size(), 1u);
    EXPECT_FALSE(running);
    const StreamIO::CKeptCopies keptOther(StreamIO::CKeptCopies::Canonical((m_other / "Grid.vnr").string()));
    EXPECT_EQ(keptOther.Find(&running).size(), 1u) << "not offered through the other mount";

    // Young again: another save of the file leaves it.
    const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), now, 0), 0);
    EXPECT_EQ(Save(project, Pattern(100 * 1024, 92)), 0);
    EXPECT_EQ(copiesIn(m_served), copies) << "another mount's save removed a running save's copy";
}

// A save through one mount ended at one call after another, as a killed
// program or a lost connection ends it: through the other mount the file
// is always the old project or the new one, whole, with nothing on offer;
// a save through the other mount then succeeds, and once the ended save's
// temporary file is older than a save can last, it removes that too.
TEST_F(ShareSaveTest, ASaveEndedAnywhereLeavesTheFileWholeThroughTheOtherMount)
{
    const TBytes old = Pattern(400 * 1024, 100);
    const TBytes fresh = Pattern(500 * 1024, 101);
    int calls = 0;
    for (int stopAt = 1; calls == 0; ++stopAt)
    {
        SCOPED_TRACE("ended at call " + std::to_string(stopAt));
        for (const std::string& name : NamesIn(m_served))
            fs::remove(m_served / name);
        PutBytes(m_served / "Line.vnr", old);
        const pid_t child = fork();
        if (child == 0)
        {
            const TerrionTest::CStoppingFileSystemCalls stopping(stopAt, 0);
            _exit(Save(m_folder / "Line.vnr", fresh) == 0 ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 1)
            calls = stopAt; // the save ran to its end
        const TBytes seen = ReadBytes(m_other / "Line.vnr");
        EXPECT_TRUE(seen == old || seen == fresh)
            << "a mix of " << seen.size() << " bytes; on the server "
            << ReadBytes(m_served / "Line.vnr").size() << ", again " << ReadBytes(m_other / "Line.vnr").size()
            << " " << std::strerror(errno);
        bool running = false;
        const StreamIO::CKeptCopies kept(StreamIO::CKeptCopies::Canonical((m_other / "Line.vnr").string()));
        EXPECT_TRUE(kept.Find(&running).empty());
        EXPECT_FALSE(running);
        const TBytes next = Pattern(300 * 1024, 102);
        EXPECT_EQ(Save(m_other / "Line.vnr", next), 0);
        EXPECT_EQ(ReadBytes(m_served / "Line.vnr"), next);
        TerrionTest::CCrashLeftovers::Age(m_other);
        EXPECT_EQ(Save(m_other / "Line.vnr", next), 0);
        ExpectOnlyNames({"Line.vnr"});
        ASSERT_LT(stopAt, 200) << "the save never ran to its end";
    }
}

// Another client shrank the project a moment ago: this mount may still
// hold its old size. A save through it ends whole, with nothing left.
TEST_F(ShareSaveTest, ASaveRightAfterAnotherClientShrankTheFileEndsWhole)
{
    PutBytes(m_served / "Depth.vnr", Pattern(900 * 1024, 140));
    struct stat seen;
    ASSERT_EQ(stat((m_other / "Depth.vnr").c_str(), &seen), 0) << std::strerror(errno);
    ASSERT_EQ(ReadBytes(m_other / "Depth.vnr").size(), 900u * 1024);
    PutBytes(m_folder / "Depth.vnr", Pattern(100 * 1024, 141));
    const TBytes project = Pattern(500 * 1024, 142);
    EXPECT_EQ(Save(m_other / "Depth.vnr", project), 0);
    EXPECT_EQ(ReadBytes(m_served / "Depth.vnr"), project);
    ExpectOnlyNames({"Depth.vnr"});
}

// Two computers save one project at the same moment, through two mounts
// whose locks do not reach each other: the file ends as one whole project,
// the last one renamed, and a save that reports success left its bytes whole
// at the moment it ended.
TEST_F(ShareSaveTest, TwoMountsSavingAtOnceLeaveOneWholeProject)
{
    const TBytes old = Pattern(1024 * 1024, 110);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        PutBytes(m_served / "Plan.vnr", old);
        const TBytes mine = Pattern(3 * 1024 * 1024 + round * 4096, 111);
        const TBytes theirs = Pattern(2 * 1024 * 1024 + round * 8192, 112);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> savers;
        for (const auto& [path, bytes] :
             {std::pair{m_folder / "Plan.vnr", &mine}, {m_other / "Plan.vnr", &theirs}})
        {
            const pid_t child = fork();
            if (child == 0)
            {
                close(go[1]);
                char start = 0;
                const bool started = read(go[0], &start, 1) == 0;
                _exit(started && Save(path, *bytes) == 0 ? 0 : 1);
            }
            savers.push_back(child);
        }
        close(go[0]);
        close(go[1]); // both start now
        int succeeded = 0;
        for (const pid_t saver : savers)
        {
            int status = 0;
            ASSERT_EQ(waitpid(saver, &status, 0), saver);
            succeeded += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
        }
        const TBytes now = ReadBytes(m_served / "Plan.vnr");
        EXPECT_TRUE(now == mine || now == theirs || (succeeded == 0 && now == old))
            << "a mix of " << now.size() << " bytes after " << succeeded << " successes";
        EXPECT_GT(succeeded, 0);
        EXPECT_EQ(ReadBytes(m_other / "Plan.vnr"), now);
        TerrionTest::CCrashLeftovers::Age(m_other);
        EXPECT_EQ(Save(m_folder / "Plan.vnr", old), 0);
        ExpectOnlyNames({"Plan.vnr"});
    }
}

// A share opened the GNOME way (GIO's SMB backend seen through gvfsd-fuse)
// takes no read-write open of a file, no unnamed file and no cut, while it
// reads, writes a new file and renames it over an old one: a project there
// is saved over, grown and shrunk, and another one Saved As over it, with
// nothing left beside them.
TEST_F(ShareSaveTest, AProjectOnAShareOpenedTheGnomeWayIsSavedOver)
{
    const char* gio = std::getenv("TERRION_SHARE_GIO_DIR");
    ASSERT_NE(gio, nullptr) << "No GIO mount: run through tests/support/smb-share.sh, as CTest does";
    const fs::path folder = fs::path(gio) / m_served.filename();
    PutBytes(m_served / "Field.vnr", Pattern(300 * 1024, 120));
    PutBytes(m_served / "Field 2.vnr", Pattern(10 * 1024, 121));
    struct stat info;
    for (int wait = 0; wait < 50 && stat((folder / "Field.vnr").c_str(), &info) != 0; ++wait)
        usleep(100 * 1000);
    const int fd = open((folder / "Field.vnr").c_str(), O_RDWR | O_CLOEXEC);
    const int refusal = errno;
    if (fd >= 0)
        close(fd);
    ASSERT_LT(fd, 0) << "this GIO mount takes a read-write open: the case tests nothing";
    ASSERT_EQ(refusal, EOPNOTSUPP) << std::strerror(refusal);

    for (const std::size_t size : {600 * 1024, 50 * 1024})
    {
        SCOPED_TRACE(size);
        const TBytes project = Pattern(size, static_cast<std::uint8_t>(122 + size % 7));
        EXPECT_EQ(Save(folder / "Field.vnr", project), 0);
        EXPECT_EQ(ReadBytes(m_served / "Field.vnr"), project);
        ExpectOnlyNames({"Field 2.vnr", "Field.vnr"});
    }
    const TBytes savedAs = Pattern(80 * 1024, 130);
    EXPECT_EQ(Save(folder / "Field 2.vnr", savedAs), 0);
    EXPECT_EQ(ReadBytes(m_served / "Field 2.vnr"), savedAs);
    ExpectOnlyNames({"Field 2.vnr", "Field.vnr"});
}

struct SExport
{
    const char* name;
    const char* file;
    bool earlierExport; ///< a file of that name is there already
};

void PrintTo(const SExport& exported, std::ostream* out)
{
    *out << exported.name;
}

class ShareExportTest : public ShareSaveTest, public ::testing::WithParamInterface<SExport>
{
};

TEST_P(ShareExportTest, AnExportWritesItsFileAndNothingElse)
{
    const SExport& exported = GetParam();
    if (exported.earlierExport)
        PutBytes(m_folder / exported.file, Pattern(30 * 1024, 60));
    const TBytes bytes = Pattern(45 * 1024, 61);
    EXPECT_EQ(CAtomicFileWriter::WriteFile(Wide(m_folder / exported.file), bytes), 0);
    EXPECT_EQ(ReadBytes(m_served / exported.file), bytes);
    ExpectOnlyNames({exported.file});
}

INSTANTIATE_TEST_SUITE_P(Files, ShareExportTest,
                         ::testing::Values(SExport{"NewCsv", "Readings.csv", false},
                                           SExport{"NewPng", "Section.png", false},
                                           SExport{"OverAnEarlierCsv", "Readings.csv", true},
                                           SExport{"OverAnEarlierPng", "Section.png", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
