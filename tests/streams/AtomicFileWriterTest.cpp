// The one way every file of the program is written: whole or not at all,
// links followed, permissions kept, nothing left behind.

#include "streams/AtomicFileWriter.h"
#include "streams/FileException.h"
#include "streams/KeptCopies.h"
#include "streams/KeptCopyRecord.h"
#include "streams/TextCodec.h"
#include "streams/Win32Error.h"
#include "tests/support/CrashLeftovers.h"
#include "tests/support/FailingFileSystemCalls.h"
#include "tests/support/NonFiles.h"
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
#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

namespace
{

using StreamIO::CAtomicFileWriter;
using TBytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

const TBytes kNew = {'n', 'e', 'w', 0, 0xFF};

using TerrionTest::CFailingFileSystemCalls;
using TerrionTest::ReadText;
using TerrionTest::WriteText;

mode_t ModeOf(const fs::path& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// What a file is beyond its bytes.
struct SIdentity
{
    ino_t inode = 0;
    nlink_t links = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    std::map<std::string, std::string> attributes;
};

SIdentity IdentityOf(const fs::path& path)
{
    SIdentity identity;
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return identity;
    identity = {info.st_ino, info.st_nlink, info.st_mode & 07777, info.st_uid, info.st_gid, {}};
    char names[4096];
    const ssize_t size = listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1)
    {
        char value[4096];
        const ssize_t n = getxattr(path.c_str(), names + at, value, sizeof value);
        identity.attributes[names + at] = n >= 0 ? std::string(value, static_cast<std::size_t>(n)) : "?";
    }
    return identity;
}

// An access ACL as the kernel stores it in system.posix_acl_access: the
// owner rw-, user nobody rw-, the group r--, mask rw-, others r--.
std::string AclGivingNobodyReadWrite()
{
    std::string acl;
    const auto put = [&acl](std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            acl.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(2, 4); // the version
    const std::uint32_t none = 0xFFFFFFFF;
    const std::uint32_t entries[][3] = {
        {0x01, 6, none}, {0x02, 6, kNobody}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 4, none}};
    for (const auto& entry : entries)
    {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return acl;
}

bool SetAttribute(const fs::path& path, const char* name, const std::string& value)
{
    return setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// Runs action in a child process as user (in group and the groups also);
// its result, or -1 where the child could not become that user (the test
// runs as an ordinary user).
int AsUser(uid_t user, gid_t group, const std::vector<gid_t>& also, const std::function<int()>& action)
{
    if (getuid() != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0)
    {
        if (setgroups(also.size(), also.data()) != 0 || setgid(group) != 0 || setuid(user) != 0)
            _exit(255);
        _exit(action());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

int AsNobody(const std::function<int()>& action)
{
    return AsUser(kNobody, kNogroup, {}, action);
}

// The copies on offer for target, the newest first.
std::vector<StreamIO::CKeptCopy> OffersFor(const fs::path& target)
{
    return StreamIO::CKeptCopies(StreamIO::CKeptCopies::Canonical(target.string())).Find();
}

std::vector<std::wstring> Offered(const fs::path& target)
{
    std::vector<std::wstring> paths;
    for (const StreamIO::CKeptCopy& copy : OffersFor(target))
        paths.push_back(copy.GetPath());
    return paths;
}

// What a copy keeps, as putting it back would read it.
std::string Kept(const StreamIO::CKeptCopy& copy)
{
    std::vector<std::uint8_t> content;
    EXPECT_EQ(copy.ReadContent(content), 0);
    return std::string(content.begin(), content.end());
}

// Puts the newest copy on offer back; 0 or the errno value.
int PutBackNewest(const fs::path& target, bool* changed = nullptr)
{
    const std::vector<StreamIO::CKeptCopy> offers = OffersFor(target);
    if (offers.empty())
        return ENOENT;
    std::vector<std::uint8_t> content;
    if (const int error = offers.front().ReadContent(content); error != 0)
        return error;
    bool wrote = false;
    const int error = offers.front().PutBack(content, wrote);
    if (changed != nullptr)
        *changed = wrote;
    return error;
}

// Saves fresh over target in a child process that ends at call stopAt of
// the save, as a kill there would end it, on a disk that fails as failures
// say. The child's exit status: 0 when it was ended, 1 when the save ran to
// its end, 2 when the save failed on its own.
int SaveEndedAt(int stopAt, bool unnamed, const fs::path& target, const TBytes& fresh,
                const CFailingFileSystemCalls::SFailures& failures = {})
{
    const pid_t child = fork();
    if (child == 0)
    {
        const CFailingFileSystemCalls disk(failures);
        const TerrionTest::CStoppingFileSystemCalls stopping(stopAt, 0, unnamed);
        _exit(CAtomicFileWriter::WriteFile(target.wstring(), fresh) == 0 ? 1 : 2);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class AtomicFileWriterTest : public ::testing::Test
{
protected:
    // Kept copies that go to the state folder go to a fresh one.
    AtomicFileWriterTest()
    {
        if (const char* state = std::getenv("XDG_STATE_HOME"))
            m_oldState = state;
        setenv("XDG_STATE_HOME", m_state.Path().c_str(), 1);
    }
    ~AtomicFileWriterTest() override
    {
        if (m_oldState)
            setenv("XDG_STATE_HOME", m_oldState->c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
    }

    /// The files in the state folder: none once every save is done.
    std::vector<std::string> StateNames() const
    {
        const fs::path folder = m_state / "TerrionLink";
        return fs::exists(folder) ? NamesIn(folder) : std::vector<std::string>{};
    }

    /// Saves fresh over target (written in place) in a child process ended
    /// at one call after another until the file is torn with a copy on offer
    /// (fresh shorter than the old content, so that its write leaves a torn
    /// file until the file is cut to its length).
    void TearWithACopy(const fs::path& target, const TBytes& fresh, bool unnamed = true,
                       const CFailingFileSystemCalls::SFailures& failures = {})
    {
        const std::string old = ReadText(target);
        for (int stopAt = 1; OffersFor(target).empty(); ++stopAt)
        {
            WriteText(target, old);
            ASSERT_EQ(SaveEndedAt(stopAt, unnamed, target, fresh, failures), 0) << "never torn";
        }
        ASSERT_NE(ReadText(target), old);
    }

    /// The names in the folder, so that a stray temporary file shows.
    std::vector<std::string> Names() const { return NamesIn(m_dir.Path()); }
    static std::vector<std::string> NamesIn(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TerrionTest::CTempDir m_dir;
    TerrionTest::CTempDir m_state;
    std::optional<std::string> m_oldState;
};

TEST_F(AtomicFileWriterTest, NewFileGetsTheModeEveryNewFileGets)
{
    // what the kernel gives a new file under the current umask
    const fs::path reference = m_dir / "reference";
    close(open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
    const fs::path target = m_dir / "out.csv";

    EXPECT_EQ(CAtomicFileWriter::WriteFile(target.wstring(), kNew), 0);
    EXPECT_EQ(ReadText(target), std::string("new\0\xFF", 5));
    EXPECT_EQ(ModeOf(target), ModeOf(reference));
    EXPECT_EQ(Names(), (std::vector<std::string>{"out.csv", "reference"}));
}

TEST_F(AtomicFileWriterTest, ReplacingKeepsTheTargetsPermissions)
{
    const fs::path target = m_dir / "run.vnr";
    WriteText(target, "old content that is longer");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);

    EXPECT_EQ(CAtomicFileWriter::WriteFile(target.wstring(), kNew), 0);
    EXPECT_EQ(ReadText(target).size(), kNew.size());
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"run.vnr"});
}

TEST_F(AtomicFileWriterTest, LinksAreFollowedAndStayLinks)
{
    fs::create_directory(m_dir / "real");
    const fs::path file = m_dir / "real" / "data.vnr";
    WriteText(file, "old");
    fs::create_symlink("real/data.vnr", m_dir / "hop");
    fs::create_symlink(m_dir / "hop", m_dir / "link.vnr"); // a chain of two, one relative

    CAtomicFileWriter writer((m_dir / "link.vnr").wstring());
    EXPECT_EQ(writer.GetTargetPath(), (m_dir / "real" / "data.vnr").wstring());
    writer.Write(kNew);
    writer.Commit();

    EXPECT_TRUE(fs::is_symlink(m_dir / "link.vnr"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "hop"));
    EXPECT_EQ(ReadText(file).size(), kNew.size());
    EXPECT_EQ(fs::directory_iterator(m_dir / "real")->path().filename(), "data.vnr");
}

TEST_F(AtomicFileWriterTest, EveryFailureLeavesTheTargetAndNoTemporaryFile)
{
    const fs::path target = m_dir / "keep.vnr";
    WriteText(target, "old");

    { // given up before the commit (a writer that failed half-way)
        CAtomicFileWriter writer(target.wstring());
        writer.Write(kNew);
        EXPECT_FALSE(writer.WritesInPlace());
        EXPECT_EQ(ReadText(target), "old");
    }
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.vnr"});

    // the rename fails: a folder stands where the file should go
    fs::create_directory(m_dir / "folder");
    WriteText(m_dir / "folder" / "inside", "x");
    EXPECT_NE(CAtomicFileWriter::WriteFile((m_dir / "folder").wstring(), kNew), 0);
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "keep.vnr"}));

    // no folder to put the temporary file in
    EXPECT_EQ(TerrionTest::OsErrorOf([&] { CAtomicFileWriter((m_dir / "none" / "x.vnr").wstring()); }),
              StreamIO::errFileNotFound);
    EXPECT_EQ(CAtomicFileWriter::WriteFile(L"", kNew), StreamIO::errInvalidName);
}

// A full disk refuses the write or the sync, a read-only one the temporary
// file: the error says which, and the target stays as it was, alone.
TEST_F(AtomicFileWriterTest, AFullOrReadOnlyDiskLeavesTheTargetAlone)
{
    const fs::path target = m_dir / "keep.vnr";
    WriteText(target, "old");

    struct SCase
    {
        CFailingFileSystemCalls::SFailures failures;
        int osError;
        int systemError;
    };
    const SCase cases[] = {
        {{.write = ENOSPC}, StreamIO::errDiskFull, ENOSPC},
        {{.sync = ENOSPC}, StreamIO::errDiskFull, ENOSPC},
        {{.sync = EIO}, StreamIO::errIoDevice, EIO},
        {{.open = EROFS}, StreamIO::errAccessDenied, EROFS},
    };
    for (const SCase& c : cases)
    {
        const CFailingFileSystemCalls failing(c.failures);
        try
        {
            CAtomicFileWriter writer(target.wstring());
            writer.Write(kNew);
            writer.Commit();
            ADD_FAILURE() << "written despite errno " << c.systemError;
        }
        catch (const StreamIO::CFileException& e)
        {
            EXPECT_EQ(e.GetOsError(), c.osError);
            EXPECT_EQ(e.GetSystemError(), c.systemError);
            EXPECT_EQ(e.GetFileName(), target.wstring());
        }
        EXPECT_EQ(ReadText(target), "old") << c.systemError;
        EXPECT_EQ(Names(), std::vector<std::string>{"keep.vnr"}) << c.systemError;
    }
}

// Renaming a new file over the old one is right only where it keeps what the
// old file was; otherwise the new bytes go into the old file. Either way the
// file keeps its other names, owner, group, permissions, ACL and attributes.
// The cases a file system here cannot make (another owner root may not give
// away, FAT's missing modes and attributes, a folder that takes no new file)
// come from the replaceable calls failing as they would there.
TEST_F(AtomicFileWriterTest, SavingKeepsWhatTheFileWas)
{
    struct SCase
    {
        const char* what;
        std::function<bool(const fs::path&)> make; ///< false: cannot be made here
        CFailingFileSystemCalls::SFailures failures;
        bool inPlace;
    };
    const auto mode = [](mode_t m) { return [m](const fs::path& p) { return chmod(p.c_str(), m) == 0; }; };
    const auto attributes = [](const fs::path& p)
    {
        return SetAttribute(p, "user.instrument", "Terrion 2") &&
               SetAttribute(p, "system.posix_acl_access", AclGivingNobodyReadWrite());
    };
    const auto nobodys = [](const fs::path& p)
    { return chown(p.c_str(), kNobody, kNogroup) == 0 && chmod(p.c_str(), 0666) == 0; };
    const std::string caseFolder = (m_dir / "case").string();
    const SCase cases[] = {
        {"one link, the user's own", mode(0640), {}, false},
        {"a second hard link",
         [](const fs::path& p) { return link(p.c_str(), (p.string() + ".2").c_str()) == 0; },
         {},
         true},
        {"an ACL entry and a user attribute", attributes, {}, false},
        {"a file that root may give back to its owner", nobodys, {}, false},
        {"another user's file that cannot be given back", nobodys, {.changeOwner = EPERM}, true},
        {"FAT: no mode (EPERM)", mode(0600), {.changeMode = EPERM}, true},
        {"FAT: no mode (ENOSYS)", mode(0600), {.changeMode = ENOSYS}, true},
        {"FAT: no mode (ENOTSUP)", mode(0600), {.changeMode = ENOTSUP}, true},
        {"FAT: no owner, the mode any new file gets", mode(0644), {.changeOwner = EPERM}, false},
        {"FAT: no attributes", attributes, {.setAttribute = ENOTSUP}, true},
        {"a folder that takes no new file",
         mode(0644),
         {.create = EACCES, .createIn = caseFolder.c_str()},
         true},
    };
    ASSERT_EQ(umask(022), 022) << "the FAT case with the default mode expects umask 022";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path folder = m_dir / "case";
        fs::create_directory(folder);
        const fs::path target = folder / "run.vnr";
        WriteText(target, "old content, longer than the new");
        if (!c.make(target))
        {
            ADD_FAILURE() << "this machine cannot make the case: " << std::strerror(errno);
            fs::remove_all(folder);
            continue;
        }
        const SIdentity before = IdentityOf(target);
        const std::vector<std::string> names = NamesIn(folder);
        {
            const CFailingFileSystemCalls failing(c.failures);
            CAtomicFileWriter writer(target.wstring());
            EXPECT_EQ(writer.WritesInPlace(), c.inPlace);
            writer.Write(kNew);
            writer.Commit();
        }
        const SIdentity after = IdentityOf(target);
        EXPECT_EQ(ReadText(target), std::string("new\0\xFF", 5));
        EXPECT_EQ(after.inode == before.inode, c.inPlace);
        EXPECT_EQ(after.links, before.links);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.owner, before.owner);
        EXPECT_EQ(after.group, before.group);
        EXPECT_EQ(after.attributes, before.attributes);
        EXPECT_EQ(NamesIn(folder), names);
        for (const auto& name : names) // every name shows the new content
            EXPECT_EQ(ReadText(folder / name).size(), kNew.size()) << name;
        EXPECT_EQ(StateNames(), std::vector<std::string>{});
        fs::remove_all(folder);
    }
}

// Writing into a file is tried before any byte changes: a file system that
// takes no read-write open of an existing file (a share through GNOME's
// gvfs) or refuses every cut, even to the file's own length (FAT through
// FUSE), gets a new file renamed over the old one, even where writing into
// it was wanted (a second hard link); where the folder takes no new file
// either, the save fails saying why, with the file as it was and no copy.
TEST_F(AtomicFileWriterTest, WritingIntoAFileIsTriedBeforeTheRoadIsChosen)
{
    struct SCase
    {
        const char* what;
        bool secondLink;
        CFailingFileSystemCalls::SFailures failures;
        int refusal; ///< errno of the failed save, 0 for a save
    };
    const std::string caseFolder = (m_dir / "case").string();
    const CFailingFileSystemCalls::SFailures gvfs = {
        .truncate = EOPNOTSUPP, .link = EOPNOTSUPP, .unnamed = EOPNOTSUPP, .intoExisting = EOPNOTSUPP};
    CFailingFileSystemCalls::SFailures gvfsNoNewFile = gvfs;
    gvfsNoNewFile.create = EACCES;
    gvfsNoNewFile.createIn = caseFolder.c_str();
    const SCase cases[] = {
        {"no cut, a second hard link", true, {.truncate = EPERM}, 0},
        {"no read-write open, one link", false, gvfs, 0},
        {"no read-write open, a second hard link", true, gvfs, 0},
        {"no cut, no new file",
         false,
         {.create = EACCES, .truncate = EPERM, .createIn = caseFolder.c_str()},
         EPERM},
        {"no read-write open, no new file", false, gvfsNoNewFile, EOPNOTSUPP},
    };
    const std::string old = "old content, longer than the new";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path folder = m_dir / "case";
        fs::create_directory(folder);
        const fs::path target = folder / "run.vnr";
        WriteText(target, old);
        if (c.secondLink)
        {
            ASSERT_EQ(link(target.c_str(), (folder / "run 2.vnr").c_str()), 0) << std::strerror(errno);
        }
        const std::vector<std::string> names = NamesIn(folder);
        bool inPlace = true;
        int refusal = 0;
        bool copyNamed = false;
        {
            const CFailingFileSystemCalls failing(c.failures);
            try
            {
                CAtomicFileWriter writer(target.wstring());
                inPlace = writer.WritesInPlace();
                writer.Write(kNew);
                writer.Commit();
            }
            catch (const StreamIO::CFileException& e)
            {
                refusal = e.GetSystemError();
                copyNamed = !e.GetKeptCopy().empty() || e.IsCopyNotKept();
            }
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_FALSE(copyNamed);
        EXPECT_EQ(ReadText(target), c.refusal == 0 ? std::string("new\0\xFF", 5) : old);
        EXPECT_TRUE(c.refusal != 0 || !inPlace);
        if (c.secondLink)
        {
            EXPECT_EQ(ReadText(folder / "run 2.vnr"), old) << "the other name keeps the old file, whole";
        }
        EXPECT_EQ(NamesIn(folder), names);
        EXPECT_EQ(StateNames(), std::vector<std::string>{});
        fs::remove_all(folder);
    }
}

// A chmod that leaves other permission bits than it was asked for shows a
// file system that makes modes up (a share drawing them from DOS flags,
// where the temporary file's dot name adds o+x) or drops one (setgid for a
// group not the user's): nothing tells what a new file renamed over the old
// one would lose of it, so the save writes into the file.
TEST_F(AtomicFileWriterTest, AModeTheNewFileCannotTakeSendsTheSaveInPlace)
{
    struct SCase
    {
        const char* what;
        mode_t mode; ///< the old file's
        CFailingFileSystemCalls::SFailures failures;
    };
    const SCase cases[] = {
        {"modes made up, another bit set", 0640, {.modeAdded = S_IXOTH}},
        {"modes made up, nothing changed", 0600, {.modeNotKept = true}},
        {"setgid dropped", 02640, {.modeDropped = S_ISGID}},
        {"setgid not set where nothing changes", 02644, {.modeNotKept = true}},
    };
    ASSERT_EQ(umask(022), 022) << "a new file's mode 0644 differs from every case's";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path target = m_dir / "run.vnr";
        WriteText(target, "old content, longer than the new");
        ASSERT_EQ(chmod(target.c_str(), c.mode), 0) << std::strerror(errno);
        const ino_t before = IdentityOf(target).inode;
        {
            const CFailingFileSystemCalls failing(c.failures);
            CAtomicFileWriter writer(target.wstring());
            EXPECT_TRUE(writer.WritesInPlace());
            writer.Write(kNew);
            writer.Commit();
        }
        EXPECT_EQ(ReadText(target), std::string("new\0\xFF", 5));
        EXPECT_EQ(IdentityOf(target).inode, before);
        EXPECT_EQ(ModeOf(target), c.mode);
        EXPECT_EQ(Names(), std::vector<std::string>{"run.vnr"});
        fs::remove(target);
    }
}

// As an ordinary user in a folder that user may write: another user's file
// that user may not write is refused and stays as it was; one that user may
// write is written and keeps its owner; a writable file in a folder that
// takes no new file (0555, or sticky) is written. Where the test does not run
// as root it cannot become another user; the replaceable calls above make
// those cases then.
TEST_F(AtomicFileWriterTest, AnotherUsersFileIsWrittenOnlyWhereThatUserMayWriteIt)
{
    if (getuid() != 0)
        GTEST_SKIP() << "not root: no other user to become here";
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 0755), 0);
    // nobody's own state folder, for the copy a closed folder cannot take
    ASSERT_EQ(chmod(m_state.Path().c_str(), 0755), 0);
    const fs::path nobodysState = m_state / "nobody";
    fs::create_directory(nobodysState);
    ASSERT_EQ(chown(nobodysState.c_str(), kNobody, kNogroup), 0);
    struct SCase
    {
        const char* folder;
        mode_t folderMode;
        mode_t fileMode;
        int osError; ///< 0: written
    };
    // A file that user may write but not read cannot be kept while it is
    // written, so it is not written.
    const SCase cases[] = {
        {"shared", 0777, 0644, StreamIO::errAccessDenied},
        {"shared", 0777, 0622, StreamIO::errAccessDenied},
        {"shared", 0777, 0666, 0},
        {"closed", 0555, 0666, 0},
        {"sticky", 01777, 0666, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.fileMode));
        const fs::path folder = m_dir / c.folder;
        fs::create_directory(folder);
        const fs::path target = folder / "root.vnr";
        WriteText(target, "root's project");
        ASSERT_EQ(chmod(target.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const SIdentity before = IdentityOf(target);
        const int result = AsNobody(
            [&]
            {
                setenv("XDG_STATE_HOME", nobodysState.c_str(), 1);
                return CAtomicFileWriter::WriteFile(target.wstring(), kNew);
            });
        ASSERT_NE(result, -1) << "could not become nobody";
        EXPECT_EQ(result, c.osError);
        EXPECT_EQ(ReadText(target), c.osError != 0 ? "root's project" : std::string("new\0\xFF", 5));
        const SIdentity after = IdentityOf(target);
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(after.owner, 0u);
        EXPECT_EQ(after.group, 0u);
        EXPECT_EQ(after.mode, c.fileMode);
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"root.vnr"});
        EXPECT_TRUE(!fs::exists(nobodysState / "TerrionLink") || fs::is_empty(nobodysState / "TerrionLink"));
        fs::remove_all(folder);
    }

    // The user's own file, new and then replaced, as that user names an
    // unnamed file (without the capability root has).
    const fs::path folder = m_dir / "own";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const fs::path own = folder / "own.vnr";
    EXPECT_EQ(AsNobody(
                  [&]
                  {
                      const int created = CAtomicFileWriter::WriteFile(own.wstring(), TBytes{'o', 'l', 'd'});
                      return created != 0 ? created : CAtomicFileWriter::WriteFile(own.wstring(), kNew);
                  }),
              0);
    EXPECT_EQ(ReadText(own), std::string("new\0\xFF", 5));
    EXPECT_EQ(IdentityOf(own).owner, kNobody);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"own.vnr"});
}

// A save cut off while it writes into a colleague's project in a shared
// sticky folder keeps the old bytes beside it where the colleague, who owns
// the project, may read them. Only the copy's maker may remove it there:
// once the colleague has put it back, or saved, it is offered no more, and
// its maker's next save removes it.
TEST_F(AtomicFileWriterTest, AColleaguesProjectKeptInTheSharedFolderIsTheirsToPutBack)
{
    if (getuid() != 0)
        GTEST_SKIP() << "not root: no other users to become here";
    constexpr uid_t kColleague = 4242;
    constexpr gid_t kTeam = 4343;
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(m_state.Path().c_str(), 0755), 0);
    std::map<uid_t, fs::path> states;
    for (const uid_t user : {kNobody, kColleague})
    {
        states[user] = m_state / std::to_string(user);
        fs::create_directory(states[user]);
        ASSERT_EQ(chown(states[user].c_str(), user, static_cast<gid_t>(-1)), 0);
    }
    const auto as = [&](uid_t user, const std::function<bool()>& action)
    {
        return AsUser(user, user == kNobody ? kNogroup : kColleague, {kTeam},
                      [&]
                      {
                          setenv("XDG_STATE_HOME", states[user].c_str(), 1);
                          return action() ? 0 : 1;
                      });
    };
    const fs::path folder = m_dir / "shared";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    const fs::path target = folder / "shared.vnr";
    const std::string old(70000, 'o');
    const TBytes fresh(50000, 'n');
    const auto copies = [&] { return Offered(target); };
    // nobody, in the team, saves and is ended once the old bytes are kept.
    const auto interruptedSave = [&]
    {
        WriteText(target, old);
        ASSERT_EQ(chown(target.c_str(), kColleague, kTeam), 0);
        ASSERT_EQ(chmod(target.c_str(), 0660), 0);
        for (int stopAt = 1; copies().empty(); ++stopAt)
        {
            ASSERT_LT(stopAt, 100) << "no copy was kept";
            ASSERT_EQ(as(kNobody,
                         [&]
                         {
                             const TerrionTest::CStoppingFileSystemCalls stopping(stopAt, 0);
                             CAtomicFileWriter::WriteFile(target.wstring(), fresh);
                             return false;
                         }),
                      0)
                << "the save was not ended";
        }
        ASSERT_EQ(OffersFor(target).size(), 1u);
        EXPECT_TRUE(Kept(OffersFor(target).front()) == old);
    };

    interruptedSave();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(as(kColleague,
                 [&] { return copies().size() == 1 && PutBackNewest(target) == 0 && copies().empty(); }),
              0)
        << "the colleague could not put the project back, or was offered it again";
    EXPECT_TRUE(ReadText(target) == old);

    interruptedSave();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(as(kColleague, [&]
                 { return CAtomicFileWriter::WriteFile(target.wstring(), fresh) == 0 && copies().empty(); }),
              0)
        << "the colleague's save left the project from before it on offer";

    EXPECT_EQ(as(kNobody, [&] { return CAtomicFileWriter::WriteFile(target.wstring(), fresh) == 0; }), 0);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"shared.vnr"});
    const SIdentity after = IdentityOf(target);
    EXPECT_EQ(after.owner, kColleague);
    EXPECT_EQ(after.group, kTeam);
    EXPECT_EQ(after.mode, 0660u);
}

// Names of up to 255 bytes (the most a name may have) save new and over an
// old file, where a temporary name made of the whole name would not fit.
TEST_F(AtomicFileWriterTest, LongestNamesSave)
{
    std::vector<std::string> names;
    for (std::size_t length = 249; length <= 255; ++length)
        names.push_back(std::string(length - 4, 'p') + ".vnr");
    std::string umlauts = "a"; // 255 bytes of which the last 254 are two-byte characters
    while (umlauts.size() < 255)
        umlauts += "\xC3\xBC";
    names.push_back(umlauts);
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name.size());
        const fs::path target = m_dir / name;
        for (const char* round : {"new", "replaced"})
        {
            EXPECT_EQ(CAtomicFileWriter::WriteFile(StreamIO::CTextCodec::FromFileName(target.string()), kNew),
                      0)
                << round;
            EXPECT_EQ(ReadText(target).size(), kNew.size()) << round;
            EXPECT_EQ(Names(), std::vector<std::string>{name}) << round;
        }
        fs::remove(target);
    }
}

// A name that is no file is refused before anything is written, and says
// what it is; it stays what it was.
TEST_F(AtomicFileWriterTest, WhatIsNoRegularFileIsRefused)
{
    TerrionTest::MakeNamedPipe(m_dir / "pipe.vnr");
    TerrionTest::MakeSocketFile(m_dir / "socket.vnr");
    fs::create_directory(m_dir / "folder.vnr");
    fs::create_symlink("/dev/null", m_dir / "null.vnr");
    struct SCase
    {
        const char* name;
        mode_t type;
        int systemError;
    };
    const SCase cases[] = {
        {"pipe.vnr", S_IFIFO, EACCES},
        {"socket.vnr", S_IFSOCK, EACCES},
        {"folder.vnr", S_IFDIR, EISDIR},
        {"null.vnr", S_IFCHR, EACCES},
    };
    const std::vector<std::string> names = Names();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        mode_t found = 0;
        try
        {
            CAtomicFileWriter writer((m_dir / c.name).wstring(), &found);
            ADD_FAILURE() << "taken for a file";
        }
        catch (const StreamIO::CFileException& e)
        {
            EXPECT_EQ(e.GetOsError(), StreamIO::errAccessDenied);
            EXPECT_EQ(e.GetSystemError(), c.systemError);
        }
        EXPECT_EQ(found, c.type);
        struct stat info;
        ASSERT_EQ(stat((m_dir / c.name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        EXPECT_EQ(Names(), names);
    }
}

// Whichever call fails, the target is the old file or, where the failed call
// did not matter (the folder's sync), the new one; no temporary file stays.
// The same for a file written in place (a second hard link), where the old
// bytes are written back.
TEST_F(AtomicFileWriterTest, AFailureAtAnyCallLeavesTheOldFileOrTheNew)
{
    const std::string old(3000, 'o');
    const TBytes fresh(5000, 'n');
    for (const bool hardLink : {false, true})
        for (const bool unnamed : {true, false})
        {
            SCOPED_TRACE(std::string(hardLink ? "in place" : "renamed") + (unnamed ? " unnamed" : " named"));
            const fs::path target = m_dir / "keep.vnr";
            WriteText(target, old);
            if (hardLink)
            {
                ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
            }
            const std::vector<std::string> names = Names();
            for (int stopAt = 1;; ++stopAt)
            {
                SCOPED_TRACE(stopAt);
                int result = 0;
                int calls = 0;
                {
                    const TerrionTest::CStoppingFileSystemCalls stopping(stopAt, EIO, unnamed);
                    result = CAtomicFileWriter::WriteFile(target.wstring(), fresh);
                    calls = stopping.Calls();
                }
                const std::string now = ReadText(target);
                EXPECT_EQ(now, result != 0 ? old : std::string(fresh.begin(), fresh.end()));
                EXPECT_EQ(Names(), names);
                if (result == 0)
                    WriteText(target, old);
                if (calls < stopAt)
                    break; // no call failed: every step has had its turn
            }
            fs::remove(target);
            fs::remove(m_dir / "other.vnr");
        }
}

// A process that ends at any call of a save (killed, the power gone) leaves
// the old file or the new one, and the next save leaves no temporary file
// beside it, whether the file system gave an unnamed file or not.
TEST_F(AtomicFileWriterTest, AWriterEndedAtAnyCallLeavesNoTemporaryFileAfterTheNextSave)
{
    const std::string old(3000, 'o');
    const TBytes fresh(5000, 'n');
    const fs::path target = m_dir / "keep.vnr";
    for (const bool unnamed : {true, false})
    {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        for (int stopAt = 1;; ++stopAt)
        {
            SCOPED_TRACE(stopAt);
            WriteText(target, old);
            const int status = SaveEndedAt(stopAt, unnamed, target, fresh);
            ASSERT_GE(status, 0);
            const std::string now = ReadText(target);
            EXPECT_TRUE(now == old || now == std::string(fresh.begin(), fresh.end())) << now.size();
            TerrionTest::CCrashLeftovers::Age(m_dir.Path());
            {
                const TerrionTest::CStoppingFileSystemCalls notStopping(0, 0, unnamed);
                EXPECT_EQ(CAtomicFileWriter::WriteFile(target.wstring(), kNew), 0);
            }
            EXPECT_EQ(Names(), std::vector<std::string>{"keep.vnr"});
            if (status != 0)
            {
                EXPECT_EQ(status, 1) << "the save failed on its own";
                break; // the save ran to its end: no call is left to stop at
            }
        }
    }
}

// The next save removes only temporary files of its own target that no
// running writer holds, and nothing that only looks like one.
TEST_F(AtomicFileWriterTest, TheNextSaveRemovesOnlyTemporaryFilesNobodyHolds)
{
    const fs::path target = m_dir / "keep.vnr";
    WriteText(target, "old");
    const std::vector<std::string> others = {"keep.vnr.backup", ".keep.vnr.abc.tlsave",
                                             ".keep.vnr.abcdef.tlsave~", ".other.vnr.abcdef.tlsave",
                                             "keep.vnr.abcdef.tlsave"};
    for (const std::string& name : others)
        WriteText(m_dir / name, "the user's");
    const fs::path held = m_dir / ".keep.vnr.HELD01.tlsave";
    const fs::path stale = m_dir / ".keep.vnr.gone02.tlsave";
    WriteText(held, "being written");
    WriteText(stale, "left by a crash");
    TerrionTest::CCrashLeftovers::Age(m_dir.Path());
    // A running save on another mount of a share holds no lock this mount
    // sees: the file it has just written stays.
    const fs::path fresh = m_dir / ".keep.vnr.fresh3.tlsave";
    WriteText(fresh, "being written elsewhere");
    const int holder = open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    EXPECT_EQ(CAtomicFileWriter::WriteFile(target.wstring(), kNew), 0);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(ReadText(held), "being written");
    EXPECT_EQ(ReadText(fresh), "being written elsewhere");
    close(holder);
    TerrionTest::CCrashLeftovers::Age(m_dir.Path());
    EXPECT_EQ(CAtomicFileWriter::WriteFile(target.wstring(), kNew), 0);
    EXPECT_FALSE(fs::exists(held));
    EXPECT_FALSE(fs::exists(fresh));
    for (const std::string& name : others)
        EXPECT_EQ(ReadText(m_dir / name), "the user's") << name;
}

// Written in place, a full disk refuses the reservation and a failing disk
// the write or the sync: the old bytes stay or are written back.
TEST_F(AtomicFileWriterTest, AFailedWriteInPlaceLeavesTheOldBytes)
{
    const fs::path target = m_dir / "keep.vnr";
    const std::string old(10000, 'o');
    WriteText(target, old);
    ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
    const TBytes fresh(20000, 'n');
    struct SCase
    {
        CFailingFileSystemCalls::SFailures failures;
        int osError;
    };
    const SCase cases[] = {
        {{.reserve = ENOSPC}, StreamIO::errDiskFull},
        {{.reserve = EDQUOT}, StreamIO::errDiskFull},
        {{.sync = EIO}, StreamIO::errIoDevice},
    };
    for (const SCase& c : cases)
    {
        int error = 0;
        {
            const CFailingFileSystemCalls failing(c.failures);
            error = CAtomicFileWriter::WriteFile(target.wstring(), fresh);
        }
        EXPECT_EQ(error, c.osError);
        EXPECT_EQ(ReadText(target), old);
        EXPECT_EQ(IdentityOf(target).links, 2u);
        EXPECT_EQ(Names(), (std::vector<std::string>{"keep.vnr", "other.vnr"}));
    }
}

// A writer ended at any call while it writes into the file (a second hard
// link; a folder that takes no new file, whose copy goes to the state
// folder), its removals included, leaves the file old, or new, or torn with
// its old bytes whole under a kept copy's name, also where the new content
// keeps the old one's layout. Only the torn file has a copy on offer: beside an old or a new file a copy is
// stale, and the look that finds it removes it. The next save removes every copy and every temporary file.
TEST_F(AtomicFileWriterTest, AWriterEndedWhileWritingInPlaceLeavesTheOldBytesUnderAName)
{
    std::string old(70000, 'o'); // more than one block of the copy
    for (std::size_t i = 0; i < old.size(); i += 1000)
        old[i] = static_cast<char>(i / 1000);
    // The same layout with other values (a torn file that still reads as a
    // project), a smaller and a bigger file.
    std::string edited = old;
    for (std::size_t i = 500; i < edited.size(); i += 3000)
        edited[i] = 'e';
    const TBytes layouts[] = {TBytes(edited.begin(), edited.end()), TBytes(50000, 'n'), TBytes(150000, 'g')};
    const std::string caseFolder = (m_dir / "case").string();
    struct SCase
    {
        const char* what;
        bool hardLink;
        CFailingFileSystemCalls::SFailures failures;
    };
    const SCase cases[] = {
        {"a second hard link", true, {}},
        {"a folder that takes no new file", false, {.create = EACCES, .createIn = caseFolder.c_str()}},
    };
    for (const SCase& c : cases)
        for (const TBytes& fresh : layouts)
            for (const bool unnamed : {true, false})
            {
                SCOPED_TRACE(std::string(c.what) + (unnamed ? ", unnamed files" : ", no unnamed files") +
                             ", " + std::to_string(fresh.size()) + " new bytes");
                const fs::path folder = caseFolder;
                fs::create_directory(folder);
                const fs::path target = folder / "keep.vnr";
                WriteText(target, old);
                if (c.hardLink)
                {
                    ASSERT_EQ(link(target.c_str(), (folder / "other.vnr").c_str()), 0);
                }
                const std::vector<std::string> names = NamesIn(folder);
                int torn = 0;
                for (int stopAt = 1;; ++stopAt)
                {
                    SCOPED_TRACE(stopAt);
                    const int status = SaveEndedAt(stopAt, unnamed, target, fresh, c.failures);
                    ASSERT_GE(status, 0);
                    const std::string now = ReadText(target);
                    const std::vector<StreamIO::CKeptCopy> copies = OffersFor(target);
                    const bool isOld = now == old;
                    const bool isNew = now == std::string(fresh.begin(), fresh.end());
                    torn += isOld || isNew ? 0 : 1;
                    EXPECT_EQ(copies.size(), isOld || isNew ? 0u : 1u)
                        << "torn with nothing kept, or whole with a copy on offer";
                    for (const StreamIO::CKeptCopy& copy : copies)
                        EXPECT_TRUE(Kept(copy) == old) << "a kept copy that is not the old file";
                    for (const fs::path& place : {folder, m_state / "TerrionLink"})
                    {
                        if (!(isOld || isNew) || !fs::exists(place))
                            continue;
                        for (const std::string& name : NamesIn(place))
                            EXPECT_FALSE(name.ends_with(".tlkeep")) << "a stale copy left: " << name;
                    }
                    TerrionTest::CCrashLeftovers::Age(folder);
                    TerrionTest::CCrashLeftovers::Age(m_state / "TerrionLink");
                    {
                        const CFailingFileSystemCalls disk(c.failures);
                        const TerrionTest::CStoppingFileSystemCalls notStopping(0, 0, unnamed);
                        EXPECT_EQ(CAtomicFileWriter::WriteFile(target.wstring(), fresh), 0);
                    }
                    EXPECT_EQ(ReadText(target), std::string(fresh.begin(), fresh.end()));
                    EXPECT_EQ(NamesIn(folder), names);
                    EXPECT_EQ(StateNames(), std::vector<std::string>{});
                    WriteText(target, old);
                    if (status != 0)
                    {
                        EXPECT_EQ(status, 1) << "the save failed on its own";
                        break;
                    }
                }
                // (without unnamed files and a folder for a new one, the new
                // content waits in memory and goes in one write: only a
                // smaller file is torn, until it is cut to its length)
                if (unnamed || c.hardLink || fresh.size() < old.size())
                {
                    EXPECT_GT(torn, 0) << "no stop fell inside the write";
                }
                fs::remove_all(folder);
            }
}

// A write into the file that fails puts the old bytes back and removes the
// copy; where the old bytes cannot go back either (the disk is gone), the
// copy stays and the error names it. Where no copy can be made, nothing is
// written and the error gives the cause.
TEST_F(AtomicFileWriterTest, AFailedWriteInPlacePutsTheOldBytesBackOrNamesTheirCopy)
{
    const fs::path target = m_dir / "keep.vnr";
    const std::string old(10000, 'o');
    const TBytes fresh(20000, 'n');
    WriteText(target, old);
    ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
    const std::vector<std::string> names = Names();
    int keptAndNamed = 0;
    for (const bool staysBroken : {false, true})
        for (int stopAt = 1;; ++stopAt)
        {
            SCOPED_TRACE(std::to_string(stopAt) + (staysBroken ? " and after" : " alone"));
            std::wstring named;
            int calls = 0;
            int osError = 0;
            bool inPlace = true;
            {
                const TerrionTest::CStoppingFileSystemCalls stopping(stopAt, EIO, true, staysBroken);
                try
                {
                    CAtomicFileWriter writer(target.wstring());
                    inPlace = writer.WritesInPlace();
                    writer.Write(fresh);
                    writer.Commit();
                }
                catch (const StreamIO::CFileException& e)
                {
                    named = e.GetKeptCopy();
                    osError = e.GetOsError();
                }
                calls = stopping.Calls();
            }
            if (!inPlace)
            {
                // The cut tried before any byte changed was refused: a new
                // file renamed over the old one, or nothing at all.
                EXPECT_EQ(named, L"");
                EXPECT_TRUE(ReadText(target) ==
                            (osError != 0 ? old : std::string(fresh.begin(), fresh.end())));
                fs::remove(target);
                ASSERT_EQ(link((m_dir / "other.vnr").c_str(), target.c_str()), 0);
                continue;
            }
            const std::vector<StreamIO::CKeptCopy> offers = OffersFor(target);
            std::vector<std::wstring> copies;
            for (const StreamIO::CKeptCopy& copy : offers)
                copies.push_back(copy.GetPath());
            if (!named.empty())
            {
                ++keptAndNamed;
                EXPECT_TRUE(staysBroken);
                EXPECT_EQ(osError, StreamIO::errIoDevice);
                // The copy named stays on offer, unless the file holds its
                // old bytes or all the new ones: then it is stale and goes.
                if (const std::string now = ReadText(target);
                    now == old || now == std::string(fresh.begin(), fresh.end()))
                    EXPECT_EQ(copies, std::vector<std::wstring>{});
                else
                {
                    EXPECT_EQ(copies, std::vector<std::wstring>{named});
                    for (const StreamIO::CKeptCopy& copy : offers)
                        EXPECT_TRUE(Kept(copy) == old);
                    fs::remove(fs::path(StreamIO::CTextCodec::ToFileName(named)));
                }
                WriteText(target, old);
            }
            else
            {
                EXPECT_EQ(copies, std::vector<std::wstring>{});
                EXPECT_TRUE(ReadText(target) ==
                            (osError != 0 ? old : std::string(fresh.begin(), fresh.end())));
                if (osError == 0)
                    WriteText(target, old);
            }
            EXPECT_EQ(Names(), names);
            if (calls < stopAt)
                break;
        }
    EXPECT_GT(keptAndNamed, 0);

    // no copy possible: neither the folder nor the state folder takes one
    {
        const TerrionTest::CFailingFileSystemCalls failing({.create = EACCES});
        try
        {
            CAtomicFileWriter writer(target.wstring());
            writer.Write(fresh);
            writer.Commit();
            ADD_FAILURE() << "written without a copy";
        }
        catch (const StreamIO::CFileException& e)
        {
            EXPECT_EQ(e.GetOsError(), StreamIO::errAccessDenied);
            EXPECT_EQ(e.GetSystemError(), EACCES);
            EXPECT_EQ(e.GetKeptCopy(), L"");
            EXPECT_TRUE(e.IsCopyNotKept());
            EXPECT_EQ(e.GetCopyPlace(), (m_state / "TerrionLink").wstring())
                << "the place the copy was to go";
        }
    }
    EXPECT_EQ(ReadText(target), old);
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(StateNames(), std::vector<std::string>{});
}

// A share with Windows semantics (samba through smbnetfs) refuses to rename
// or remove a file that is open, and for a moment after it is closed; it
// has no unnamed files, no fallocate (EBADF where glibc emulates it), no
// attributes and no modes of its own (a chmod does nothing, so a save over
// a file writes into it), and an attribute listing answers EIO after
// seconds. Saving a new file, a bigger and a smaller one over an old file,
// with a second link or not, works and leaves nothing, not even a
// temporary file a crash left; the attributes are never listed.
TEST_F(AtomicFileWriterTest, AShareThatRefusesToRemoveOpenFilesSavesAndLeavesNothing)
{
    const CFailingFileSystemCalls::SFailures share = {.setAttribute = EOPNOTSUPP,
                                                      .reserve = EBADF,
                                                      .listAttributes = EIO,
                                                      .getAttribute = EOPNOTSUPP,
                                                      .unnamed = EOPNOTSUPP,
                                                      .busyWhileOpen = true,
                                                      .busyAfterClose = 2,
                                                      .modeNotKept = true};
    const std::string old(3000, 'o');
    struct SCase
    {
        const char* what;
        bool exists;
        bool hardLink;
        std::size_t size;
    };
    const SCase cases[] = {
        {"save as a new name", false, false, 2000},
        {"a bigger file over the old", true, false, 5000},
        {"a smaller file over the old", true, false, 1000},
        {"a bigger file over one with a second link", true, true, 5000},
        {"a smaller file over one with a second link", true, true, 1000},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path folder = m_dir / "share";
        fs::create_directory(folder);
        const fs::path target = folder / "run.vnr";
        if (c.exists)
        {
            WriteText(target, old);
            ASSERT_EQ(chmod(target.c_str(), 0600), 0); // not the mode the share gives a new file
            WriteText(folder / ".run.vnr.crash1.tlsave", "left by a crash");
            TerrionTest::CCrashLeftovers::Age(folder);
        }
        if (c.hardLink)
        {
            ASSERT_EQ(link(target.c_str(), (folder / "other.vnr").c_str()), 0);
        }
        const TBytes fresh(c.size, 'n');
        int listings = 0;
        int refusals = 0;
        {
            const CFailingFileSystemCalls failing(share);
            CAtomicFileWriter writer(target.wstring());
            EXPECT_EQ(writer.WritesInPlace(), c.exists);
            writer.Write(fresh);
            writer.Commit();
            listings = failing.AttributeListings();
            refusals = failing.BusyRefusals();
        }
        EXPECT_EQ(ReadText(target), std::string(fresh.begin(), fresh.end()));
        const std::vector<std::string> expected = c.hardLink
                                                      ? std::vector<std::string>{"other.vnr", "run.vnr"}
                                                      : std::vector<std::string>{"run.vnr"};
        EXPECT_EQ(NamesIn(folder), expected);
        EXPECT_EQ(StateNames(), std::vector<std::string>{});
        EXPECT_EQ(listings, 0);
        EXPECT_GT(refusals, 0) << "the share refused nothing: the case tests nothing";
        fs::remove_all(folder);
    }
}

// Putting a kept copy back makes the file hold the exact bytes it held
// before the torn save, through its other link too, and removes the copy.
TEST_F(AtomicFileWriterTest, PuttingACopyBackRestoresItsExactBytesAndRemovesTheCopy)
{
    const fs::path target = m_dir / "keep.vnr";
    std::string old;
    for (int i = 0; i < 100000; ++i)
        old.push_back(static_cast<char>(i * 7 % 256));
    WriteText(target, old);
    ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
    TearWithACopy(target, TBytes(150000, 'n'));
    ASSERT_FALSE(HasFatalFailure());

    bool changed = false;
    EXPECT_EQ(PutBackNewest(target, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(ReadText(target) == old);
    EXPECT_TRUE(ReadText(m_dir / "other.vnr") == old);
    EXPECT_EQ(Offered(target), std::vector<std::wstring>{});
    TerrionTest::CCrashLeftovers::Age(m_dir.Path());
    EXPECT_EQ(CAtomicFileWriter::WriteFile((m_dir / "x.vnr").wstring(), kNew), 0); // sweeps the folder
    EXPECT_EQ(Names(), (std::vector<std::string>{"keep.vnr", "other.vnr", "x.vnr"}));
    EXPECT_EQ(StateNames(), std::vector<std::string>{});
}

// A FAT folder reports a name limit of 1530 bytes and keeps 255: a new
// 250-character name, ASCII or with multi-byte characters, saves, and so
// does a save over it, renamed or (a mode FAT cannot keep) in place, with
// no temporary name or copy name longer than 255 bytes.
TEST_F(AtomicFileWriterTest, LongNamesSaveWhereTheFolderReportsMoreThanItKeeps)
{
    const std::string ascii = std::string(246, 'p') + ".vnr";
    std::string umlauts;
    for (int i = 0; i < 5; ++i)
        umlauts += "\xC3\xBC"; // five two-byte characters
    umlauts += std::string(241, 'p') + ".vnr";
    const std::string euros = "\xE2\x82\xAC\xE2\x82\xAC" + std::string(244, 'p') + ".vnr";
    for (const std::string& name : {ascii, umlauts, euros})
    {
        SCOPED_TRACE(name.size());
        ASSERT_EQ(StreamIO::CTextCodec::FromFileName(name).size(), 250u);
        const fs::path target = m_dir / name;
        const std::wstring path = StreamIO::CTextCodec::FromFileName(target.string());
        const CFailingFileSystemCalls::SFailures fat = {
            .unnamed = EOPNOTSUPP, .nameMax = 1530, .nameLimit = 255};
        CFailingFileSystemCalls::SFailures noMode = fat;
        noMode.changeMode = EPERM;
        for (const auto& [round, failures, inPlace] :
             {std::tuple{"new", fat, false}, std::tuple{"renamed", fat, false},
              std::tuple{"in place", noMode, true}})
        {
            if (inPlace)
            {
                ASSERT_EQ(chmod(target.c_str(), 0600), 0) << "a mode FAT cannot give a new file";
            }
            const CFailingFileSystemCalls failing(failures);
            try
            {
                CAtomicFileWriter writer(path);
                EXPECT_EQ(writer.WritesInPlace(), inPlace) << round;
                writer.Write(kNew);
                writer.Commit();
            }
            catch (const StreamIO::CFileException& e)
            {
                ADD_FAILURE() << round << ": " << e.what();
            }
            EXPECT_EQ(ReadText(target).size(), kNew.size()) << round;
            EXPECT_EQ(Names(), std::vector<std::string>{name}) << round;
        }
        fs::remove(target);
    }
}

// Two names that share their first 240 bytes share the pattern of their
// copies' names (cut to fit 255 bytes), never their copies: each file is
// offered only its own, and a save of one leaves the other's.
TEST_F(AtomicFileWriterTest, TwoNamesThatShareTheirFirst240BytesKeepTheirCopiesApart)
{
    const std::string stem(240, 'p');
    const fs::path a = m_dir / (stem + "-a.vnr");
    const fs::path b = m_dir / (stem + "-b.vnr");
    const std::string oldA(5000, 'a');
    WriteText(a, oldA);
    WriteText(b, "b's project");
    ASSERT_EQ(link(a.c_str(), (m_dir / "a2.vnr").c_str()), 0);
    ASSERT_EQ(link(b.c_str(), (m_dir / "b2.vnr").c_str()), 0);
    TearWithACopy(a, TBytes(3000, 'n'));
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(Offered(b), std::vector<std::wstring>{});
    const std::string oldB(20000, 'b');
    EXPECT_EQ(CAtomicFileWriter::WriteFile(b.wstring(), TBytes(oldB.begin(), oldB.end())), 0);
    ASSERT_EQ(OffersFor(a).size(), 1u) << "b's save took a's copy";
    TearWithACopy(b, TBytes(8000, 'm'));
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<StreamIO::CKeptCopy> offersA = OffersFor(a);
    const std::vector<StreamIO::CKeptCopy> offersB = OffersFor(b);
    ASSERT_EQ(offersA.size(), 1u);
    ASSERT_EQ(offersB.size(), 1u);
    EXPECT_TRUE(Kept(offersA[0]) == oldA);
    EXPECT_TRUE(Kept(offersB[0]) == oldB);
}

// A put-back ended at any call, its removal of the copy included, leaves
// the file holding the bytes from before the torn save with no copy on
// offer, or torn with the same copy on offer, whose bytes are still those:
// it never keeps a copy of the torn file, which would be offered first.
TEST_F(AtomicFileWriterTest, APutBackEndedAtAnyCallLeavesTheSameCopyOnOffer)
{
    const fs::path target = m_dir / "keep.vnr";
    std::string old(70000, 'o');
    for (std::size_t i = 0; i < old.size(); i += 1000)
        old[i] = static_cast<char>(i / 1000);
    WriteText(target, old);
    ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
    int tornAfter = 0;
    for (int stopAt = 1;; ++stopAt)
    {
        SCOPED_TRACE(stopAt);
        if (Offered(target).empty())
        {
            WriteText(target, old);
            TearWithACopy(target, TBytes(50000, 'n'));
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::vector<std::wstring> before = Offered(target);
        ASSERT_EQ(before.size(), 1u);
        const pid_t child = fork();
        if (child == 0)
        {
            const TerrionTest::CStoppingFileSystemCalls stopping(stopAt, 0);
            _exit(PutBackNewest(target) == 0 ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const std::vector<StreamIO::CKeptCopy> after = OffersFor(target);
        if (ReadText(target) == old)
            EXPECT_TRUE(after.empty());
        else
        {
            ++tornAfter;
            ASSERT_EQ(after.size(), 1u) << "torn, and the copy gone";
            EXPECT_EQ(after[0].GetPath(), before[0]);
            EXPECT_TRUE(Kept(after[0]) == old);
        }
        std::vector<std::string> copies;
        for (const std::string& name : Names())
            if (name.ends_with(".tlkeep"))
                copies.push_back(name);
        EXPECT_LE(copies.size(), 1u) << "a copy of the torn file was kept";
        if (WEXITSTATUS(status) != 0)
        {
            EXPECT_EQ(WEXITSTATUS(status), 1) << "the put-back failed on its own";
            break;
        }
    }
    EXPECT_GT(tornAfter, 0) << "no stop fell inside the put-back";
    EXPECT_TRUE(ReadText(target) == old);
    EXPECT_TRUE(ReadText(m_dir / "other.vnr") == old);
}

// The put-back writes only into the file it was offered for, as it was
// found: not through a link put in its place, not into a file whose size
// changed since, not into another file moved to the name, and it never
// makes a deleted file again. Such files are offered nothing either.
TEST_F(AtomicFileWriterTest, APutBackWritesOnlyIntoTheFileAsItWasFound)
{
    const fs::path target = m_dir / "keep.vnr";
    const fs::path victim = m_dir / "victim.vnr";
    struct SCase
    {
        const char* what;
        std::function<void()> change;
        int error;
        bool stillOffered;
    };
    const SCase cases[] = {
        {"a link put in its place",
         [&]
         {
             fs::remove(target);
             fs::create_symlink(victim, target);
         },
         ELOOP, false},
        // (a file grown by bytes no save wrote is no tear either)
        {"its size changed", [&] { std::ofstream(target, std::ios::app) << "more"; }, ESTALE, false},
        {"another file moved to the name",
         [&]
         {
             WriteText(m_dir / "moved.vnr", "torn as well, but another file");
             fs::rename(m_dir / "moved.vnr", target);
         },
         ESTALE, false},
        {"deleted", [&] { fs::remove(target); }, ENOENT, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteText(target, std::string(30000, 'o'));
        ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
        WriteText(victim, "the victim's own");
        TearWithACopy(target, TBytes(20000, 'n'));
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<StreamIO::CKeptCopy> offers = OffersFor(target);
        ASSERT_EQ(offers.size(), 1u);
        std::vector<std::uint8_t> content;
        ASSERT_EQ(offers[0].ReadContent(content), 0);
        c.change();
        bool changed = true;
        EXPECT_EQ(offers[0].PutBack(content, changed), c.error);
        EXPECT_FALSE(changed);
        EXPECT_EQ(ReadText(victim), "the victim's own");
        EXPECT_TRUE(fs::exists(offers[0].Path())) << "the way back went";
        EXPECT_EQ(fs::exists(target) || fs::is_symlink(target), std::string(c.what) != "deleted");
        EXPECT_EQ(OffersFor(target).size(), c.stillOffered ? 1u : 0u);
        for (const auto& entry : fs::directory_iterator(m_dir.Path()))
            fs::remove(entry.path());
    }
}

// Root's project torn by a save: a user who may only read it is offered
// nothing (putting it back would fail), and nobody may plant a copy that
// root would be offered beside a file nobody may not write.
TEST_F(AtomicFileWriterTest, ACopyIsOfferedOnlyWhereItsMakerAndTheUserMayWriteTheFile)
{
    if (getuid() != 0)
        GTEST_SKIP() << "not root: no other user to become here";
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 01777), 0);
    ASSERT_EQ(chmod(m_state.Path().c_str(), 0777), 0);
    const fs::path target = m_dir / "root.vnr";
    const std::string old(20000, 'o');
    WriteText(target, old);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
    TearWithACopy(target, TBytes(10000, 'n'));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(AsNobody([&] { return Offered(target).empty() ? 0 : 1; }), 0) << "offered to a reader";
    ASSERT_EQ(Offered(target).size(), 1u);
    fs::remove(Offered(target)[0]);

    // nobody's copy of what nobody would like root's file to hold
    const std::string planted(20000, 'x');
    ASSERT_EQ(AsNobody(
                  [&]
                  {
                      StreamIO::CKeptCopyRecord record;
                      record.keptSize = planted.size();
                      record.keptCrc = StreamIO::CKeptCopyRecord::ExtendCrc(
                          0, reinterpret_cast<const std::uint8_t*>(planted.data()), planted.size());
                      record.inode = IdentityOf(target).inode;
                      record.maker = kNobody;
                      record.name = "root.vnr";
                      record.path = StreamIO::CKeptCopies::Canonical(target.string());
                      const TBytes head = record.Encode();
                      WriteText(m_dir / ".root.vnr.Plant1.tlkeep",
                                std::string(head.begin(), head.end()) + planted);
                      return 0;
                  }),
              0);
    ASSERT_TRUE(fs::exists(m_dir / ".root.vnr.Plant1.tlkeep"));
    EXPECT_EQ(Offered(target), std::vector<std::wstring>{});
}

// A save stopped while it writes into the file (its copy made) holds the
// file: another save of it waits and then writes, never mixing its bytes
// with the first's, and no look at the copies meanwhile takes the first
// save's copy for one to offer or to remove.
TEST_F(AtomicFileWriterTest, TwoSavesIntoOneFileTakeTurns)
{
    // Sleeps at the first write into the file with the given inode.
    class CPausingCalls : public StreamIO::CFileSystemCalls
    {
    public:
        CPausingCalls(ino_t inode, int signal) : m_inode(inode), m_signal(signal) {}
        ssize_t Write(int fd, const void* data, std::size_t size) const override
        {
            struct stat info
            {
            };
            if (!m_paused && fstat(fd, &info) == 0 && info.st_ino == m_inode)
            {
                m_paused = true;
                EXPECT_EQ(write(m_signal, "w", 1), 1);
                usleep(700 * 1000);
            }
            return StreamIO::CFileSystemCalls::Write(fd, data, size);
        }

    private:
        ino_t m_inode;
        int m_signal;
        mutable bool m_paused = false;
    };
    const fs::path target = m_dir / "keep.vnr";
    WriteText(target, std::string(40000, 'o'));
    ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
    const std::vector<std::string> names = Names();
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t first = fork();
    if (first == 0)
    {
        const CPausingCalls pausing(IdentityOf(target).inode, pipeFds[1]);
        const StreamIO::CFileSystemCalls* before = StreamIO::CFileSystemCalls::Use(&pausing);
        const int result = CAtomicFileWriter::WriteFile(target.wstring(), TBytes(60000, 'A'));
        StreamIO::CFileSystemCalls::Use(before);
        _exit(result == 0 ? 0 : 1);
    }
    char signal = 0;
    ASSERT_EQ(read(pipeFds[0], &signal, 1), 1);
    int copies = 0;
    for (const std::string& name : Names())
        copies += name.ends_with(".tlkeep") ? 1 : 0;
    EXPECT_EQ(copies, 1) << "the first save made no copy before writing";
    EXPECT_EQ(Offered(target), std::vector<std::wstring>{}) << "a live copy offered";
    EXPECT_EQ(CAtomicFileWriter::WriteFile(target.wstring(), TBytes(50000, 'B')), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(pipeFds[0]);
    close(pipeFds[1]);
    EXPECT_EQ(ReadText(target), std::string(50000, 'B')) << "the saves mixed, or ran out of turn";
    EXPECT_EQ(Names(), names);
}

// A save on another mount of a share sees no lock of this one: it may put
// the copy back, or remove it, while this save writes. The save that then
// finds its copy gone, emptied or another file fails, saying the file may
// be damaged, rather than report success over a mix with no way back.
TEST_F(AtomicFileWriterTest, ASaveWhoseCopyWasTakenMeanwhileFails)
{
    // At the first write into the file with the given inode, does something
    // to the kept copy beside it.
    class CTakingCalls : public StreamIO::CFileSystemCalls
    {
    public:
        CTakingCalls(ino_t inode, fs::path folder, std::function<void(const fs::path&)> take)
            : m_inode(inode), m_folder(std::move(folder)), m_take(std::move(take))
        {
        }
        ssize_t Write(int fd, const void* data, std::size_t size) const override
        {
            struct stat info
            {
            };
            if (!m_taken && fstat(fd, &info) == 0 && info.st_ino == m_inode)
            {
                m_taken = true;
                for (const auto& entry : fs::directory_iterator(m_folder))
                    if (entry.path().filename().string().ends_with(".tlkeep"))
                        m_take(entry.path());
            }
            return StreamIO::CFileSystemCalls::Write(fd, data, size);
        }

    private:
        ino_t m_inode;
        fs::path m_folder;
        std::function<void(const fs::path&)> m_take;
        mutable bool m_taken = false;
    };
    struct SCase
    {
        const char* what;
        std::function<void(const fs::path&)> take;
    };
    const SCase cases[] = {
        {"removed", [](const fs::path& copy) { fs::remove(copy); }},
        {"emptied", [](const fs::path& copy) { fs::resize_file(copy, 0); }},
        {"another file",
         [](const fs::path& copy)
         {
             fs::remove(copy);
             WriteText(copy, "another save's copy");
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path target = m_dir / "keep.vnr";
        WriteText(target, std::string(40000, 'o'));
        ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
        const CTakingCalls taking(IdentityOf(target).inode, m_dir.Path(), c.take);
        const StreamIO::CFileSystemCalls* before = StreamIO::CFileSystemCalls::Use(&taking);
        bool taken = false;
        try
        {
            CAtomicFileWriter writer(target.wstring());
            writer.Write(TBytes(30000, 'n'));
            writer.Commit();
        }
        catch (const StreamIO::CFileException& e)
        {
            taken = e.IsCopyTaken();
        }
        StreamIO::CFileSystemCalls::Use(before);
        EXPECT_TRUE(taken) << "the save reported success with its copy taken";
        for (const auto& entry : fs::directory_iterator(m_dir.Path()))
            fs::remove(entry.path());
    }
}

// A save that cannot keep a copy of the old content writes nothing and
// gives back the room it reserved for the new.
TEST_F(AtomicFileWriterTest, ARefusedSaveGivesBackTheRoomItReserved)
{
    const fs::path target = m_dir / "keep.vnr";
    const std::string old(1 << 20, 'o');
    WriteText(target, old);
    ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
    {
        const CFailingFileSystemCalls failing({.create = EACCES});
        EXPECT_EQ(CAtomicFileWriter::WriteFile(target.wstring(), TBytes(64 << 20, 'n')),
                  StreamIO::errAccessDenied);
    }
    struct stat info
    {
    };
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, static_cast<off_t>(old.size()));
    EXPECT_LT(info.st_blocks * 512, 2 << 20) << "the room reserved for the new content stays taken";
    EXPECT_TRUE(ReadText(target) == old);
}

// Where a share will not remove the copy when the save is done (another
// client holds it open), the save still succeeds, and the copy, which holds
// what the file held before a save that completed, is never offered: the
// next look removes it.
TEST_F(AtomicFileWriterTest, ACopyTheShareWouldNotRemoveIsNeverOffered)
{
    const fs::path target = m_dir / "keep.vnr";
    WriteText(target, std::string(9000, 'o'));
    ASSERT_EQ(link(target.c_str(), (m_dir / "other.vnr").c_str()), 0);
    {
        const CFailingFileSystemCalls holding({.unlink = EBUSY});
        EXPECT_EQ(CAtomicFileWriter::WriteFile(target.wstring(), kNew), 0);
    }
    int copies = 0;
    for (const std::string& name : Names())
        copies += name.ends_with(".tlkeep") ? 1 : 0;
    EXPECT_EQ(copies, 1) << "the share removed the copy after all: the case tests nothing";
    EXPECT_EQ(Offered(target), std::vector<std::wstring>{});
    EXPECT_EQ(Names(), (std::vector<std::string>{"keep.vnr", "other.vnr"}));
}

// A file out of reach (a stick pulled, a share not mounted, a folder
// renamed) proves nothing: its copy stays, however old, while other files
// are saved, and is offered once the file is back. A save looks at its own
// file's copies only: another file's stale copy goes when that file is
// looked at, not before.
TEST_F(AtomicFileWriterTest, ACopyStaysWhileItsFileIsOutOfReachAndOtherSavesLeaveIt)
{
    const fs::path stick = m_dir / "stick";
    const fs::path pulled = m_dir / "pulled";
    fs::create_directory(stick);
    const std::string stickName = stick.string();
    const CFailingFileSystemCalls::SFailures noNewFile = {.create = EACCES, .createIn = stickName.c_str()};
    const fs::path torn = stick / "torn.vnr";
    const fs::path saved = stick / "saved.vnr";
    for (const fs::path& file : {torn, saved})
    {
        WriteText(file, std::string(9000, 'o'));
        TearWithACopy(file, TBytes(5000, 'n'), true, noNewFile);
        ASSERT_FALSE(HasFatalFailure());
    }
    const fs::path tornCopy = OffersFor(torn).at(0).Path();
    const fs::path savedCopy = OffersFor(saved).at(0).Path();
    ASSERT_EQ(tornCopy.parent_path(), m_state / "TerrionLink");
    // saved.vnr gets the bytes its save was writing, by another road: its
    // copy is stale, but only a look at saved.vnr may find that out.
    WriteText(saved, std::string(5000, 'n'));
    const std::time_t longAgo = std::time(nullptr) - 400 * 24 * 3600;
    const struct timespec times[2] = {{longAgo, 0}, {longAgo, 0}};
    for (const fs::path& copy : {tornCopy, savedCopy})
        ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);

    fs::rename(stick, pulled);
    EXPECT_EQ(CAtomicFileWriter::WriteFile((m_dir / "x.vnr").wstring(), kNew), 0);
    EXPECT_EQ(CAtomicFileWriter::WriteFile((m_dir / "settings.ini").wstring(), kNew), 0);
    fs::rename(pulled, stick);
    EXPECT_TRUE(fs::exists(tornCopy));
    EXPECT_TRUE(fs::exists(savedCopy)) << "a save of another file looked at this one's copies";
    EXPECT_EQ(Offered(torn), std::vector<std::wstring>{tornCopy.wstring()});
    EXPECT_EQ(Offered(saved), std::vector<std::wstring>{});
    EXPECT_FALSE(fs::exists(savedCopy)) << "the look at its file proved it stale";
}

} // namespace
