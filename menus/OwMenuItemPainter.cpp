/*
 * Paints one owner-drawn menu item onto a CGridSurface: a left column holding the item's image or
 * check box, a text area with the label, the mnemonic underline and the accelerator, and a submenu
 * arrow. Draw fills the background for the item's state, then calls the helpers for the image or
 * check, the texts and the arrow. Fills derive from the SOwMenuColors given, shaded differently
 * when IsMenuThemedXp holds, and text colours go through CGridContrast against the fill beneath
 * them.
 */
#include "menus/OwMenuItemPainter.h"

#include <algorithm>
#include <optional>

#include "grid/GridContrast.h"
#include "menus/OwMenu.h"
#include "menus/OwMenuImages.h"
#include "menus/OwMenuLook.h"
#include "menus/OwMenuText.h"

OwMenuItemPainter::OwMenuItemPainter(CGridSurface& surface, const SOwMenuColors& colors)
    : m_surface(surface), m_colors(colors)
{
}

TGridColor OwMenuItemPainter::ColumnColor() const
{
    // Button face as is under the themed look, else lightened by 0.25.
    return IsMenuThemedXp() ? m_colors.btnFace : OwMenu::LightenColor(m_colors.btnFace, 0.25);
}

TGridColor OwMenuItemPainter::TextAreaColor() const
{
    return OwMenu::DarkenColor(m_colors.window, 0.02);
}

TGridColor OwMenuItemPainter::SelectionColor() const
{
    return OwMenu::LightenColor(m_colors.highlight, IsMenuThemedXp() ? 0.7 : 0.85);
}

void OwMenuItemPainter::DrawTick(int x, int y, TGridColor color)
{
    // Seven vertical strokes whose tops fall for three columns and rise for four, forming the
    // tick's short and long arms.
    static constexpr int kRise[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i)
        m_surface.Line(SGridPoint{x + i, y + kRise[i]}, SGridPoint{x + i, y + kRise[i] + 3}, color);
}

void OwMenuItemPainter::DrawEtchedLine(int left, int right, int y)
{
    m_surface.FillSolidRect(SGridRect{left, y, right, y + 1}, m_colors.btnShadow);
    m_surface.FillSolidRect(SGridRect{left, y + 1, right, y + 2}, m_colors.btnHighlight);
}

void OwMenuItemPainter::Draw(const OwMenu& menu, const OwMenuData& item, const SGridRect& rect,
                             unsigned state)
{
    const SGridSize icon = menu.GetIconSize();
    const TGridColor column = ColumnColor();
    const TGridColor textArea = TextAreaColor();
    const TGridColor highlight = m_colors.highlight;
    const int columnWidth = icon.cx + menu.GetGap();
    const SGridRect columnRect{rect.left, rect.top, rect.left + columnWidth, rect.bottom};
    const bool disabled = (state & ODS_GRAYED) != 0;
    // A disabled item never shows the selection.
    const bool selected = (state & ODS_SELECTED) != 0 && !disabled;

    if (item.IsSeparator())
    {
        m_surface.FillSolidRect(rect, textArea);
        // The etched line starts one gap past the column and sits at half height; the column is
        // filled last but lies left of the line.
        DrawEtchedLine(rect.left + columnWidth + menu.GetGap(), rect.right, rect.top + rect.Height() / 2);
        m_surface.FillSolidRect(columnRect, column);
        return;
    }
    if (selected)
    {
        m_surface.FillSolidRect(rect, SelectionColor());
        m_surface.FrameRect(rect, highlight);
    }
    else
    {
        m_surface.FillSolidRect(rect, textArea);
        m_surface.FillSolidRect(columnRect, column);
    }

    // Half the spare room, rounded half up and never negative: column 20 and icon 16 give (20 -
    // 16) * 0.5 + 0.5 = 2.5, cut to 2.
    const int dx = std::max(0, static_cast<int>((columnWidth - icon.cx) * 0.5 + 0.5));
    const int dy = std::max(0, static_cast<int>((rect.Height() - icon.cy) * 0.5 + 0.5));
    const SGridPoint at{rect.left + dx, rect.top + dy};
    // The column inset by one pixel at left, top and bottom and by two at right.
    const SGridRect box{rect.left + 1, rect.top + 1, rect.left + columnWidth - 2, rect.bottom - 1};
    // An image wins over the checked state; an item with neither gets nothing in the column.
    if (item.HasImage())
        DrawImageItem(item, box, at, selected, disabled);
    else if ((state & ODS_CHECKED) != 0)
        DrawCheckBox(box, selected);

    const TGridColor text = TextColor(selected ? SelectionColor() : textArea, selected, disabled);
    DrawTexts(menu, item, rect.left + columnWidth + 8, rect, text);
    if (item.IsPopup())
        DrawArrow(rect, text);
}

TGridColor OwMenuItemPainter::TextColor(TGridColor fill, bool selected, bool disabled) const
{
    // The fill is the theme's highlight lightened, so the theme's text,
    // light on a dark desktop, may not read on it: black or white then. A
    // disabled label keeps as much of its grey as reading allows, so it
    // stays fainter than an enabled one.
    if (!disabled)
        return CGridContrast::Readable(m_colors.menuText, fill, CGridContrast::kText);
    // Outside the themed look an unselected disabled label starts from grey lightened by 0.4;
    // ReadableNear then moves it only as far as reading needs.
    const TGridColor gray =
        IsMenuThemedXp() || selected ? m_colors.grayText : OwMenu::LightenColor(m_colors.grayText, 0.4);
    return CGridContrast::ReadableNear(gray, fill, CGridContrast::kText);
}

void OwMenuItemPainter::DrawImageItem(const OwMenuData& item, const SGridRect& box, SGridPoint at,
                                      bool selected, bool disabled)
{
    const TGridColor highlight = m_colors.highlight;
    // Images appended after the variants were made are converted here.
    std::optional<CGridImageList> converted;
    // The optional owns the converted list for the rest of this call; items with variants use
    // their own list.
    if (!item.HasVariants())
        converted = OwMenuImages::WithVariants(*item.images, m_colors);
    const CGridImageList& images = converted ? *converted : *item.images;
    const bool checked = (item.flags & MF_CHECKED) != 0;
    if (disabled)
    {
        m_surface.DrawImage(images, OwMenuImages::kDisabled, at.x, at.y, false);
        return;
    }
    if (checked)
    {
        // Checked: the box is tinted darker when selected (0.55) than not (0.85), framed, and the
        // image nudged one pixel up and left.
        m_surface.FillSolidRect(box, OwMenu::LightenColor(highlight, selected ? 0.55 : 0.85));
        m_surface.FrameRect(box, highlight);
        m_surface.DrawImage(images, OwMenuImages::kImage, at.x - 1, at.y - 1, false);
    }
    else if (selected)
    {
        m_surface.FillSolidRect(box, SelectionColor());
        // Raised under the pointer: a shadow below right, the image above left.
        m_surface.DrawImage(images, OwMenuImages::kShadow, at.x + 1, at.y + 1, false);
        m_surface.DrawImage(images, OwMenuImages::kImage, at.x - 1, at.y - 1, false);
    }
    else
    {
        m_surface.FillSolidRect(box, ColumnColor());
        m_surface.DrawImage(images, OwMenuImages::kFaded, at.x, at.y, false);
    }
}

void OwMenuItemPainter::DrawCheckBox(const SGridRect& box, bool selected)
{
    const TGridColor fill = OwMenu::LightenColor(m_colors.highlight, selected ? 0.55 : 0.85);
    m_surface.FillSolidRect(box, fill);
    m_surface.FrameRect(box, m_colors.highlight);
    // Offsets that centre the 7-pixel-wide tick: width 17 gives 8 - 3 = 5; boxes narrower than 6
    // start at the edge.
    const int ox = box.Width() < 6 ? 0 : box.Width() / 2 - 3;
    const int oy = box.Height() < 6 ? 0 : box.Height() / 2 - 3;
    DrawTick(box.left + ox, box.top + oy, TextColor(fill, selected, false));
}

void OwMenuItemPainter::DrawTexts(const OwMenu& menu, const OwMenuData& item, int x, const SGridRect& rect,
                                  TGridColor color)
{
    if (item.text.empty())
        return;
    const OwMenuText text(item.text);
    m_surface.SaveState();
    m_surface.SetFont(OwMenu::GetMenuFont());
    m_surface.SetTextColor(color);
    m_surface.SetTextAlign(NGridTextAlign::Left);
    m_surface.SetTextVAlign(NGridTextVAlign::Top);
    const SGridFontMetrics metrics = m_surface.GetFontMetrics();
    // Centred in the item raised by one pixel, as single-line text centres.
    const int top = (rect.top - 1 + rect.bottom - 1 - metrics.height) / 2;
    m_surface.TextOut(x, top, text.GetShownLabel());
    if (text.GetMnemonicIndex() >= 0)
    {
        const std::wstring_view shown = text.GetShownLabel();
        const auto index = static_cast<std::size_t>(text.GetMnemonicIndex());
        // The underline starts after the text before the mnemonic, is as wide as its character,
        // and lies one pixel below the baseline.
        const int from = x + m_surface.GetTextExtent(shown.substr(0, index)).cx;
        const int width = m_surface.GetTextExtent(shown.substr(index, 1)).cx;
        const int y = top + metrics.ascent + 1;
        m_surface.FillSolidRect(SGridRect{from, y, from + width, y + 1}, color);
    }
    // The accelerator starts past the menu's widest label plus 10, so the accelerators of the
    // menu's items line up.
    m_surface.TextOut(x + menu.GetWidestLabel() + 10, top, text.GetAccelerator());
    m_surface.RestoreState();
}

void OwMenuItemPainter::DrawArrow(const SGridRect& rect, TGridColor color)
{
    // A small solid triangle pointing right, in vertical strokes so it stays crisp.
    const int middle = rect.top + rect.Height() / 2;
    // Twelve pixels in from the right edge; the strokes shrink from 7 pixels at i 0 to 1 at i 3,
    // centred on middle.
    const int left = rect.right - 12;
    for (int i = 0; i < 4; ++i)
        m_surface.FillSolidRect(SGridRect{left + i, middle - 3 + i, left + i + 1, middle + 4 - i}, color);
}
