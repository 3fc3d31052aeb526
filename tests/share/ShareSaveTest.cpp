// Saving onto a real SMB share: smbd on the loopback address, mounted with
// smbnetfs (tests/support/smb-share.sh). Such a share refuses to rename or
// delete a file that is still open, has no fallocate and no extended
// attributes, and answers a listing of them with EIO after seconds; a save
// there must still end with the new bytes whole and nothing else in the
// folder.

#include "streams/AtomicFileWriter.h"
#include "streams/TextCodec.h"
#include "tests/support/CrashLeftovers.h"
#include "tests/support/OsErrorOf.h"
#include "tests/support/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <sys/stat.h>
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
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_served, ignored);
    }

    // What is in the case's folder, through the mount and on the server.
    void ExpectOnlyNames(const std::vector<std::string>& names) const
    {
        EXPECT_EQ(NamesIn(m_folder), names) << "through the mount";
        EXPECT_EQ(NamesIn(m_served), names) << "on the server";
    }

    fs::path m_folder;
    fs::path m_served;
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

// A plain save replaces the server's file rather than overwriting it after
// a copy was kept, whether the share's client made the old file (DOS archive
// flag: mode 0744 through smbnetfs) or the server's own programs did (no
// flags: 0644). The new file is renamed over the old one from a dot name,
// which the server shows hidden (o+x): a chmod to the old mode comes out as
// neither, and the saved file must not keep the hidden flag.
// (A second hard link the server has cannot be told here: smbnetfs shows
// every file with one link and inode numbers of its own.)
class ShareRoadTest : public ShareSaveTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ShareRoadTest, APlainSaveRenamesAndKeepsTheMode)
{
    const bool madeOnServer = GetParam();
    const TBytes old = Pattern(120 * 1024, 70);
    PutBytes((madeOnServer ? m_served : m_folder) / "Area.vnr", old);
    struct stat served;
    struct stat shown;
    ASSERT_EQ(stat((m_served / "Area.vnr").c_str(), &served), 0) << std::strerror(errno);
    ASSERT_EQ(stat((m_folder / "Area.vnr").c_str(), &shown), 0) << std::strerror(errno);

    const TBytes project = Pattern(150 * 1024, 71);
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
    EXPECT_EQ(ReadBytes(m_served / "Area.vnr"), project);
    struct stat after;
    ASSERT_EQ(stat((m_served / "Area.vnr").c_str(), &after), 0) << std::strerror(errno);
    EXPECT_NE(after.st_ino, served.st_ino) << "the server's file was overwritten, not replaced";
    ASSERT_EQ(stat((m_folder / "Area.vnr").c_str(), &after), 0) << std::strerror(errno);
    // Samba sets the archive flag (u+x) at any write, in place too; the
    // hidden flag (o+x) of the temporary name must not stay with the file.
    EXPECT_EQ(after.st_mode & 07777, (shown.st_mode & 07777) | S_IXUSR);
    ExpectOnlyNames({"Area.vnr"});
}

INSTANTIATE_TEST_SUITE_P(OldFiles, ShareRoadTest, ::testing::Bool(),
                         [](const auto& info)
                         { return info.param ? "MadeOnTheServer" : "MadeThroughTheShare"; });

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
