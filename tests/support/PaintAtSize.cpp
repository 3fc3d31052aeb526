#include "tests/support/PaintAtSize.h"

#include "tests/support/StderrCapture.h"

#include <wx/app.h>
#include <wx/window.h>

namespace TerrionTest
{

SPaintAtSize PaintAtSize(wxWindow& window, wxSize size)
{
    SPaintAtSize result;
    // Bound last, it runs first and passes the paint on to the window's own handler.
    const auto count = [&result](wxPaintEvent& event)
    {
        ++result.paints;
        event.Skip();
    };
    window.Bind(wxEVT_PAINT, count);
    {
        const CStderrCapture errors;
        window.SetSize(size);
        wxTheApp->Yield(true);
        window.Refresh();
        window.Update();
        wxTheApp->Yield(true);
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
