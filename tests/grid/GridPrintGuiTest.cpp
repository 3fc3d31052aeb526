// The grid's printed pages on a display: pages rendered into memory bitmaps
// (kept as artefacts), a job printed to a PostScript file, and the window's
// print job up to its question.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/printdlg.h>

#include "grid/GridCtrl.h"
#include "grid/GridDcSurface.h"
#include "grid/GridLightPalette.h"
#include "grid/GridPrintout.h"
#include "resources/StringIds.h"
#include "tests/grid/GridDemo.h"
#include "tests/grid/GridGuiPump.h"

namespace
{

/// A grid window whose row question is answered by the test.
class CAnsweredGrid : public CGridCtrl
{
public:
    // The test sets `answer` and reads `asked` directly.
    CAnsweredGrid(wxWindow* parent, wxWindowID id) : CGridCtrl(parent, id) {}
    // The reply given whenever the grid asks which rows to print.
    NPrintRows answer = NPrintRows::Cancel;
    // Counts the questions, so a test can tell when printing took a choice without asking.
    int asked = 0;

protected:
    // Answers the grid's row question with `answer` and counts each time it is asked.
    NPrintRows AskPrintRows() override
    {
        ++asked;
        return answer;
    }
};

// A real frame of 640 x 400 holding one answered grid with id 101. It is shown and pumped so the
// grid has a window size before a case prints.
class GridPrintWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Series window", wxDefaultPosition, wxSize(640, 400));
        grid = new CAnsweredGrid(frame, 101);
        frame->Show();
        Pump();
    }
    void TearDown() override
    {
        // `Destroy` defers the deletion, and pumping lets it happen before the next case opens its
        // own frame.
        frame->Destroy();
        Pump();
    }
    /// A heading and `rows` body rows of 24 pixels in four columns; the
    /// heading white on white of its own, so it prints in the fixed default colours.
    void Fill(int rows)
    {
        // The count is one more than `rows` because row 0 is the fixed heading.
        grid->SetRowCount(rows + 1);
        grid->SetColumnCount(4);
        grid->SetFixedRowCount(1);
        for (int row = 0; row <= rows; ++row)
        {
            grid->SetRowHeight(row, 24);
            for (int col = 0; col < 4; ++col)
                grid->SetItemText(row, col,
                                  row == 0 ? L"Heading " + std::to_wstring(col)
                                           : L"Row " + std::to_wstring(row) + L"/" + std::to_wstring(col));
        }
        // Four columns of 120 pixels make the grid 480 pixels wide.
        for (int col = 0; col < 4; ++col)
            grid->SetColumnWidth(col, 120);
    }

    wxFrame* frame = nullptr;
    CAnsweredGrid* grid = nullptr;
};

/// Renders each page of a printout into a white bitmap of `paper`.
std::vector<wxImage> RenderPages(CGridPrintout& printout, wxSize paper)
{
    // The bitmap behind `measuring` only backs the DC that `OnPreparePrinting` lays the pages out
    // with. Selecting `wxNullBitmap` releases it before each page gets its own bitmap.
    wxBitmap probe(paper.GetWidth(), paper.GetHeight(), 24);
    wxMemoryDC measuring(probe);
    printout.SetDC(&measuring);
    printout.SetPageSizePixels(paper.GetWidth(), paper.GetHeight());
    // Printer and screen are both at 96 pixels per inch, so the printout does not rescale between
    // them.
    printout.SetPPIPrinter(96, 96);
    printout.SetPPIScreen(96, 96);
    printout.SetPaperRectPixels(wxRect(paper));
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    measuring.SelectObject(wxNullBitmap);

    std::vector<wxImage> pages;
    // The `page > 0` guard renders nothing when the page info starts at 0. A printout with no
    // pages therefore yields an empty vector.
    for (int page = minPage; page <= maxPage && page > 0; ++page)
    {
        wxBitmap bitmap(paper.GetWidth(), paper.GetHeight(), 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            printout.SetDC(&dc);
            EXPECT_TRUE(printout.OnPrintPage(page));
            // The DC is detached before it goes out of scope, so the printout keeps no pointer to
            // a destroyed DC.
            printout.SetDC(nullptr);
            dc.SelectObject(wxNullBitmap);
        }
        pages.push_back(bitmap.ConvertToImage());
    }
    return pages;
}

/// How many pixels of a band differ from white.
int InkIn(const wxImage& image, const wxRect& band)
{
    // A pixel counts as ink when any channel is below 200. The band is inclusive at both ends,
    // because `GetRight` and `GetBottom` are the last pixel, not one past it.
    int ink = 0;
    for (int y = band.GetTop(); y <= band.GetBottom(); ++y)
        for (int x = band.GetLeft(); x <= band.GetRight(); ++x)
            if (image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200)
                ++ink;
    return ink;
}

bool SameBand(const wxImage& a, const wxImage& b, const wxRect& band)
{
    // Compares exactly, pixel by pixel, and stops at the first difference. The band must lie
    // inside both images.
    for (int y = band.GetTop(); y <= band.GetBottom(); ++y)
        for (int x = band.GetLeft(); x <= band.GetRight(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                return false;
    return true;
}

TEST_F(GridPrintWindow, PagesInMemoryBitmapsShowTheHeadingOnEveryPageAndTheFooter)
{
    // An A4-shaped page of 760 x 1075: the logical page is the grid's 480 + 8 characters wide.
    const wxSize paper(760, 1075);
    // A first printout of one body row measures how many 24-pixel rows a page holds. Refilling
    // with five more rows than that must then spill onto a second page.
    Fill(1);
    int rowsPerPage = 0;
    {
        CGridPrintout first(*grid, "grid", nullptr, false);
        RenderPages(first, paper);
        rowsPerPage = grid->GetPrintLayout().GetPageHeight() / 24;
    }
    ASSERT_GT(rowsPerPage, 10);
    Fill(rowsPerPage + 5);
    CGridPrintout printout(*grid, "grid", nullptr, false);
    const std::vector<wxImage> pages = RenderPages(printout, paper);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(printout.GetPageCount(), 2);
    for (std::size_t i = 0; i < pages.size(); ++i)
        ASSERT_TRUE(pages[i].SaveFile(
            wxString::Format(TERRION_GRID_ARTEFACTS "/grid_print_page%zu.png", i + 1), wxBITMAP_TYPE_PNG));

    const CGridPrintLayout& layout = grid->GetPrintLayout();
    // Paper pixels per logical unit. For example, a logical width of 1000 gives 0.76, and
    // `toPaper(24)` truncates 18.24 to 18.
    const double scale = static_cast<double>(paper.GetWidth()) / layout.GetLogicalPageSize().cx;
    auto toPaper = [&](int logical) { return static_cast<int>(logical * scale); };
    const int left = toPaper(layout.GetLeftMargin());
    const int right = toPaper(layout.GetLeftMargin() + layout.GetPrintWidth());
    const int headingTop = toPaper(layout.GetHeaderHeight() + layout.GetGap());
    const int bodyTop = headingTop + toPaper(24);
    const int footerTop = paper.GetHeight() - toPaper(layout.GetFooterHeight());

    // The heading prints on both pages alike, in the fixed cells' colour of
    // the light palette, whatever the desktop's theme.
    const wxRect heading(left + 4, headingTop + 3, right - left - 8, bodyTop - headingTop - 6);
    EXPECT_TRUE(SameBand(pages[0], pages[1], heading));
    // The probe pixel lies inside the heading band, so it must carry the light palette's
    // fixed-cell colour rather than the desktop's.
    const wxColour face = CGridDcSurface::ToColour(CGridLightPalette::Color(NGridSysColor::BtnFace));
    const int probeY = headingTop + 4;
    EXPECT_EQ(wxColour(pages[1].GetRed(left + 6, probeY), pages[1].GetGreen(left + 6, probeY),
                       pages[1].GetBlue(left + 6, probeY)),
              face);
    EXPECT_GT(InkIn(pages[1], heading), 50);

    // The body differs; the footer's page number differs; both pages carry a footer.
    const wxRect body(left, bodyTop + 2, right - left, toPaper(100));
    EXPECT_FALSE(SameBand(pages[0], pages[1], body));
    // Only the left quarter of the footer is tested. It must carry ink on both pages and differ
    // between them.
    const wxRect footerLeft(left, footerTop + 2, (right - left) / 4, paper.GetHeight() - footerTop - 4);
    EXPECT_GT(InkIn(pages[0], footerLeft), 20);
    EXPECT_GT(InkIn(pages[1], footerLeft), 20);
    EXPECT_FALSE(SameBand(pages[0], pages[1], footerLeft));
    // Nothing outside the margins.
    EXPECT_EQ(InkIn(pages[1], wxRect(0, 0, left - 1, paper.GetHeight())), 0);
}

TEST_F(GridPrintWindow, PrintsToAPostScriptFile)
{
    // Alternate row colours are switched on for the printed demo rows.
    BuildSeriesDemo(*grid, 30);
    grid->SetPrintWithAltColors(true);
    const wxString path = wxFileName::CreateTempFileName("grid_print") + ".ps";
    wxPrintData data;
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetPaperId(wxPAPER_A4);
    SGridPrintText texts;
    texts.headerLeft = L"Project";
    texts.headerCenter = L"Series";
    texts.pageFormat = Resources::Ids::kGridPageOfPages;
    texts.footerCenter = L"Footer";
    texts.dateFormat = Resources::Ids::kDatePattern3;
    texts.timeFormat = Resources::Ids::kTimePattern3;
    int pages = 0;
    {
        // The DC's scope closes before the file is read back, so the job is finished when its text
        // is searched.
        wxPostScriptDC dc(data);
        ASSERT_TRUE(dc.IsOk());
        CGridPrintout printout(*grid, "grid", &texts, false);
        printout.SetDC(&dc);
        const wxSize size = dc.GetSize();
        printout.SetPageSizePixels(size.GetWidth(), size.GetHeight());
        printout.OnPreparePrinting();
        pages = printout.GetPageCount();
        ASSERT_GE(pages, 1);
        ASSERT_TRUE(dc.StartDoc("grid"));
        // Each page is wrapped in `StartPage` and `EndPage` inside one document, numbered from 1
        // to the count the layout reported.
        for (int page = 1; page <= pages; ++page)
        {
            dc.StartPage();
            EXPECT_TRUE(printout.OnPrintPage(page));
            dc.EndPage();
        }
        dc.EndDoc();
        printout.OnEndPrinting();
    }
    // The same job's first page in a bitmap, for a person to look at.
    {
        CGridPrintout onScreen(*grid, "grid", &texts, false);
        const std::vector<wxImage> shown = RenderPages(onScreen, wxSize(760, 1075));
        ASSERT_EQ(static_cast<int>(shown.size()), pages);
        EXPECT_TRUE(
            shown[0].SaveFile(TERRION_GRID_ARTEFACTS "/grid_print_demo_page1.png", wxBITMAP_TYPE_PNG));
    }
    std::ifstream in(path.ToStdString(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    wxRemoveFile(path);
    // `rfind` from position 0 tests only for a prefix: the file must begin with the PostScript
    // header.
    EXPECT_EQ(file.rfind("%!PS-Adobe", 0), 0u);
    EXPECT_NE(file.find("%%Page: " + std::to_string(pages)), std::string::npos);
    // There must be a marker for the last page and none past it, so exactly `pages` pages were
    // written.
    EXPECT_EQ(file.find("%%Page: " + std::to_string(pages + 1)), std::string::npos);
    // The footer's page text must name the last page against the total, here in the form "Page N
    // of N".
    EXPECT_NE(file.find("Page " + std::to_string(pages) + " of " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(file.find("Footer"), std::string::npos);
    EXPECT_NE(file.find("Project"), std::string::npos);
}

TEST_F(GridPrintWindow, SelectedRowsAreAskedForFirstAndACancelPrintsNothing)
{
    Fill(5);
    // Selecting one cell in row 2 makes `Print` ask first whether to print the selection.
    // Answering Cancel prints nothing and leaves no valid layout.
    grid->SetItemState(2, 1, grid->GetItemState(2, 1) | GCS_SELECTED);
    grid->answer = CAnsweredGrid::NPrintRows::Cancel;
    EXPECT_FALSE(grid->Print());
    EXPECT_EQ(grid->asked, 1);
    EXPECT_FALSE(grid->GetPrintLayout().IsValid());

    // Printing with a dialog's data takes its selection choice without asking.
    wxPrintDialogData data;
    data.SetSelection(true);
    // The last argument carries the dialog's selection choice. Only row 2 is laid out, on one
    // page, and the grid is not asked again.
    CGridPrintout printout(*grid, "grid", nullptr, data.GetSelection());
    const std::vector<wxImage> pages = RenderPages(printout, wxSize(600, 800));
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(grid->GetPrintLayout().GetPageRows(1), (std::vector<int>{2}));
    EXPECT_EQ(grid->asked, 1);
}

TEST_F(GridPrintWindow, AGridWithoutAWindowPrintsNoPages)
{
    // Its page count would otherwise stay at the job's default of 65535 pages.
    CGridCore headless(3, 2, 1, 0);
    // The printout is built on a grid that has no window. `RenderPages` returns nothing for it,
    // because its page info never starts at a page above 0.
    CGridPrintout printout(headless, "grid", nullptr, false);
    EXPECT_TRUE(RenderPages(printout, wxSize(600, 800)).empty());
    EXPECT_EQ(printout.GetPageCount(), 0);
    EXPECT_FALSE(printout.HasPage(1));
}

} // namespace
