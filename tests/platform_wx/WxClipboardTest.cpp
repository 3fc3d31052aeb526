// The clipboard through the X server: every format of one write offered at
// once, the text as X programs get it, and series copied in one program
// instance pasted in another.
#include "platform/wx/WxClipboard.h"
#include "platform/wx/ClipboardFetch.h"
#include "streams/FileException.h"
#include "tests/platform_wx/ClipboardDocumentUi.h"
#include "tests/platform_wx/XClipboardOwner.h"
#include "tests/report/ReportDocument.h"
#include "tests/support/PipedChild.h"
#include "views/ReportExport.h"
#include "views/SeriesReport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace TerrionTest
{
namespace
{

std::vector<std::uint8_t> Utf16Block(const std::wstring& text)
{
    std::vector<std::uint8_t> bytes;
    for (wchar_t c : text)
    {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

/// A packed bitmap of 3 x 2 pixels: blue-green-red rows bottom up.
std::vector<std::uint8_t> SmallDib()
{
    std::vector<std::uint8_t> dib = {40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    dib.resize(40, 0);
    const std::uint8_t bottom[12] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}; // red
    const std::uint8_t top[12] = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0};    // blue, blue, green
    dib.insert(dib.end(), std::begin(bottom), std::end(bottom));
    dib.insert(dib.end(), std::begin(top), std::end(top));
    return dib;
}

/// What the clipboard gives of the formats, once its owner has answered.
Platform::CClipboardData Fetch(const std::vector<std::wstring>& formats)
{
    std::optional<Platform::CClipboardData> fetched;
    CClipboardFetch fetch(formats, [&](Platform::CClipboardData snapshot) { fetched = std::move(snapshot); });
    EXPECT_TRUE(PumpEventsUntil([&] { return fetched.has_value(); }));
    return fetched.value_or(Platform::CClipboardData());
}

/// A 32-bit number of a bitmap's header.
std::uint32_t Field(const std::vector<std::uint8_t>& dib, std::size_t at, int size = 4)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | dib.at(at + static_cast<std::size_t>(i));
    return value;
}

} // namespace

TEST(WxClipboard, OneWriteOffersEveryFormat)
{
    Platform::CClipboardData data;
    const std::vector<std::uint8_t> own = {1, 2, 3, 0, 255};
    data.Set(CTerrionDoc::kClipboardFormat, own);
    data.Set(Platform::CClipboardData::kUnicodeText, Utf16Block(L"a\tb \u2126"));
    data.Set(Platform::CClipboardData::kBitmap, SmallDib());
    ASSERT_TRUE(CWxClipboard::Write(data));

    // Each format as the clipboard object holds it; a format not offered is not there.
    const Platform::CClipboardData read =
        Fetch({CTerrionDoc::kClipboardFormat, Platform::CClipboardData::kUnicodeText,
               Platform::CClipboardData::kBitmap, L"Other-Format"});
    ASSERT_TRUE(read.Has(CTerrionDoc::kClipboardFormat));
    EXPECT_EQ(*read.Find(CTerrionDoc::kClipboardFormat), own);
    ASSERT_TRUE(read.Has(Platform::CClipboardData::kUnicodeText));
    EXPECT_EQ(*read.Find(Platform::CClipboardData::kUnicodeText), Utf16Block(L"a\tb \u2126"));
    EXPECT_EQ(CWxClipboard::TextOf(*read.Find(Platform::CClipboardData::kUnicodeText)), L"a\tb \u2126");
    EXPECT_FALSE(read.Has(L"Other-Format"));
    // The bitmap comes back as a 24-bit bitmap of the same pixels.
    ASSERT_TRUE(read.Has(Platform::CClipboardData::kBitmap));
    const std::vector<std::uint8_t>& dib = *read.Find(Platform::CClipboardData::kBitmap);
    const std::vector<std::uint8_t> written = SmallDib();
    ASSERT_EQ(dib.size(), written.size());
    EXPECT_EQ(Field(dib, 0), 40u);
    EXPECT_EQ(Field(dib, 4), 3u);
    EXPECT_EQ(Field(dib, 8), 2u);
    EXPECT_EQ(Field(dib, 14, 2), 24u);
    EXPECT_EQ(Field(dib, 16), 0u);
    EXPECT_TRUE(std::equal(dib.begin() + 40, dib.end(), written.begin() + 40));

    wxClipboardLocker lock;
    ASSERT_TRUE(!!lock);
    wxBitmapDataObject bitmap;
    ASSERT_TRUE(wxTheClipboard->GetData(bitmap));
    const wxImage image = bitmap.GetBitmap().ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(3, 2));
    EXPECT_EQ(wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)), *wxBLUE);
    EXPECT_EQ(wxColour(image.GetRed(2, 0), image.GetGreen(2, 0), image.GetBlue(2, 0)), *wxGREEN);
    EXPECT_EQ(wxColour(image.GetRed(1, 1), image.GetGreen(1, 1), image.GetBlue(1, 1)), *wxRED);

    EXPECT_FALSE(CWxClipboard::Write(Platform::CClipboardData()));
}

// The text reaches X programs as UTF-8 made straight from its bytes, byte
// for byte what wxWidgets' conversion of the text gave (a lone surrogate as
// three bytes of its own value, the text up to its first zero), a copy's
// text of a hundred megabytes without the seconds that conversion took.
TEST(WxClipboard, TextReachesXProgramsAsWxWidgetsWouldHaveMadeIt)
{
    const auto block = [](std::initializer_list<char16_t> units)
    {
        std::vector<std::uint8_t> bytes;
        for (const char16_t unit : units)
        {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        return bytes;
    };
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> text;
    } cases[] = {
        {"ASCII, TAB and line ends", block({u'a', u'\t', u';', u'\r', u'\n', u'z', 0})},
        {"two and three bytes", block({0xE9, 0x2126, 0x20AC, 0xFFFD, 0})},
        {"a surrogate pair", block({u'x', 0xD83D, 0xDE00, u'y', 0})},
        {"a lone high surrogate", block({u'a', 0xD83D, u'b', 0})},
        {"a lone low surrogate", block({u'a', 0xDE00, 0})},
        {"a high surrogate last", block({u'a', 0xD83D})},
        {"cut at the first zero", block({u'a', 0, u'b', 0})},
        {"no zero at all", block({u'a', u'b'})},
        {"an odd byte at the end", {0x61, 0, 0x62}},
        {"empty", {}},
    };
    GtkClipboard* clipboard = gtk_clipboard_get(gdk_atom_intern_static_string("CLIPBOARD"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Platform::CClipboardData data;
        data.Set(Platform::CClipboardData::kUnicodeText, c.text);
        ASSERT_TRUE(CWxClipboard::Write(data));
        GtkSelectionData* answer =
            gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern_static_string("UTF8_STRING"));
        ASSERT_NE(answer, nullptr);
        const guchar* bytes = gtk_selection_data_get_data(answer);
        const std::string read(reinterpret_cast<const char*>(bytes),
                               static_cast<std::size_t>(std::max(gtk_selection_data_get_length(answer), 0)));
        gtk_selection_data_free(answer);
        EXPECT_EQ(read, wxString(CWxClipboard::TextOf(c.text)).ToStdString(wxConvUTF8));
    }
}

// Another instance copies series 1 and 2 (series 1 also as text); this one
// pastes them from the X server's clipboard.
TEST(WxClipboard, SeriesCopiedInOneInstancePasteInAnother)
{
    // The second program instance owns the clipboard while it runs.
    TerrionTest::CPipedChild owner(TERRION_CLIPBOARD_OWNER, "q");
    ASSERT_EQ(owner.ReadLine(), "ready\n");
    // Let this instance hear that it no longer owns the clipboard, as its
    // event loop would between two commands.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < end)
    {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    const Platform::CClipboardData read =
        Fetch({CTerrionDoc::kClipboardFormat, Platform::CClipboardData::kUnicodeText});
    CTerrionDoc doc;
    ASSERT_TRUE(doc.Paste(read));
    CTerrionDoc expected;
    FillDocument(expected, ClipboardSeries());
    ASSERT_EQ(doc.GetSeriesCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const TMeasSeries& pasted = *doc.GetSeries(i);
        const TMeasSeries& copied = *expected.GetSeries(i + 1);
        EXPECT_EQ(pasted.strName, copied.strName);
        EXPECT_EQ(pasted.strComment, copied.strComment);
        EXPECT_EQ(pasted.nTime, copied.nTime);
        EXPECT_EQ(pasted.dMean, copied.dMean);
        EXPECT_EQ(pasted.object.readings, copied.object.readings);
        EXPECT_EQ(pasted.object.settings, copied.object.settings);
        EXPECT_EQ(pasted.object.ident.serialNumber, copied.object.ident.serialNumber);
    }

    // The text beside it: the selected series' report with TABs for ';'.
    std::wstring report;
    CSeriesReport::GetSeriesReport(expected, 1, report);
    std::replace(report.begin(), report.end(), L';', L'\t');
    ASSERT_TRUE(read.Has(Platform::CClipboardData::kUnicodeText));
    EXPECT_EQ(*read.Find(Platform::CClipboardData::kUnicodeText), Utf16Block(report));
}

// Another X client offers the project format with bytes that are no
// project, none at all among them: they are read as they are, and pasting
// them is refused as bad data with the project left alone.
TEST(WxClipboard, APayloadThatIsNoProjectIsReadAsItIsAndRefused)
{
    using namespace std::chrono_literals;
    CXClipboardOwner owner(TERRION_X_CLIPBOARD_OWNER);
    const std::vector<std::vector<std::uint8_t>> payloads = {{}, {7}, {9, 0, 0, 0, 1}, {1, 0, 0, 0, 0}};
    for (const auto& payload : payloads)
    {
        SCOPED_TRACE(testing::PrintToString(payload));
        std::string command = "bytes";
        for (const std::uint8_t byte : payload)
            command += " " + std::to_string(byte);
        ASSERT_EQ(owner.Send(command), "bytes");
        ASSERT_EQ(owner.Send("own TerrionLink-Format"), "owned");
        PumpEventsFor(50ms);

        const Platform::CClipboardData read = Fetch({CTerrionDoc::kClipboardFormat});
        ASSERT_TRUE(read.Has(CTerrionDoc::kClipboardFormat));
        EXPECT_EQ(*read.Find(CTerrionDoc::kClipboardFormat), payload);

        CTerrionDoc doc;
        EXPECT_THROW(doc.Paste(read), StreamIO::CFileException);
        EXPECT_EQ(doc.GetSeriesCount(), 0);
        EXPECT_FALSE(doc.IsModified());
    }
}

// Another X client offers text with no bytes, in the older text format
// (STRING) too: it is read as an empty text.
TEST(WxClipboard, TextWithoutBytesReadsAsAnEmptyText)
{
    CXClipboardOwner owner(TERRION_X_CLIPBOARD_OWNER);
    ASSERT_EQ(owner.Send("bytes"), "bytes");
    for (const char* format : {"UTF8_STRING", "STRING"})
    {
        SCOPED_TRACE(format);
        ASSERT_EQ(owner.Send(std::string("own ") + format), "owned");
        PumpEventsFor(std::chrono::milliseconds(50));
        const Platform::CClipboardData read = Fetch({Platform::CClipboardData::kUnicodeText});
        ASSERT_TRUE(read.Has(Platform::CClipboardData::kUnicodeText));
        EXPECT_EQ(*read.Find(Platform::CClipboardData::kUnicodeText), Utf16Block(L""));
    }
}

} // namespace TerrionTest
