// The clipboard on a Wayland display (GTK's Wayland back end on a nested
// Weston, tests/support/wayland-seat.sh) with wl-copy and wl-paste as the
// other program: a copy every other program sees, in the bytes an X copy
// gives, and a paste of what another program copied after this one.
#include "platform/wx/ClipboardFetch.h"
#include "platform/wx/ClipboardWatch.h"
#include "platform/wx/WxClipboard.h"
#include "tests/platform_wayland/WlCopy.h"
#include "tests/platform_wayland/WlPaste.h"
#include "tests/platform_wx/ClipboardDocumentUi.h"
#include "tests/platform_wx/XClipboardOwner.h"
#include "tests/report/ReportDocument.h"
#include "views/ReportExport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gdk/gdkwayland.h>

namespace TerrionTest
{
namespace
{

using namespace std::chrono_literals;
using Platform::CClipboardData;
using TBytes = std::vector<std::uint8_t>;

std::string TextOf(const TBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

bool Offers(const std::vector<std::string>& types, const std::string& type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

/// The program's own clipboard road as the application has it: the copy
/// writes the clipboard and tells the watch, and Paste is enabled by it.
class CWatchedDocumentUi : public CClipboardDocumentUi
{
public:
    explicit CWatchedDocumentUi(CClipboardWatch& watch) : m_watch(watch) {}
    bool IsClipboardFormatAvailable(const std::wstring& format) override
    {
        return format == m_watch.Format() && m_watch.HoldsFormat();
    }
    bool WriteClipboard(const CClipboardData& data) override
    {
        written = data;
        if (!CWxClipboard::Write(data))
            return false;
        m_watch.NoteWritten(data);
        return true;
    }

    CClipboardData written;

private:
    CClipboardWatch& m_watch;
};

class CWaylandClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) << "not on a Wayland display";
        // A compositor takes a clipboard write only from a program that the
        // user has just dealt with: the frame has the keyboard, as a user's
        // Ctrl+C has.
        m_frame = new wxFrame(nullptr, wxID_ANY, L"Wayland clipboard");
        m_frame->Show();
        ASSERT_TRUE(PumpEventsUntil([this] { return m_frame->IsActive(); }, 20s))
            << "the frame has no keyboard";
        m_watch = std::make_unique<CClipboardWatch>(CTerrionDoc::kClipboardFormat, m_frame);
        m_ui = std::make_unique<CWatchedDocumentUi>(*m_watch);
        m_doc.SetUi(m_ui.get());
        const std::vector<SReportSeries> series = ClipboardSeries();
        FillDocument(m_doc, {series[0], series[1]});
    }
    void TearDown() override
    {
        m_doc.SetUi(nullptr);
        m_ui.reset();
        m_watch.reset();
        if (m_frame)
            m_frame->Destroy();
        PumpEventsFor(20ms);
    }

    /// Copies both series, the second also as text, as the page does.
    void CopyTwoSeries()
    {
        ASSERT_TRUE(CReportExport::Copy(m_doc, {1, 1}, {false, true}, nullptr));
        ASSERT_TRUE(m_ui->written.Has(CTerrionDoc::kClipboardFormat));
    }

    /// What this program's paste reads now, once the clipboard has answered.
    static CClipboardData Fetch()
    {
        std::optional<CClipboardData> fetched;
        CClipboardFetch fetch({CTerrionDoc::kClipboardFormat, CClipboardData::kUnicodeText},
                              [&](CClipboardData snapshot) { fetched = std::move(snapshot); });
        EXPECT_TRUE(PumpEventsUntil([&] { return fetched.has_value(); }, 20s));
        return fetched.value_or(CClipboardData());
    }

    /// Pastes as the command does: the clipboard's content, read first.
    void Paste() { ASSERT_TRUE(m_doc.Paste(Fetch())); }

    /// What the paste reads once it is what holds() wants, or what it read
    /// last: another program's copy reaches this one through the compositor.
    static CClipboardData FetchOnceItHolds(const std::function<bool(const CClipboardData&)>& holds)
    {
        const auto end = std::chrono::steady_clock::now() + 20s;
        CClipboardData read = Fetch();
        while (!holds(read) && std::chrono::steady_clock::now() < end)
        {
            PumpEventsFor(50ms);
            read = Fetch();
        }
        return read;
    }

    /// One series (Pier C) in the private format, as a second instance
    /// copies it.
    static TBytes OneSeriesOfASecondInstance()
    {
        struct CRecording : CClipboardDocumentUi
        {
            CClipboardData data;
            bool WriteClipboard(const CClipboardData& written) override
            {
                data = written;
                return true;
            }
        } recording;
        CTerrionDoc second;
        second.SetUi(&recording);
        FillDocument(second, {ClipboardSeries()[2]});
        EXPECT_TRUE(second.CopyToClipboard({1}));
        second.SetUi(nullptr);
        const TBytes* bytes = recording.data.Find(CTerrionDoc::kClipboardFormat);
        EXPECT_TRUE(bytes && !bytes->empty());
        return bytes ? *bytes : TBytes();
    }

    wxFrame* m_frame = nullptr;
    std::unique_ptr<CClipboardWatch> m_watch;
    std::unique_ptr<CWatchedDocumentUi> m_ui;
    CTerrionDoc m_doc;
};

} // namespace

// A copy of 2 series offers the private format and text to every other
// program, in the very bytes the copy made (those an X program gets).
TEST_F(CWaylandClipboardTest, ACopyOffersItsFormatsToOtherPrograms)
{
    CopyTwoSeries();
    const std::vector<std::string> types = CWlPaste::Types();
    EXPECT_TRUE(Offers(types, "TerrionLink-Format")) << testing::PrintToString(types);
    EXPECT_TRUE(Offers(types, "text/plain;charset=utf-8")) << testing::PrintToString(types);

    EXPECT_EQ(CWlPaste::Bytes("TerrionLink-Format"), *m_ui->written.Find(CTerrionDoc::kClipboardFormat));
    const std::wstring text = CWxClipboard::TextOf(*m_ui->written.Find(CClipboardData::kUnicodeText));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(TextOf(CWlPaste::Bytes("text/plain;charset=utf-8")), wxString(text).ToStdString(wxConvUTF8));

    // Another instance would paste the same two series.
    CTerrionDoc other;
    ASSERT_TRUE(other.Paste(Fetch()));
    ASSERT_EQ(other.GetSeriesCount(), 2);
    EXPECT_EQ(other.GetSeries(0)->strName, L"Pier A");
    EXPECT_EQ(other.GetSeries(1)->strName, L"Pier B");
}

// A graphic copy (a packed bitmap, as the page's graphic export puts on the
// clipboard) reaches other programs as PNG of the same pixels.
TEST_F(CWaylandClipboardTest, AGraphicCopyReachesOtherProgramsAsPng)
{
    // 3 x 2 pixels, rows bottom up in blue-green-red: red below; blue, blue,
    // green above.
    TBytes dib = {40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    dib.resize(40, 0);
    for (const std::array<std::uint8_t, 12>& row :
         {std::array<std::uint8_t, 12>{0, 0, 255, 0, 0, 255, 0, 0, 255},
          std::array<std::uint8_t, 12>{255, 0, 0, 255, 0, 0, 0, 255, 0}})
        dib.insert(dib.end(), row.begin(), row.end());
    CClipboardData data;
    data.Set(CClipboardData::kBitmap, dib);
    ASSERT_TRUE(m_ui->WriteClipboard(data));

    const std::vector<std::string> types = CWlPaste::Types();
    ASSERT_TRUE(Offers(types, "image/png")) << testing::PrintToString(types);
    const TBytes png = CWlPaste::Bytes("image/png");
    wxMemoryInputStream stream(png.data(), png.size());
    wxImage image;
    ASSERT_TRUE(image.LoadFile(stream, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(image.GetSize(), wxSize(3, 2));
    const auto colour = [&](int x, int y)
    { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    EXPECT_EQ(colour(0, 0), *wxBLUE);
    EXPECT_EQ(colour(1, 0), *wxBLUE);
    EXPECT_EQ(colour(2, 0), *wxGREEN);
    EXPECT_EQ(colour(1, 1), *wxRED);
    EXPECT_FALSE(m_doc.CanPaste()) << "no series on the clipboard";
}

// Another program's copy after this program's own: the paste takes the one
// series it offers (5 series, not 6), and text on the clipboard disables
// Paste.
TEST_F(CWaylandClipboardTest, AnotherProgramsLaterCopyIsWhatPastes)
{
    CopyTwoSeries();
    Paste();
    ASSERT_EQ(m_doc.GetSeriesCount(), 4);
    EXPECT_TRUE(m_doc.CanPaste());

    const TBytes oneSeries = OneSeriesOfASecondInstance();
    {
        CWlCopy other(oneSeries, "TerrionLink-Format");
        ASSERT_TRUE(other.IsRunning());
        const CClipboardData now = FetchOnceItHolds(
            [&](const CClipboardData& read)
            {
                return read.Has(CTerrionDoc::kClipboardFormat) &&
                       *read.Find(CTerrionDoc::kClipboardFormat) == oneSeries;
            });
        ASSERT_TRUE(now.Has(CTerrionDoc::kClipboardFormat)) << "still answered from this program's own copy";
        EXPECT_FALSE(now.Has(CClipboardData::kUnicodeText)) << "no text of the old copy";
        ASSERT_TRUE(m_doc.Paste(now));
        EXPECT_EQ(m_doc.GetSeriesCount(), 5);
        EXPECT_EQ(m_doc.GetSeries(4)->strName, L"Pier C");
        EXPECT_TRUE(m_doc.CanPaste());
    }
    {
        const std::string text = "plain text";
        CWlCopy other(TBytes(text.begin(), text.end()), "text/plain;charset=utf-8");
        ASSERT_TRUE(other.IsRunning());
        const CClipboardData now = FetchOnceItHolds([](const CClipboardData& read)
                                                    { return !read.Has(CTerrionDoc::kClipboardFormat); });
        ASSERT_TRUE(now.Has(CClipboardData::kUnicodeText));
        EXPECT_EQ(CWxClipboard::TextOf(*now.Find(CClipboardData::kUnicodeText)), L"plain text");
        EXPECT_TRUE(PumpEventsUntil([this] { return !m_doc.CanPaste() && !m_watch->IsAsking(); }, 20s))
            << "Paste stays enabled";
        PumpEventsFor(200ms);
        EXPECT_FALSE(m_doc.CanPaste());
        ASSERT_TRUE(m_doc.Paste(now)) << "nothing to paste is no failure";
        EXPECT_EQ(m_doc.GetSeriesCount(), 5);
    }
}

} // namespace TerrionTest
