#include "tests/support/PaintAtSize.h"

#include "tests/grid/GridGuiPump.h"
#include "tests/support/StderrCapture.h"

#include <wx/window.h>

#include <chrono>
#include <optional>

namespace TerrionTest
{
namespace
{

/// Sizes the window when size is given, asks for its paint and waits for
/// it; how often it was painted meanwhile (0: never).
int PaintAndWait(wxWindow& window, std::optional<wxSize> size)
{
    int paints = 0;
    std::optional<wxSize> paintedAt;
    // Bound last, it runs first and passes the paint on to the window's own handler.
    const auto count = [&](wxPaintEvent& event)
    {
        ++paints;
        paintedAt = window.GetSize();
        event.Skip();
    };
    window.Bind(wxEVT_PAINT, count);
    if (size)
        window.SetSize(*size);
    window.Refresh();
    window.Update();
    // The expose comes from the X server, late on a busy machine. A
    // top-level window may be given the size its contents need instead of
    // the one asked: then the paint at that size is the one to wait for.
    PumpUntil([&] { return paintedAt == window.GetSize(); }, std::chrono::seconds(5));
    Pump();
    window.Unbind(wxEVT_PAINT, count);
    return paints;
}

} // namespace

SPaintAtSize PaintAtSize(wxWindow& window, wxSize size)
{
    SPaintAtSize result;
    const CStderrCapture errors;
    result.paints = PaintAndWait(window, size);
    result.errors = errors.Text();
    return result;
}

bool Repainted(wxWindow& window)
{
    return PaintAndWait(window, std::nullopt) > 0;
}

bool HasInvalidRectangle(const std::string& errors)
{
    return errors.find("Invalid rectangle") != std::string::npos;
}

} // namespace TerrionTest
