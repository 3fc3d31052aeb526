#pragma once
// The system colours the grid reads, as a standard light desktop has them
// (the classic light scheme the grid's look was made in). Printed pages and
// exported pictures are drawn in these whatever the desktop's theme, so
// paper and files look the same from every desktop; a grid without a window
// takes them too.
#include "grid/GridConstants.h"
#include "grid/GridTypes.h"

class CGridLightPalette
{
public:
    static constexpr TGridColor Color(NGridSysColor which)
    {
        switch (which)
        {
        case NGridSysColor::WindowText:
            return GridRgb(0, 0, 0);
        case NGridSysColor::Window:
            return kGridWhite;
        case NGridSysColor::BtnFace:
            return GridRgb(240, 240, 240);
        case NGridSysColor::BtnShadow:
            return GridRgb(160, 160, 160);
        case NGridSysColor::BtnHighlight:
            return kGridWhite;
        case NGridSysColor::DkShadow3D:
            return GridRgb(105, 105, 105);
        }
        return GridRgb(0, 0, 0);
    }
};
