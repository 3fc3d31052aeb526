#include "tests/support/PaintAtSize.h"

#include "tests/grid/GridGuiPump.h"
#include "tests/support/StderrCapture.h"

#include <wx/window.h>

#include <chrono>
#include <optional>

namespace TerrionTest
{

SPaintAtSize PaintAtSize(wxWindow& window, wxSize size)
{
    SPaintAtSize result;
    std::optional<wxSize> paintedAt;
    // Bound last, it runs first and passes the paint on to the window's own handler.
    const auto count = [&](wxPaintEvent& event)
    {
        ++result.paints;
        paintedAt = window.GetSize();
        event.Skip();
    };
    window.Bind(wxEVT_PAINT, count);
    {
        const CStderrCapture errors;
        window.SetSize(size);
        window.Refresh();
        window.Update();
        // The expose comes from the X server, late on a busy machine. A
        // top-level window may be given the size its contents need instead:
        // then the paint at that size is the one to wait for.
        PumpUntil([&] { return paintedAt == window.GetSize(); }, std::chrono::seconds(5));
        Pump();
        result.errors = errors.Text();
    }
    window.Unbind(wxEVT_PAINT, count);
    return result;
}

bool HasInvalidRectangle(const std::string& errors)
{
    return errors.find("Invalid rectangle") != std::string::npos;
}

} // namespace TerrionTest
