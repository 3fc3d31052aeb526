#pragma once
// The widths of the series grid's text columns in the grid's font. The
// widths given in pixels were made for a dialog font of about six pixels a
// character; a wider font gets them scaled by its average character width,
// never narrower, and the date and time column is at least as wide as the
// widest text of the chosen patterns.

#include <string>

class CTextMeasure;

class CSeriesColumnWidths
{
public:
    /// The widths as given, and the dialog font's character width they were made for.
    static constexpr int kNameWidth = 80;
    static constexpr int kDateTimeWidth = 100;
    static constexpr int kDialogCharWidth = 6;

    struct SWidths
    {
        int name = kNameWidth;
        int dateTime = kDateTimeWidth;
        friend bool operator==(const SWidths&, const SWidths&) = default;
    };

    /// The object ID column as given; the rows above the heading text that
    /// the grid's sort arrow takes; the heading and series rows' heights as
    /// given, and the height of the text they were made for: the desktop's
    /// standard 10-point text at 96 dots per inch.
    static constexpr int kIdWidth = 80;
    static constexpr int kSortArrowRows = 6;
    static constexpr int kHeadingHeight = 26;
    static constexpr int kRowHeight = 22;
    static constexpr int kNormalTextHeight = 17;

    /// A width made for the dialog font, in a font of `averageCharWidth`:
    /// scaled by it over kDialogCharWidth (rounded up), never below `width`.
    static int Scaled(int width, int averageCharWidth);
    /// The object ID column's width: the ID (right-aligned, `widestId`
    /// pixels wide, `margin` from the right edge) keeps clear of the row's
    /// pictures, which end `imagesRight` pixels from the left edge.
    static int IdWidth(int widestId, int imagesRight, int margin);
    /// The heading row's height for a text `textHeight` high with `descent`
    /// below its baseline: never below the height given, the text with the
    /// room above and below it that the given height leaves the normal text,
    /// and its capitals, centred in the row, start under the sort arrow.
    static int HeadingHeight(int textHeight, int descent);
    /// A series row's height for a text `textHeight` high: never below the
    /// height given, and the text with the room the given height leaves the
    /// normal text (a doubled font gets a row as tall as it needs).
    static int RowHeight(int textHeight);
    /// The name and date/time widths in the font of `measure` for the date
    /// and time patterns (the column shows date, a blank and time);
    /// `cellPadding` is what a cell adds to its text (margins, grid line).
    static SWidths Compute(CTextMeasure& measure, const std::wstring& datePattern,
                           const std::wstring& timePattern, int cellPadding);
};
