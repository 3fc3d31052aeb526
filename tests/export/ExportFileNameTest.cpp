// The export file names: numbered names, the endings the dialogs accept, and
// the extension a file dialog left off.
#include "export/ExportFileName.h"

#include <gtest/gtest.h>

TEST(ExportFileName, NumberGoesBeforeTheExtension)
{
    // The number goes before the extension: "run.csv" with 1 gives "run1.csv".
    EXPECT_EQ(CExportFileName::Numbered(L"C:\\data\\run.csv", 1), L"C:\\data\\run1.csv");
    EXPECT_EQ(CExportFileName::Numbered(L"/x/data.csv", 12), L"/x/data12.csv");
    // A name with no dot gets the number in front: "ab" with 3 gives "3ab".
    EXPECT_EQ(CExportFileName::Numbered(L"ab", 3), L"3ab");
}

TEST(ExportFileName, GraphicDialogAcceptsThreeEndingsInAnyCase)
{
    const struct
    {
        const wchar_t* path;
        bool accepted;
        NImageFormat format;
    } cases[] = {
        {L"/x/run.bmp", true, IMAGE_FORMAT_BMP},   {L"/x/run.png", true, IMAGE_FORMAT_PNG},
        {L"/x/run.JPG", true, IMAGE_FORMAT_JPG},   {L"/x/Run.Png", true, IMAGE_FORMAT_PNG},
        {L"ab.bmp", true, IMAGE_FORMAT_BMP},       {L"a.png", false, IMAGE_FORMAT_PNG},
        {L"/x/run.jpeg", false, IMAGE_FORMAT_PNG}, {L"/x/run.csv", false, IMAGE_FORMAT_PNG},
        {L"/x/run", false, IMAGE_FORMAT_PNG},
    };
    for (const auto& c : cases)
    {
        // Each case starts at PNG, so the PNG expected for a rejected path only shows that the
        // format was not set to anything else.
        NImageFormat format = IMAGE_FORMAT_PNG;
        // "a.png" is rejected while "ab.bmp" is accepted, so a name this short fails even with a
        // valid ending; the same holds for "a.csv" below.
        EXPECT_EQ(CExportFileName::AcceptGraphic(c.path, &format), c.accepted) << c.path;
        EXPECT_EQ(format, c.format) << c.path;
    }
    EXPECT_TRUE(CExportFileName::AcceptCsv(L"/x/data.CSV"));
    EXPECT_FALSE(CExportFileName::AcceptCsv(L"a.csv"));
    EXPECT_FALSE(CExportFileName::AcceptCsv(L"/x/data.txt"));
}

TEST(ExportFileName, ExtensionIsAddedOnlyToANameWithoutOne)
{
    EXPECT_EQ(CExportFileName::WithExtension(L"/x/run", L"png"), L"/x/run.png");
    // A dot in a folder name is not taken as an extension.
    EXPECT_EQ(CExportFileName::WithExtension(L"/x.y/run", L"csv"), L"/x.y/run.csv");
    // Any existing extension is kept, even one other than the requested one.
    EXPECT_EQ(CExportFileName::WithExtension(L"/x/run.jpeg", L"png"), L"/x/run.jpeg");
    // A path ending in a separator has no file name, so nothing is appended.
    EXPECT_EQ(CExportFileName::WithExtension(L"/x/", L"png"), L"/x/");
    // Only '/' splits a path here, so a backslash path comes back whole.
    EXPECT_EQ(CExportFileName::FileName(L"C:\\data\\run.vnr"), L"C:\\data\\run.vnr");
    EXPECT_EQ(CExportFileName::FileName(L"/home/u/run.vnr"), L"run.vnr");
    EXPECT_EQ(CExportFileName::FileName(L"Unnamed"), L"Unnamed");
    EXPECT_EQ(CExportFileName::Folder(L"/home/u/Messdaten S\u00FCd/run.csv"), L"/home/u/Messdaten S\u00FCd");
    EXPECT_EQ(CExportFileName::Folder(L"/run.csv"), L"/");
    // A bare name has no folder, and gives the empty string; "/run.csv" gives the root "/".
    EXPECT_EQ(CExportFileName::Folder(L"TerrionLink Data"), L"");
}
