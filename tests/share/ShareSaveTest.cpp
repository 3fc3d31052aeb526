// Saving onto a real SMB share: smbd on the loopback address, mounted with
// smbnetfs (tests/support/smb-share.sh). Such a share refuses to rename or
// delete a file that is still open, has no fallocate and no extended
// attributes, shows made-up owners, and answers a listing of attributes
// with EIO after seconds; a save there must still end with the new bytes
// whole, the server's file what it was (ACL, attributes, owner), and
// nothing else in the folder or in the local state folder.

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
        const char* served = std::getenv("TERRION_SHARE_SERVED_DIR");
        ASSERT_TRUE(share != nullptr && served != nullptr)
            << "No SMB share: run through tests/support/smb-share.sh, as CTest does";
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string folder;
        for (const char c : name)
            folder += c == '/' ? '_' : c;
        m_folder = fs::path(share) / folder;
        m_served = fs::path(served) / folder;
        ASSERT_EQ(mkdir(m_served.c_str(), 0777), 0) << std::strerror(errno);
        // A share whose client failed a call of the case before answers
        // nothing for a few seconds; each case starts on one that answers.
        struct stat info;
        for (int wait = 0; wait < 100 && stat(m_folder.c_str(), &info) != 0; ++wait)
            usleep(100 * 1000);
        ASSERT_EQ(stat(m_folder.c_str(), &info), 0) << "The share does not answer: " << std::strerror(errno);
        setenv("XDG_STATE_HOME", m_state.Path().c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        fs::remove_all(m_served, ignored);
    }

    // What is in the case's folder, through the mount and on the server;
    // the local state folder, where copies of a share's files are kept
    // while a save writes into them, holds nothing.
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

// An access ACL as the kernel stores it in system.posix_acl_access: the
// owner rw-, user nobody rw-, the group rw-, mask rw-, others r--.
std::string AclGivingNobodyReadWrite()
{
    std::string acl;
    const auto put = [&acl](std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            acl += static_cast<char>(value >> (8 * i));
    };
    put(2, 4); // version
    const std::uint32_t entries[][3] = {{0x01, 6, 0xFFFFFFFF},
                                        {0x02, 6, 65534},
                                        {0x04, 6, 0xFFFFFFFF},
                                        {0x10, 6, 0xFFFFFFFF},
                                        {0x20, 4, 0xFFFFFFFF}};
    for (const auto& entry : entries)
    {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return acl;
}

// Whether the ACL the server keeps for path gives user nobody read and
// write, as that entry is laid out: tag 2, permissions 6, id 65534.
bool ServerAclGivesNobodyReadWrite(const fs::path& path)
{
    char acl[256];
    const ssize_t size = getxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl);
    const char entry[8] = {2, 0, 6, 0, static_cast<char>(0xFE), static_cast<char>(0xFF), 0, 0};
    for (ssize_t at = 4; at + 8 <= size; at += 8)
        if (std::memcmp(acl + at, entry, sizeof entry) == 0)
            return true;
    return false;
}

std::string ServerAttribute(const fs::path& path, const char* name)
{
    char value[256];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none: ") + std::strerror(errno) + ")" : std::string(value, value + size);
}

// A save over a file on the share writes into the server's file: smbnetfs
// shows no ACL, no attribute and a made-up owner, so a new file renamed
// over it would drop all three unseen. The server's file keeps its inode,
// its ACL entry for a colleague, a user attribute and its owner (another
// server account), whether the share's client made it or the server's own
// programs did; it holds the new project, grown or shrunk, and no copy is
// left, locally or on the share.
struct SOverServerFile
{
    const char* name;
    std::size_t newSize;
};

void PrintTo(const SOverServerFile& save, std::ostream* out)
{
    *out << save.name;
}

class ShareInPlaceTest : public ShareSaveTest, public ::testing::WithParamInterface<SOverServerFile>
{
};

TEST_P(ShareInPlaceTest, ASaveKeepsTheServersAclAttributesAndOwner)
{
    const fs::path served = m_served / "Area.vnr";
    PutBytes(served, Pattern(600 * 1024, 70));
    ASSERT_EQ(chmod(served.c_str(), 0664), 0) << std::strerror(errno);
    const std::string acl = AclGivingNobodyReadWrite();
    ASSERT_EQ(setxattr(served.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
        << "the server's folder keeps no ACL: " << std::strerror(errno);
    ASSERT_EQ(setxattr(served.c_str(), "user.origin", "survey team", 11, 0), 0) << std::strerror(errno);
    ASSERT_EQ(chown(served.c_str(), 65534, 65534), 0) << std::strerror(errno);
    struct stat before;
    ASSERT_EQ(stat(served.c_str(), &before), 0) << std::strerror(errno);

    const TBytes project = Pattern(GetParam().newSize, 71);
    bool inPlace = false;
    EXPECT_EQ(TerrionTest::OsErrorOf(
                  [&]
                  {
                      CAtomicFileWriter writer(Wide(m_folder / "Area.vnr"));
                      inPlace = writer.WritesInPlace();
                      writer.Write(project);
                      writer.Commit();
                  }),
              0);
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(ReadBytes(served), project);
    struct stat after;
    ASSERT_EQ(stat(served.c_str(), &after), 0) << std::strerror(errno);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the server's file was replaced";
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_TRUE(ServerAclGivesNobodyReadWrite(served)) << "the colleague's ACL entry is gone";
    EXPECT_EQ(ServerAttribute(served, "user.origin"), "survey team");
    ExpectOnlyNames({"Area.vnr"});
}

INSTANTIATE_TEST_SUITE_P(Saves, ShareInPlaceTest,
                         ::testing::Values(SOverServerFile{"Grown", 900 * 1024},
                                           SOverServerFile{"Shrunk", 200 * 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file made read-only through the share (its DOS read-only flag: the
// share shows it 0544) is refused with words, as a local one is, and left
// as it was. One the server keeps 0444 but shows writable (its user here is
// the server's root) is written into, and stays 0444 on the server, where a
// new file renamed over it came out 0744.
TEST_F(ShareSaveTest, AFileTheShareShowsReadOnlyIsRefusedAndTheServersModeStays)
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
    struct stat served;
    ASSERT_EQ(stat((m_served / "Kept.vnr").c_str(), &served), 0) << std::strerror(errno);
    EXPECT_EQ(served.st_mode & 07777, 0444u);
    ExpectOnlyNames({"Archive.vnr", "Kept.vnr"});
}

// A lock taken through one mount of a share is not seen through another: a
// copy on the share that no lock holds may still be a running save's, there,
// for as long as a save can last. Such a copy of a torn file is not offered
// (the open hears that a save may still be running) and a save of the file
// does not remove it; once older, it is offered as any other.
TEST_F(ShareSaveTest, AYoungCopyOnTheShareIsARunningSavesAndStays)
{
    // No state folder can be made: the copy goes beside the file.
    setenv("XDG_STATE_HOME", "/dev/null/state", 1);
    const fs::path project = m_folder / "Grid.vnr";
    const TBytes old = Pattern(300 * 1024, 90);
    const TBytes fresh = Pattern(300 * 1024, 91);
    const auto copiesBeside = [&]
    {
        std::vector<std::string> copies;
        for (const std::string& name : NamesIn(m_served))
            if (name.ends_with(".tlkeep"))
                copies.push_back(name);
        return copies;
    };
    // A save into the file ended at one call after another, as another
    // mount's save that holds the file mid-write, until it is torn.
    bool torn = false;
    for (int stopAt = 1; !torn && stopAt < 200; ++stopAt)
    {
        for (const std::string& name : NamesIn(m_served))
            fs::remove(m_served / name);
        PutBytes(m_served / "Grid.vnr", old);
        const pid_t child = fork();
        if (child == 0)
        {
            const TerrionTest::CStoppingFileSystemCalls stopping(stopAt, 0);
            _exit(CAtomicFileWriter::WriteFile(Wide(project), fresh) == 0 ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save ended unbroken at " << stopAt;
        const TBytes now = ReadBytes(m_served / "Grid.vnr");
        torn = now != old && now != fresh && copiesBeside().size() == 1;
    }
    ASSERT_TRUE(torn);
    const std::vector<std::string> copies = copiesBeside();
    const StreamIO::CKeptCopies kept(StreamIO::CKeptCopies::Canonical(project.string()));
    bool running = false;
    EXPECT_TRUE(kept.Find(&running).empty()) << "a running save's copy offered";
    EXPECT_TRUE(running);
    EXPECT_EQ(copiesBeside(), copies);

    // Aged past what a save can last: a cut-off save's, offered.
    const fs::path copy = m_served / copies.at(0);
    const struct timespec hourAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), hourAgo, 0), 0);
    EXPECT_EQ(kept.Find(&running).size(), 1u);
    EXPECT_FALSE(running);

    // Young again: another save of the file leaves it.
    const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), now, 0), 0);
    EXPECT_EQ(Save(project, Pattern(100 * 1024, 92)), 0);
    EXPECT_EQ(copiesBeside(), copies) << "another mount's save removed a running save's copy";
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
