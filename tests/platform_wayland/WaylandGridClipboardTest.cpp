// The grid window's clipboard on a Wayland display: its copy reaches other
// programs, and its paste takes what another program copied after it.
#include "grid/GridCtrl.h"
#include "platform/wx/ClipboardFetch.h"
#include "platform/wx/WxClipboard.h"
#include "tests/grid/GridWindowPair.h"
#include "tests/platform_wayland/WlCopy.h"
#include "tests/platform_wayland/WlPaste.h"
#include "tests/platform_wx/XClipboardOwner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace TerrionTest
{
namespace
{

using namespace std::chrono_literals;
using Platform::CClipboardData;

// Sends a menu command to the grid's own event handler as a menu pick would, with the grid set as
// the event's source.
void Command(CGridCtrl* grid, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(event);
}

/// The text this program's paste reads now; "<none>" for none.
std::wstring ClipboardText()
{
    std::optional<CClipboardData> fetched;
    // Asks only for Unicode text; the answer arrives from the event loop, so the loop is pumped
    // until it does.
    CClipboardFetch fetch({CClipboardData::kUnicodeText},
                          [&](CClipboardData snapshot) { fetched = snapshot; });
    EXPECT_TRUE(PumpEventsUntil([&] { return fetched.has_value(); }, 20s));
    const std::vector<std::uint8_t>* block = fetched ? fetched->Find(CClipboardData::kUnicodeText) : nullptr;
    return block ? CWxClipboard::TextOf(*block) : L"<none>";
}

} // namespace

TEST(WaylandGridClipboard, CopyReachesOtherProgramsAndTheirLaterTextPastes)
{
    SGridWindowPair pair;
    pair.Open("grid on Wayland");
    ASSERT_TRUE(PumpEventsUntil([&] { return pair.frame->IsActive(); }, 20s)) << "the frame has no keyboard";
    SGridWindowPair::Fill(pair.left, L"r");
    pair.left->SetSelectedRange(1, 1, 2, 2);
    Command(pair.left, wxID_COPY);
    const std::vector<std::uint8_t> copied = CWlPaste::Bytes("text/plain;charset=utf-8");
    // The copy reaches wl-paste as tab-separated cells with CRLF between lines, the header line
    // first and no line end after the last row.
    EXPECT_EQ(std::string(copied.begin(), copied.end()), "H1\tH2\t\r\nr1c1\tr1c2\r\nr2c1\tr2c2");

    {
        const std::string text = "x\ty\n";
        CWlCopy other(std::vector<std::uint8_t>(text.begin(), text.end()), "text/plain;charset=utf-8");
        ASSERT_TRUE(other.IsRunning());
        // The program learns of the new owner from the compositor.
        const auto end = std::chrono::steady_clock::now() + 20s;
        std::wstring now = ClipboardText();
        // Reads again every 50 ms, for up to 20 s, until the fetch gives wl-copy's text rather
        // than the grid's own.
        while (now != L"x\ty\n" && std::chrono::steady_clock::now() < end)
        {
            PumpEventsFor(50ms);
            now = ClipboardText();
        }
        ASSERT_EQ(now, L"x\ty\n") << "still answered from the grid's own copy";
        pair.right->SetFocusCell(1, 0);
        pair.right->SetFocus();
        Command(pair.right, wxID_PASTE);
        // The paste may finish after the command returns, so the cell is watched until it fills.
        EXPECT_TRUE(PumpEventsUntil([&] { return pair.right->GetItemText(1, 0) != L""; }, 20s));
        // Row joins the cells with bars: x and y land in the first two columns of row 1.
        EXPECT_EQ(SGridWindowPair::Row(pair.right, 1), L"x|y||");
    }
    pair.Close();
}

} // namespace TerrionTest
