// The page's progress window on a Wayland compositor (Weston, kiosk shell
// unless the run asks for another): a window of its own would be activated
// by the compositor and take the keyboard from the main window, which the
// kiosk shell then gives to no window when it closes. The progress window is
// a part of its owner's window instead: the main window keeps the keyboard
// while it shows and after it, and nothing can close it under its work.
#include "app/shell/PageProgress.h"
#include "app/shell/ProgressDlg.h"
#include "tests/app/Screenshots.h"
#include "tests/grid/GridGuiPump.h"
#include "tests/support/ScreenImage.h"

#include <gtest/gtest.h>

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <chrono>
#include <cstdlib>

namespace TerrionTest
{

TEST(ProgressWindowOnWayland, TheMainWindowKeepsTheKeyboardAndTheWindowStaysUntilItsWorkIsDone)
{
    ASSERT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) << "not on a Wayland display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Series", wxDefaultPosition, wxSize(800, 600));
    auto* page = new wxPanel(frame);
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
        for (int step = 1; step <= 6; ++step)
        {
            wxMilliSleep(100);
            progress.SetPos(step * 150);
        }
        EXPECT_TRUE(dialog->IsShown()) << "closed under its work";
        EXPECT_TRUE(frame->IsActive()) << "the keyboard left the main window during the work";
        // The compositor's output in the X display it is nested in.
        if (const char* display = std::getenv("DISPLAY"); display && *display)
        {
            EXPECT_TRUE(
                SaveArtefact(ScreenImage(wxRect(0, 0, 1024, 768)), L"progress_window_on_wayland.png"));
        }
    }
    // Once the window has gone the keys are still the main window's.
    PumpUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(frame->IsActive()) << "the keyboard went nowhere when the window closed";
    frame->Destroy();
    Pump();
}

} // namespace TerrionTest
