// The start-up check of the "Pfad" folder: a missing folder and one on a
// read-only file system are reported; an installed program's folder, which an
// ordinary user may not write to, is not.

#include "app/shell/ProgramSettings.h"
#include "platform/MemorySettingsStore.h"
#include "resources/StringIds.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace
{

namespace Ids = Resources::Ids;

/// The reports of a start-up whose stored "Pfad" is pfad.
std::vector<unsigned> PfadReports(const std::wstring& pfad, const CProgramSettings::FReadOnlyTest& readOnly)
{
    Platform::CMemorySettingsStore store;
    store.WriteString(CProgramSettings::kGroup, CProgramSettings::kPfad, pfad);
    std::vector<unsigned> reports;
    CProgramSettings settings(store, L"/opt/terrion/TerrionLink",
                              [&](unsigned id) { reports.push_back(id); });
    if (readOnly)
        settings.SetReadOnlyTest(readOnly);
    settings.Read();
    return reports;
}

TEST(ProgramSettings, PfadMissingOrOnAReadOnlyFileSystemIsReported)
{
    TerrionTest::CTempDir dir;
    const std::wstring folder = dir.Path().wstring();
    struct SCase
    {
        const char* what;
        std::wstring pfad;
        bool readOnly; ///< what the file system says
        std::vector<unsigned> reports;
    };
    const SCase cases[] = {
        {"a folder that is not there", folder + L"/missing", false, {Ids::kAppDataFolderIncorrect}},
        {"a file, not a folder", folder + L"/file", false, {Ids::kAppDataFolderIncorrect}},
        {"a folder on a read-only file system", folder, true, {Ids::kAppDataFolderReadOnly}},
        {"a folder on a writable file system", folder, false, {}},
    };
    {
        std::FILE* file = std::fopen((dir / "file").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    for (const SCase& c : cases)
    {
        std::vector<std::string> asked;
        const auto readOnly = [&](const std::string& path)
        {
            asked.push_back(path);
            return c.readOnly;
        };
        EXPECT_EQ(PfadReports(c.pfad, readOnly), c.reports) << c.what;
        // The file system is asked about the folder itself, and only about one that is there.
        if (c.reports != std::vector<unsigned>{Ids::kAppDataFolderIncorrect})
            EXPECT_EQ(asked, std::vector<std::string>{dir.Path().string()}) << c.what;
        else
            EXPECT_TRUE(asked.empty()) << c.what;
    }
}

// An installed copy started by an ordinary user: the program's folder belongs
// to root (0755 on a writable disk) and the user may not write to it. No box.
TEST(ProgramSettings, AnInstalledProgramsFolderGivesNoBoxToAnOrdinaryUser)
{
    TerrionTest::CTempDir dir;
    const std::filesystem::path program = dir / "opt";
    std::filesystem::create_directory(program);
    // The user can reach the folder but not write into it.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    std::filesystem::permissions(program, std::filesystem::perms(0555));
    std::wstring result;
    std::string why;
    const bool ran = TerrionTest::CUnprivilegedChild::Run(
        [&]
        {
            std::wstring text;
            for (const unsigned id : PfadReports(program.wstring(), {}))
                text += std::to_wstring(id) + L" ";
            return text;
        },
        &result, &why);
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    if (!ran && why.rfind("root cannot become nobody", 0) == 0)
    {
        std::cout << "Left out the ordinary user's start-up: " << why << std::endl;
        return;
    }
    ASSERT_TRUE(ran) << why;
    EXPECT_EQ(result, L"");
    // The same folder as seen by the real file system test, in this process.
    EXPECT_FALSE(CProgramSettings::IsOnReadOnlyFileSystem(program.string()));
}

} // namespace
