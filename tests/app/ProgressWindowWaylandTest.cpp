// The page's progress window on a Wayland compositor (Weston, kiosk shell
// unless the run asks for another): a window of its own would be activated
// by the compositor and take the keyboard from the main window, which the
// kiosk shell then gives to no window when it closes. The progress window is
// a part of its owner's window instead: the main window keeps the keyboard
// while it shows and after it, and nothing can close it under its work. It
// sits in the middle of the page, inside the window, whatever the scale. A
// key and a click that reach the program while the work holds the main
// loop are dropped when it ends; those after it act.
#include "app/shell/PageProgress.h"
#include "app/shell/ProgressDlg.h"
#include "tests/app/Screenshots.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/support/ScreenImage.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <tuple>
#include <vector>

namespace TerrionTest
{

/// Where a colour fills the shot: the box of the rows and columns it
/// fills at least `least` pixels of (a pointer drawn over it counts for
/// nothing).
wxRect AreaOf(const wxImage& shot, const wxColour& colour, int least)
{
    std::vector<int> rows(static_cast<std::size_t>(shot.GetHeight()));
    std::vector<int> columns(static_cast<std::size_t>(shot.GetWidth()));
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (shot.GetRed(x, y) == colour.Red() && shot.GetGreen(x, y) == colour.Green() &&
                shot.GetBlue(x, y) == colour.Blue())
            {
                ++rows[static_cast<std::size_t>(y)];
                ++columns[static_cast<std::size_t>(x)];
            }
    const auto filled = [least](int n) { return n >= least; };
    const auto top = std::find_if(rows.begin(), rows.end(), filled);
    const auto left = std::find_if(columns.begin(), columns.end(), filled);
    if (top == rows.end() || left == columns.end())
        return {};
    const auto bottom = std::find_if(rows.rbegin(), rows.rend(), filled).base();
    const auto right = std::find_if(columns.rbegin(), columns.rend(), filled).base();
    return wxRect(
        wxPoint(static_cast<int>(left - columns.begin()), static_cast<int>(top - rows.begin())),
        wxPoint(static_cast<int>(right - columns.begin()) - 1, static_cast<int>(bottom - rows.begin()) - 1));
}

/// The colour most pixels of area have besides `other`.
wxColour CommonestBesides(const wxImage& shot, const wxRect& area, const wxColour& other)
{
    std::map<std::tuple<int, int, int>, int> counts;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
        {
            const wxColour c(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y));
            if (c != other)
                ++counts[{c.Red(), c.Green(), c.Blue()}];
        }
    if (counts.empty())
        return other;
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return wxColour(static_cast<unsigned char>(std::get<0>(most->first)),
                    static_cast<unsigned char>(std::get<1>(most->first)),
                    static_cast<unsigned char>(std::get<2>(most->first)));
}

/// Counts the keys and clicks that reach the program's windows while it lives.
class CInputCount : public wxEventFilter
{
public:
    CInputCount() { wxEvtHandler::AddFilter(this); }
    ~CInputCount() override { wxEvtHandler::RemoveFilter(this); }
    CInputCount(const CInputCount&) = delete;
    CInputCount& operator=(const CInputCount&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        keys += event.GetEventType() == wxEVT_KEY_DOWN ? 1 : 0;
        clicks += event.GetEventType() == wxEVT_LEFT_DOWN ? 1 : 0;
        return Event_Skip;
    }

    int keys = 0;
    int clicks = 0;
};

/// The user's Delete and a click at `at` (in the X display the compositor
/// is nested in), as its X back end gets them.
void TypeAndClick(Display* display, const wxPoint& at)
{
    XTestFakeMotionEvent(display, -1, at.x, at.y, 0);
    const KeyCode key = XKeysymToKeycode(display, XK_Delete);
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
}

TEST(ProgressWindowOnWayland, TheMainWindowKeepsTheKeyboardAndTheWindowStaysUntilItsWorkIsDone)
{
    ASSERT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) << "not on a Wayland display";
    // Small, where the window's own size is kept (a shell that fills the
    // output with it ignores it); a page of a colour of its own.
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Series", wxDefaultPosition, wxSize(400, 300));
    auto* page = new wxPanel(frame);
    const wxColour pageColour(255, 0, 255);
    page->SetBackgroundColour(pageColour);
    frame->Show();
    ASSERT_TRUE(PumpUntil([frame] { return frame->IsActive(); }, std::chrono::seconds(20)))
        << "the main window never had the keyboard";

    struct
    {
        bool painted = false;
        bool partOfOwner = false;
        bool mainActive = false;
        bool ownActive = true;
    } first;
    CProgressDlg* dialog = nullptr;
    // The compositor's output in the X display it is nested in, where the
    // user's keys and clicks come from.
    const char* xDisplay = std::getenv("DISPLAY");
    Display* user = xDisplay && *xDisplay ? XOpenDisplay(xDisplay) : nullptr;
    ASSERT_NE(user, nullptr) << "no X display around the compositor";
    // Where the page shows once the shell has done with showing the window.
    wxRect pageShown;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            const wxRect now = AreaOf(ScreenImage(wxRect(0, 0, 1024, 768)), pageColour, 30);
            const bool settled = !now.IsEmpty() && now == pageShown;
            pageShown = now;
            return settled;
        },
        std::chrono::seconds(20)))
        << "no page on the output";
    const wxPoint onPageCorner = pageShown.GetPosition() + wxPoint(8, 8);
    CInputCount input;
    CPageProgress::SetFirstPaintHook(
        [&](CProgressDlg& shown)
        {
            dialog = &shown;
            first.painted = true;
            first.partOfOwner = shown.IsPartOfOwner();
            first.mainActive = frame->IsActive();
            first.ownActive = shown.IsActive();
        });
    {
        CPageProgress progress(page, L"Please wait while copying to the clipboard...");
        CPageProgress::SetFirstPaintHook({});
        ASSERT_TRUE(first.painted);
        EXPECT_TRUE(first.partOfOwner);
        EXPECT_TRUE(first.mainActive) << "the progress window took the keyboard";
        EXPECT_FALSE(first.ownActive);
        // Asked to close as the compositor's close would ask: refused.
        gtk_window_close(GTK_WINDOW(dialog->GetHandle()));
        // The user types and clicks on the page meanwhile; the compositor
        // has handed them on by the next paints.
        TypeAndClick(user, onPageCorner);
        wxMilliSleep(300);
        for (int step = 1; step <= 6; ++step)
        {
            wxMilliSleep(100);
            progress.SetPos(step * 150);
        }
        EXPECT_TRUE(dialog->IsShown()) << "closed under its work";
        EXPECT_TRUE(frame->IsActive()) << "the keyboard left the main window during the work";
        // In the output's pixels: the page is where its colour is, the
        // window where the colour most common over the page besides it is.
        {
            const wxImage shot = ScreenImage(wxRect(0, 0, 1024, 768));
            EXPECT_TRUE(SaveArtefact(shot, L"progress_window_on_wayland.png"));
            const wxRect onPage = AreaOf(shot, pageColour, 30);
            ASSERT_FALSE(onPage.IsEmpty()) << "no page in the shot";
            const int scale = gdk_window_get_scale_factor(gtk_widget_get_window(dialog->GetHandle()));
            // Weston's kiosk shell at scale 2 gives the window more than its output.
            if (onPage.GetSize() == page->GetSize() * scale)
            {
                const wxRect window = AreaOf(shot, CommonestBesides(shot, onPage, pageColour), 30);
                ASSERT_FALSE(window.IsEmpty()) << "no progress window in the shot";
                const wxPoint off = (window.GetPosition() + window.GetBottomRight()) -
                                    (onPage.GetPosition() + onPage.GetBottomRight());
                EXPECT_LE(std::abs(off.x), 3 * 2 * scale) << "not in the page's middle across";
                EXPECT_LE(std::abs(off.y), 3 * 2 * scale) << "not in the page's middle down";
                EXPECT_TRUE(onPage.Contains(window)) << "beyond the page";
                EXPECT_EQ(window.GetSize(), dialog->GetSize() * scale) << "not the window's own size";
            }
            else
            {
                std::cout << "The page is not wholly on the output; the window's place is not measured\n";
            }
        }
    }
    // What the user did during the work is dropped; what follows acts.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(input.keys, 0) << "a key typed during the work acted after it";
    EXPECT_EQ(input.clicks, 0) << "a click during the work acted after it";
    TypeAndClick(user, onPageCorner);
    EXPECT_TRUE(PumpUntil([&] { return input.keys > 0 && input.clicks > 0; }, std::chrono::seconds(20)))
        << "a key and a click after the work did nothing";
    XCloseDisplay(user);
    // Once the window has gone the keys are still the main window's.
    PumpUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(frame->IsActive()) << "the keyboard went nowhere when the window closed";
    frame->Destroy();
    Pump();
}

} // namespace TerrionTest
