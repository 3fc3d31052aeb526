/*
 * Starts wxWidgets and the device worker thread once for the whole test executable, and gives the
 * connection tests their helpers: a driver that walks the device-selection wizard through its test
 * observer, a runner for a private event loop, and a screenshot saver. CWxEnvironment is
 * registered during static initialisation, so gtest runs its SetUp before the first test and its
 * TearDown after the last. CWizardDriver installs one process-wide observer in its constructor and
 * clears it in its destructor, so a second driver replaces the first one's observer, and either
 * destructor removes it.
 */
#include "tests/connection/ConnectionTestSupport.h"

#include "app/connection/wx/DevFoundPage.h"
#include "app/connection/wx/ProgressRepaint.h"
#include "device/DeviceThread.h"
#include "resources/StringTable.h"
#include "tests/support/FailingWxAssert.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/window.h>

#include <chrono>
#include <thread>

namespace ConnectionTest
{
namespace
{

class CTestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

/// wxWidgets and the device worker, once for the whole executable.
class CWxEnvironment : public ::testing::Environment
{
public:
    // The order matters: the failing assert handler goes in before wxWidgets starts, the app
    // instance is set before wxEntryStart, and the device thread starts only once wxWidgets is up.
    void SetUp() override
    {
        // Static so the strings outlive this call, since wxWidgets keeps argc and argv in its app
        // object.
        static char name[] = "connection_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        TerrionTest::CFailingWxAssert::Install();
        wxApp::SetInstance(new CTestApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        wxInitAllImageHandlers();
        ASSERT_TRUE(Device::StartDeviceThread());
    }
    // The reverse of SetUp: the worker stops before wxWidgets is torn down.
    void TearDown() override
    {
        Device::StopDeviceThread();
        wxEntryCleanup();
    }
};

// gtest takes ownership of the environment; the pointer is kept only so the call runs at start-up.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CWxEnvironment);

} // namespace

CWizardDriver::CWizardDriver()
{
    CDevSelectSheet::SetTestObserver(
        [this](CDevSelectSheet& sheet, CDevSelectSheet::NStep step)
        {
            if (step == CDevSelectSheet::stepPageShown)
            {
                ++m_nPagesShown;
                // A true return from onPage means the test handled this page itself, so the driver
                // presses nothing.
                if (onPage && onPage(sheet))
                    return;
                // On the found page the driver presses nothing itself; onSearchPage may act, and
                // otherwise the end of the search decides below.
                if (sheet.GetCurrentPage() == sheet.GetFoundPage())
                {
                    if (onSearchPage)
                        onSearchPage(sheet);
                    return;
                }
                // The press is queued on the event loop rather than made inside the observer, so
                // the sheet finishes showing the page first.
                wxTheApp->CallAfter([&sheet] { sheet.PressButton(wxID_FORWARD); });
                return;
            }
            // Every step other than a shown page counts as an ended search.
            ++m_nSearches;
            if (onSearchEnded)
                onSearchEnded(sheet);
            // Forward being enabled after a search means a device was found: the driver goes on,
            // otherwise it cancels the wizard.
            const bool found = sheet.IsButtonEnabled(wxID_FORWARD);
            wxTheApp->CallAfter([&sheet, found] { sheet.PressButton(found ? wxID_FORWARD : wxID_CANCEL); });
        });
}

CWizardDriver::~CWizardDriver()
{
    CDevSelectSheet::SetTestObserver({});
}

// Dispatches all pending events and idle handlers in its own loop for ms milliseconds, with 10 ms
// sleeps between rounds; zero or negative ms returns at once.
void RunLoopFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    while (std::chrono::steady_clock::now() < end)
    {
        while (loop.Pending())
            loop.Dispatch();
        loop.ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SaveScreenshot(wxWindow* window, const std::string& name)
{
    // Let the window paint what it shows now.
    CProgressRepaint::Now(window);
    CProgressRepaint::Now(window);
    // The PNG goes to the test output directory under the given name, and a failed save is not
    // reported.
    ScreenImage(window->GetScreenRect())
        .SaveFile(wxString(std::string(TERRION_TEST_OUTPUT_DIR) + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
}

} // namespace ConnectionTest

// GTK, fontconfig and D-Bus keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    // One pattern per line, each naming a library whose leaks LeakSanitizer should not report.
    return "leak:libfontconfig\nleak:libglib\nleak:libgobject\nleak:libgtk-3\nleak:libgdk-3\nleak:libdbus\n"
           "leak:libpango\nleak:libcairo\nleak:libatk\nleak:libgio\n";
}
