// A menu opened near the bottom of the screen on Wayland (Weston's desktop
// shell nested in Xvfb): the program there cannot know where its window is,
// so the menu must still come out whole on the screen. The window is moved with the
// shell's own Super+drag, through real X input to the nested compositor.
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

// The Weston output's window sits at the X display's top-left.
const wxRect kOutput(0, 0, 1024, 768);
const wxColour kFrameColour(200, 0, 200);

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
    void Move(wxPoint at)
    {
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
    void Click(wxPoint at, unsigned button)
    {
        Move(at);
        Button(button, true);
        Button(button, false);
    }

private:
    /// One step, then a moment for the compositor and the program to see it.
    void Send(const std::function<void()>& step)
    {
        step();
        XSync(m_display, False);
        PumpUntil([] { return false; }, std::chrono::milliseconds(60));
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

/// Where `face` shows whole in `image`, if it does: nearly every pixel in
/// place (the compositor's copy may differ in a few, text among them).
std::optional<wxPoint> FindWhole(const wxImage& image, const wxImage& face)
{
    const auto same = [&](int x, int y, int fx, int fy)
    {
        return std::abs(image.GetRed(x, y) - face.GetRed(fx, fy)) <= 8 &&
               std::abs(image.GetGreen(x, y) - face.GetGreen(fx, fy)) <= 8 &&
               std::abs(image.GetBlue(x, y) - face.GetBlue(fx, fy)) <= 8;
    };
    const int allowed = face.GetWidth() * face.GetHeight() / 50;
    for (int y = 0; y + face.GetHeight() <= image.GetHeight(); ++y)
        for (int x = 0; x + face.GetWidth() <= image.GetWidth(); ++x)
        {
            // The frame's corners first, then the whole face.
            if (!same(x, y, 0, 0) || !same(x + face.GetWidth() - 1, y + face.GetHeight() - 1,
                                           face.GetWidth() - 1, face.GetHeight() - 1))
                continue;
            int wrong = 0;
            for (int fy = 0; fy < face.GetHeight() && wrong <= allowed; ++fy)
                for (int fx = 0; fx < face.GetWidth(); ++fx)
                    wrong += same(x + fx, y + fy, fx, fy) ? 0 : 1;
            if (wrong <= allowed)
                return wxPoint(x, y);
        }
    return std::nullopt;
}

void SaveArtefact(const wxImage& image, const wxString& name)
{
    wxFileName::Mkdir(TERRION_MENUS_ARTEFACTS, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(image.SaveFile(wxString(TERRION_MENUS_ARTEFACTS "/") + name, wxBITMAP_TYPE_PNG));
}

} // namespace

TEST(OwMenuWayland, AMenuNearTheBottomShowsWholeAndItsItemsAreChosenByClicks)
{
    CXInput input;
    ASSERT_TRUE(input.IsOpen());
    ASSERT_TRUE(OwMenuWindow::IsPlacedByCompositor()) << "not on a Wayland display";

    const CGridImageList images = Images();
    OwMenu menu;
    Fill(menu, images);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menu on Wayland", wxDefaultPosition, wxSize(420, 260));
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(kFrameColour);
    frame->Show();

    // The shell put the window somewhere; drag it to the lower middle.
    wxRect shown;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            shown = Find(ScreenImage(kOutput), kFrameColour);
            return shown.width > 300 && shown.height > 150;
        }))
        << "the window never showed";
    const wxPoint grip = shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2);
    const wxPoint goal(kOutput.width / 2, kOutput.height - 30 - shown.height / 2);
    // Weston's X back end moves its pointer by the X pointer's steps, not to
    // its place: a sweep to the far corner and back to the top-left pins
    // both at the same point first.
    input.Move(wxPoint(kOutput.GetRight(), kOutput.GetBottom()));
    input.Move(wxPoint(0, 0));
    input.Move(grip);
    input.Key(XK_Super_L, true);
    input.Button(1, true);
    for (int step = 1; step <= 5; ++step)
        input.Move(grip + (goal - grip) * step / 5);
    input.Button(1, false);
    input.Key(XK_Super_L, false);
    wxRect moved;
    wxImage shot;
    const bool wasMoved = PumpUntil(
        [&]
        {
            shot = ScreenImage(kOutput);
            moved = Find(shot, kFrameColour);
            return moved.GetBottom() > kOutput.height - 80 && moved.y > 300 && moved.x > 200;
        },
        std::chrono::seconds(5));
    if (!wasMoved)
        SaveArtefact(shot, "menu-wayland-not-moved.png");
    ASSERT_TRUE(wasMoved) << "the window was not moved: " << moved.x << "," << moved.y;

    // A right-click near the window's bottom opens the menu where it was clicked.
    const SOwMenuColors colors = OwMenuSystemLook::Colors();
    const SOwMenuMetrics metrics = OwMenuSystemLook::Metrics();
    const wxImage face = OwMenuWindow::Render(menu, -1, colors, metrics).ConvertToImage();
    std::optional<wxPoint> menuAt;
    unsigned chosen = 999;
    panel->Bind(
        wxEVT_RIGHT_DOWN,
        [&](wxMouseEvent& event)
        {
            const wxPoint at = panel->ClientToScreen(event.GetPosition());
            panel->CallAfter(
                [&]
                {
                    const bool placed = PumpUntil(
                        []
                        {
                            OwMenuPopup* popup = OwMenuPopup::GetActive();
                            return popup != nullptr && !popup->GetWindow(0)->GetPlacedRect().IsEmpty();
                        },
                        std::chrono::seconds(10));
                    if (placed)
                        PumpUntil([&]
                                  { return (menuAt = FindWhole(ScreenImage(kOutput), face)).has_value(); },
                                  std::chrono::seconds(5));
                    shot = ScreenImage(kOutput);
                    if (OwMenuPopup* popup = OwMenuPopup::GetActive())
                        popup->Dismiss();
                });
            chosen = OwMenuPopup::Track(menu, panel, at);
        });
    const wxPoint click(moved.x + 40, moved.GetBottom() - 12);
    input.Click(click, 3);
    ASSERT_TRUE(PumpUntil([&] { return chosen != 999; }, std::chrono::seconds(20)));
    SaveArtefact(shot, "menu-wayland-bottom.png");
    ASSERT_TRUE(menuAt.has_value()) << "the menu does not show whole on the screen";
    EXPECT_EQ(chosen, 0u);
    frame->Destroy();
    Pump();
}
