/*
 * Turns the given pixel sizes into sizes for the grid's actual font. Widths scale by average
 * character width, heights grow with text height, and the date/time column also fits the widest
 * text CDateTimeWidth finds for both patterns.
 */
#include "views/SeriesColumnWidths.h"

#include "views/DateTimeWidth.h"
#include "views/TextMeasure.h"

#include <algorithm>

int CSeriesColumnWidths::Scaled(int width, int averageCharWidth)
{
    if (averageCharWidth <= kDialogCharWidth)
        return width;
    // Rounds up and caps at 1 << 20: width 80 at average 7 gives (560 + 5) / 6 = 94.
    const long long scaled =
        (static_cast<long long>(width) * averageCharWidth + kDialogCharWidth - 1) / kDialogCharWidth;
    return static_cast<int>(std::min<long long>(scaled, 1 << 20));
}

int CSeriesColumnWidths::IdWidth(int widestId, int imagesRight, int margin)
{
    // A negative ID width counts as 0.
    return std::max(kIdWidth, imagesRight + std::max(widestId, 0) + margin);
}

int CSeriesColumnWidths::HeadingHeight(int textHeight, int descent)
{
    // A cell draws its text one pixel above the middle, half its height up;
    // the top of a line, as high as its descent, is above the capitals.
    const int blank = std::clamp(descent, 0, kSortArrowRows);
    const int text = std::clamp(textHeight, 0, 1 << 20);
    return std::max({kHeadingHeight, text + kHeadingHeight - kNormalTextHeight,
                     2 * (kSortArrowRows + 1 - blank + text / 2)});
}

int CSeriesColumnWidths::RowHeight(int textHeight)
{
    // Text 34 high gives 34 + 22 - 17 = 39.
    return std::max(kRowHeight, std::clamp(textHeight, 0, 1 << 20) + kRowHeight - kNormalTextHeight);
}

CSeriesColumnWidths::SWidths CSeriesColumnWidths::Compute(CTextMeasure& measure,
                                                          const std::wstring& datePattern,
                                                          const std::wstring& timePattern, int cellPadding)
{
    const int average = measure.AverageCharWidth();
    SWidths widths;
    widths.name = Scaled(kNameWidth, average);
    // A blank joins date and time as the column shows them, and the cell padding is added to the
    // measured width.
    const std::wstring widest = CDateTimeWidth::WidestText(measure, datePattern) + L" " +
                                CDateTimeWidth::WidestText(measure, timePattern);
    widths.dateTime = std::max(Scaled(kDateTimeWidth, average), measure.TextWidth(widest) + cellPadding);
    return widths;
}
