// Menus on Wayland (Weston's desktop shell or mutter, nested in Xvfb): the
// program there cannot know where its window is, so a menu opened near the
// bottom of the screen must still come out whole, and clicks and keys must
// reach its items. The window is moved low with the shell's own Super+drag,
// and every step is real X input to the nested compositor, read back from
// the X screen.
#include <cstdlib>
#include <functional>
#include <optional>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "menus/wx/OwMenuPopup.h"
#include "menus/wx/OwMenuSystemLook.h"
#include "menus/wx/OwMenuWindow.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/menus/MenuSample.h"
#include "tests/support/ScreenImage.h"

// Last: Xlib's macros clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{

using namespace menu_sample;
using TerrionTest::ScreenImage;

const wxColour kFrameColour(200, 0, 200);
const unsigned kNoAnswer = 999;

/// Real pointer and key input on the X display the compositor is nested in.
class CXInput
{
public:
    CXInput() : m_display(XOpenDisplay(nullptr)) {}
    ~CXInput()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    CXInput(const CXInput&) = delete;
    CXInput& operator=(const CXInput&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    /// The output: the compositor's window at the X display's top-left, the same
    /// size in the screen's pixels at every scale (tests/support/wayland-seat.sh).
    static wxRect Output() { return wxRect(0, 0, 1024, 768); }
    /// Moves the pointer to `at` in two steps: GTK holds a lone motion that
    /// came with an enter until something else comes (a user moves on).
    void Move(wxPoint at)
    {
        Send([&] { XTestFakeMotionEvent(m_display, -1, at.x - 1, at.y, 0); });
        Send([&] { XTestFakeMotionEvent(m_display, -1, at.x, at.y, 0); });
    }
    void Button(unsigned button, bool down)
    {
        Send([&] { XTestFakeButtonEvent(m_display, button, down, 0); });
    }
    void Key(KeySym key, bool down)
    {
        Send([&] { XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), down, 0); });
    }
    void Press(KeySym key)
    {
        Key(key, true);
        Key(key, false);
    }
    void Click(wxPoint at, unsigned button)
    {
        Move(at);
        Button(button, true);
        Button(button, false);
    }
    /// Weston's X back end moves its pointer by the X pointer's steps, not
    /// to its place: a sweep to the far corner and back to the top-left
    /// pins both at the same point.
    void Pin()
    {
        const wxRect output = Output();
        Move(wxPoint(output.GetRight(), output.GetBottom()));
        Move(wxPoint(0, 0));
    }

private:
    /// One step, then a moment for the compositor and the program to see it.
    void Send(const std::function<void()>& step)
    {
        step();
        XSync(m_display, False);
        PumpUntil([] { return false; }, std::chrono::milliseconds(40));
    }

    Display* m_display;
};

/// The bounds of the pixels of `colour` in `image`; empty without any.
wxRect Find(const wxImage& image, const wxColour& colour)
{
    wxRect found;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                image.GetBlue(x, y) == colour.Blue())
                found = found.IsEmpty() ? wxRect(x, y, 1, 1) : found.Union(wxRect(x, y, 1, 1));
    return found;
}

/// Where `face` shows whole in `image`, if it does: both corners of its
/// frame and nearly every pixel in place (the screen lays text out a pixel
/// apart here and there at scale 2). The best place where several fit: a
/// frame two pixels wide fits a pixel off too.
std::optional<wxPoint> FindWhole(const wxImage& image, const wxImage& face)
{
    const auto same = [&](int x, int y, int fx, int fy)
    {
        return std::abs(image.GetRed(x, y) - face.GetRed(fx, fy)) <= 8 &&
               std::abs(image.GetGreen(x, y) - face.GetGreen(fx, fy)) <= 8 &&
               std::abs(image.GetBlue(x, y) - face.GetBlue(fx, fy)) <= 8;
    };
    std::optional<wxPoint> best;
    int fewest = face.GetWidth() * face.GetHeight() / 16 + 1;
    for (int y = 0; y + face.GetHeight() <= image.GetHeight(); ++y)
        for (int x = 0; x + face.GetWidth() <= image.GetWidth(); ++x)
        {
            if (!same(x, y, 0, 0) || !same(x + face.GetWidth() - 1, y + face.GetHeight() - 1,
                                           face.GetWidth() - 1, face.GetHeight() - 1))
                continue;
            int wrong = 0;
            for (int fy = 0; fy < face.GetHeight() && wrong < fewest; ++fy)
                for (int fx = 0; fx < face.GetWidth(); ++fx)
                    wrong += same(x + fx, y + fy, fx, fy) ? 0 : 1;
            if (wrong < fewest)
            {
                fewest = wrong;
                best = wxPoint(x, y);
            }
        }
    return best;
}

void SaveArtefact(const wxImage& image, const wxString& name)
{
    wxFileName::Mkdir(TERRION_MENUS_ARTEFACTS, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(image.SaveFile(wxString(TERRION_MENUS_ARTEFACTS "/") + name, wxBITMAP_TYPE_PNG));
}

class OwMenuWayland : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_input = new CXInput;
        ASSERT_TRUE(s_input->IsOpen());
        ASSERT_TRUE(OwMenuWindow::IsPlacedByCompositor()) << "not on a Wayland display";
        s_frame = new wxFrame(nullptr, wxID_ANY, "menu on Wayland");
        s_frame->SetClientSize(380, 220);
        s_panel = new wxPanel(s_frame);
        s_panel->SetBackgroundColour(kFrameColour);
        s_frame->Show();

        // The shell put the window somewhere; drag it to the lower middle.
        const wxRect output = CXInput::Output();
        wxRect shown;
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                shown = Find(ScreenImage(output), kFrameColour);
                return shown.width > 300 && shown.height > 150;
            }))
            << "the window never showed";
        const wxPoint grip = shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2);
        const wxPoint goal(output.width / 2, output.height - 30 - shown.height / 2);
        s_input->Pin();
        s_input->Move(grip);
        s_input->Key(XK_Super_L, true);
        s_input->Button(1, true);
        for (int step = 1; step <= 5; ++step)
            s_input->Move(grip + (goal - grip) * step / 5);
        s_input->Button(1, false);
        s_input->Key(XK_Super_L, false);
        wxImage shot;
        const bool moved = PumpUntil(
            [&]
            {
                shot = ScreenImage(output);
                s_window = Find(shot, kFrameColour);
                return s_window.GetBottom() > output.height - 80 && s_window.y > 100 && s_window.x > 50;
            },
            std::chrono::seconds(5));
        if (!moved)
            SaveArtefact(shot, "menu-wayland-not-moved.png");
        ASSERT_TRUE(moved) << "the window was not moved: " << s_window.x << "," << s_window.y;
    }
    static void TearDownTestSuite()
    {
        if (s_frame != nullptr)
            s_frame->Destroy();
        Pump();
        delete s_input;
    }
    void SetUp() override
    {
        ASSERT_NE(s_frame, nullptr);
        ASSERT_FALSE(s_window.IsEmpty());
        Fill(menu, images);
    }

    /// The screen's pixels per pixel of the program.
    static int Scale() { return static_cast<int>(s_frame->GetContentScaleFactor() + 0.5); }
    /// The face of `menu` as the screen shows it with nothing selected.
    static wxImage Face(OwMenu& menu)
    {
        return OwMenuWindow::Render(menu, -1, OwMenuSystemLook::Colors(), OwMenuSystemLook::Metrics(),
                                    s_frame->GetContentScaleFactor())
            .ConvertToImage();
    }
    /// The centre of `item` of open menu `level` on the screen, its face at `at`.
    static wxPoint Centre(wxPoint at, int level, int item)
    {
        const SGridRect rect = OwMenuPopup::GetActive()->GetWindow(level)->GetLayout().GetItemRect(item);
        return at + wxPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2) * Scale();
    }
    /// Where open menu `level` shows whole on the screen, if it does.
    static std::optional<wxPoint> FindOpen(int level, wxImage& shot)
    {
        std::optional<wxPoint> at;
        PumpUntil(
            [&]
            {
                OwMenuPopup* popup = OwMenuPopup::GetActive();
                if (popup == nullptr || popup->GetLevelCount() <= level)
                    return false;
                OwMenuWindow* window = popup->GetWindow(level);
                if (window->GetPlacedRect().IsEmpty())
                    return false;
                shot = ScreenImage(CXInput::Output());
                return (at = FindWhole(shot, Face(*window->GetMenu()))).has_value();
            },
            std::chrono::seconds(5));
        return at;
    }

    /// Right-clicks near the window's bottom-left corner and plays `script`
    /// with the menu found whole on the screen at the given point; returns
    /// the command, 0 when dismissed. The menu opens on the press, or on the
    /// release as the grid's and the summary's menus do.
    unsigned Track(const std::function<void(wxPoint)>& script, const wxString& artefact,
                   bool onRelease = false)
    {
        unsigned chosen = kNoAnswer;
        bool whole = false;
        const auto open = [&](wxMouseEvent& event)
        {
            const wxPoint at = s_panel->ClientToScreen(event.GetPosition());
            s_panel->CallAfter(
                [&]
                {
                    if (!onRelease)
                        s_input->Button(3, false);
                    wxImage shot;
                    const std::optional<wxPoint> menuAt = FindOpen(0, shot);
                    SaveArtefact(shot, artefact);
                    whole = menuAt.has_value();
                    if (whole)
                        script(*menuAt);
                    PumpUntil(
                        []
                        {
                            OwMenuPopup* popup = OwMenuPopup::GetActive();
                            return popup == nullptr || popup->GetTracking().IsDone();
                        },
                        std::chrono::seconds(3));
                    // A script that left the menu open fails its checks but does not hang.
                    OwMenuPopup* popup = OwMenuPopup::GetActive();
                    if (popup != nullptr && !popup->GetTracking().IsDone())
                        popup->Dismiss();
                });
            chosen = OwMenuPopup::Track(menu, s_panel, at);
        };
        const wxEventTypeTag<wxMouseEvent> opening = onRelease ? wxEVT_RIGHT_UP : wxEVT_RIGHT_DOWN;
        s_panel->Bind(opening, open);
        s_input->Pin();
        s_input->Move(wxPoint(s_window.x + 40, s_window.GetBottom() - 12));
        s_input->Button(3, true);
        if (onRelease)
            s_input->Button(3, false);
        const bool answered = PumpUntil([&] { return chosen != kNoAnswer; }, std::chrono::seconds(20));
        s_panel->Unbind(opening, open);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(whole) << "the menu does not show whole on the screen";
        return chosen;
    }

    const CGridImageList images = Images();
    OwMenu menu;

    static inline CXInput* s_input = nullptr;
    static inline wxFrame* s_frame = nullptr;
    static inline wxPanel* s_panel = nullptr;
    /// The window's client area on the screen, after the move.
    static inline wxRect s_window;
};

} // namespace

// First of the cases: the first menu of a run counts (sway).
TEST_F(OwMenuWayland, AMenuClosedByEscapeLeavesTheWindowTakingClicks)
{
    for (int round = 1; round <= 2; ++round)
    {
        const unsigned dismissed =
            Track([&](wxPoint) { s_input->Press(XK_Escape); }, "menu-wayland-escape-then-click.png", true);
        EXPECT_EQ(dismissed, 0u);
        // A click elsewhere in the window, the pointer never leaving it.
        bool clicked = false;
        const auto click = [&](wxMouseEvent& event)
        {
            clicked = true;
            event.Skip();
        };
        s_panel->Bind(wxEVT_LEFT_DOWN, click);
        s_input->Click(wxPoint(s_window.GetRight() - 30, s_window.y + 20), 1);
        PumpUntil([&] { return clicked; }, std::chrono::seconds(2));
        s_panel->Unbind(wxEVT_LEFT_DOWN, click);
        EXPECT_TRUE(clicked) << "menu " << round << ": the window ignored the click after Escape";
    }
}

// The compositor sends a click on the program's own window to that window,
// not to the menu, and closes nothing itself; on sway and mutter GDK then
// handed it to the menu's own GtkWindow, where it was lost.
TEST_F(OwMenuWayland, AClickInTheWindowBesideTheMenuClosesItAndTheNextClickActs)
{
    for (const bool onRelease : {true, false})
    {
        const char* const opened = onRelease ? "opened on the release" : "opened on the press";
        int presses = 0;
        const auto press = [&](wxMouseEvent& event)
        {
            ++presses;
            event.Skip();
        };
        s_panel->Bind(wxEVT_LEFT_DOWN, press);
        // Above the menu, which opens upwards from near the bottom-left
        // corner, and over its columns: read against the menu's own corner
        // the point would fall on its first item.
        const wxPoint beside = s_window.GetPosition() + wxPoint(100, 20) * Scale();
        bool clear = false;
        bool closed = false;
        const unsigned chosen = Track(
            [&](wxPoint at)
            {
                clear = !wxRect(at, Face(menu).GetSize()).Contains(beside);
                s_input->Click(beside, 1);
                closed = PumpUntil([] { return OwMenuPopup::GetActive()->GetTracking().IsDone(); },
                                   std::chrono::seconds(2));
            },
            "menu-wayland-click-beside.png", onRelease);
        EXPECT_TRUE(clear) << opened << ": the click landed on the menu";
        EXPECT_TRUE(closed) << opened;
        EXPECT_EQ(chosen, 0u) << opened;
        // As GTK's own menus do, the click that closes the menu does nothing more.
        EXPECT_EQ(presses, 0) << opened;
        s_input->Click(wxPoint(s_window.GetRight() - 30, s_window.y + 20), 1);
        PumpUntil([&] { return presses > 0; }, std::chrono::seconds(2));
        s_panel->Unbind(wxEVT_LEFT_DOWN, press);
        EXPECT_EQ(presses, 1) << opened << ": the next click did not reach the window";
    }
}

// On Weston and mutter GTK draws the window's title bar and handles a press
// there itself, without wx: the menu stayed open. A press on the title or on
// a button of the title bar closes the menu and goes no further, as with
// GTK's own menus: the title takes the next press for no double click, the
// button does not act. On sway that side of the window is the compositor's,
// outside the program.
TEST_F(OwMenuWayland, APressOnTheTitleBarClosesTheMenuAndGoesNoFurther)
{
    struct SCase
    {
        const char* what;
        wxPoint at;
        bool pressAgain;
    };
    const SCase cases[] = {
        {"the title", s_window.GetPosition() + wxPoint(s_window.width / 2, -12 * Scale()), true},
        {"the maximize button", wxPoint(s_window.GetRight() - 52 * Scale(), s_window.y - 19 * Scale()),
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        int presses = 0;
        const auto press = [&](wxMouseEvent& event)
        {
            ++presses;
            event.Skip();
        };
        s_panel->Bind(wxEVT_LEFT_DOWN, press);
        bool closed = false;
        const unsigned chosen = Track(
            [&](wxPoint at)
            {
                // Over the menu first: there the window has the pointer back.
                s_input->Move(Centre(at, 0, 0));
                s_input->Click(c.at, 1);
                closed = PumpUntil([] { return OwMenuPopup::GetActive()->GetTracking().IsDone(); },
                                   std::chrono::seconds(2));
            },
            "menu-wayland-title-bar.png", true);
        EXPECT_TRUE(closed);
        EXPECT_EQ(chosen, 0u);
        if (c.pressAgain)
        {
            s_input->Button(1, true);
            s_input->Button(1, false);
        }
        PumpUntil([] { return s_frame->IsMaximized(); }, std::chrono::milliseconds(500));
        EXPECT_FALSE(s_frame->IsMaximized()) << "the press that closed the menu went on to the title bar";
        if (s_frame->IsMaximized())
        {
            s_frame->Maximize(false);
            PumpUntil([] { return Find(ScreenImage(CXInput::Output()), kFrameColour) == s_window; },
                      std::chrono::seconds(5));
        }
        EXPECT_EQ(presses, 0);
        s_input->Click(wxPoint(s_window.GetRight() - 30, s_window.y + 20), 1);
        PumpUntil([&] { return presses > 0; }, std::chrono::seconds(2));
        s_panel->Unbind(wxEVT_LEFT_DOWN, press);
        EXPECT_EQ(presses, 1) << "the next click did not reach the window";
    }
}

TEST_F(OwMenuWayland, TheLastItemOfAMenuNearTheBottomIsChosenByAClick)
{
    int hovered = -1;
    const unsigned chosen = Track(
        [&](wxPoint at)
        {
            s_input->Move(Centre(at, 0, kChecked));
            PumpUntil([] { return OwMenuPopup::GetActive()->GetWindow(0)->GetSelection() == kChecked; },
                      std::chrono::seconds(2));
            hovered = OwMenuPopup::GetActive()->GetWindow(0)->GetSelection();
            s_input->Button(1, true);
            s_input->Button(1, false);
        },
        "menu-wayland-bottom.png");
    EXPECT_EQ(hovered, kChecked);
    EXPECT_EQ(chosen, 3u);
}

TEST_F(OwMenuWayland, TheSubMenuOpensBesideItsRowAndItsItemIsChosenByAClick)
{
    std::optional<wxPoint> subAt;
    wxRect row;
    wxSize subSize;
    wxPoint parentAt;
    const unsigned chosen = Track(
        [&](wxPoint at)
        {
            parentAt = at;
            s_input->Move(Centre(at, 0, kMore));
            wxImage shot;
            subAt = FindOpen(1, shot);
            SaveArtefact(shot, "menu-wayland-sub-menu.png");
            if (!subAt)
                return;
            const SGridRect more = OwMenuPopup::GetActive()->GetWindow(0)->GetLayout().GetItemRect(kMore);
            row = wxRect(at.x, at.y + more.top * Scale(), 1, more.Height() * Scale());
            subSize = OwMenuPopup::GetActive()->GetWindow(1)->GetSize() * Scale();
            s_input->Move(Centre(*subAt, 1, 1));
            s_input->Button(1, true);
            s_input->Button(1, false);
        },
        "menu-wayland-more.png");
    ASSERT_TRUE(subAt.has_value()) << "the sub-menu does not show whole on the screen";
    // Beside the menu, over the row of its item (found to a pixel where a
    // pixel of the program is two on the screen).
    const int parentWidth = Face(menu).GetWidth();
    EXPECT_NEAR(subAt->x, parentAt.x + parentWidth, Scale() - 1);
    EXPECT_LE(subAt->y, row.y);
    EXPECT_GE(subAt->y + subSize.y, row.GetBottom());
    EXPECT_EQ(chosen, 52u);
}

TEST_F(OwMenuWayland, AClickOutsideTheProgramDismisses)
{
    bool closed = false;
    const unsigned chosen = Track(
        [&](wxPoint)
        {
            // The desktop, above the window.
            s_input->Click(wxPoint(s_window.x + 40, s_window.y / 2), 1);
            closed = PumpUntil([] { return OwMenuPopup::GetActive()->GetTracking().IsDone(); },
                               std::chrono::seconds(2));
        },
        "menu-wayland-outside.png");
    EXPECT_TRUE(closed);
    EXPECT_EQ(chosen, 0u);
}

TEST_F(OwMenuWayland, KeysMoveTheSelectionChooseAndDismiss)
{
    const auto levels = [](int count)
    {
        return PumpUntil([count] { return OwMenuPopup::GetActive()->GetLevelCount() == count; },
                         std::chrono::seconds(2));
    };
    const unsigned chosen = Track(
        [&](wxPoint)
        {
            s_input->Press(XK_Up); // the last item: the sub-menu
            s_input->Press(XK_Right);
            levels(2);
            s_input->Press(XK_Down);
            s_input->Press(XK_Return);
        },
        "menu-wayland-keys.png");
    EXPECT_EQ(chosen, 52u);

    // The keys come back to the menu when its sub-menu closes.
    bool subMenuClosed = false;
    const unsigned back = Track(
        [&](wxPoint)
        {
            s_input->Press(XK_Up);
            s_input->Press(XK_Right);
            levels(2);
            s_input->Press(XK_Escape);
            subMenuClosed = levels(1);
            s_input->Press(XK_Up); // over the disabled item
            s_input->Press(XK_Return);
        },
        "menu-wayland-keys-back.png");
    EXPECT_TRUE(subMenuClosed);
    EXPECT_EQ(back, 3u);

    const unsigned dismissed = Track([&](wxPoint) { s_input->Press(XK_Escape); }, "menu-wayland-escape.png");
    EXPECT_EQ(dismissed, 0u);
}
