#include "platform/wx/PaintableArea.h"

#include <wx/window.h>

#include <algorithm>

CPaintableArea::CPaintableArea(const wxWindow& window)
    : CPaintableArea(window, wxRect(window.GetClientSize()))
{
}

CPaintableArea::CPaintableArea(const wxWindow& window, const wxRect& part)
{
    const wxSize client = window.GetClientSize();
    const int left = std::max(part.x, 0);
    const int top = std::max(part.y, 0);
    // Summed as wide integers: a part computed from a bad size may be huge as well as negative.
    const long long right = std::min<long long>(static_cast<long long>(part.x) + part.width, client.x);
    const long long bottom = std::min<long long>(static_cast<long long>(part.y) + part.height, client.y);
    if (right > left && bottom > top)
        m_rect = wxRect(left, top, static_cast<int>(right - left), static_cast<int>(bottom - top));
}
