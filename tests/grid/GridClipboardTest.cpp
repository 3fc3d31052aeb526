// The grid's clipboard: the text of a range, paste parsing, cut and paste,
// and the edit commands' enabling, on a fake window with a fake clipboard.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/GridPasteText.h"
#include "grid/GridPrintLayout.h"
#include "tests/grid/GridTextFixture.h"

namespace
{

struct SCopyCase
{
    const char* name;
    std::function<void(STextGrid&)> setup;
    std::wstring copied; ///< the clipboard's text after the copy command
};

// Worked example for the first case: selecting row 1, columns 1 to 2, gives the heading line
// "H1\tH2\t", which ends in a tab while body lines do not. A CR LF separates the lines, and none
// follows the last line.
TEST(GridClipboard, TheCopyCommandBuildsTheRangeText)
{
    const SCopyCase cases[] = {
        {"two cells of a row, both separators and the heading", [](STextGrid& f) { f.Select(1, 1, 1, 2); },
         L"H1\tH2\t\r\nr1c1\tr1c2"},
        {"two rows: a row separator between them, none after the last",
         [](STextGrid& f) { f.Select(2, 0, 3, 1); }, L"H0\tH1\t\r\nr2c0\tr2c1\r\nr3c0\tr3c1"},
        {"both separators off: the texts run together",
         [](STextGrid& f)
         {
             // Both separators are switched off on this case's own fixture only, because each case
             // builds a fresh STextGrid.
             f.grid.SetCopyRowSeparator(false);
             f.grid.SetCopyCellSeparator(false);
             f.Select(1, 1, 2, 2);
         },
         L"H1H2r1c1r1c2r2c1r2c2"},
        {"a row whose column 1 is not selected gives only its separator",
         [](STextGrid& f) { f.Select(1, 2, 2, 3); }, L"H2\tH3\t\r\n\r\n"},
        {"a hidden row is left out whole",
         [](STextGrid& f)
         {
             // A height of 0 hides row 2. The selection still spans rows 1 to 3, but the copy
             // skips row 2 entirely.
             f.grid.SetRowHeight(2, 0);
             f.Select(1, 1, 3, 2);
         },
         L"H1\tH2\t\r\nr1c1\tr1c2\r\nr3c1\tr3c2"},
        {"a hidden column is left out, its heading too",
         [](STextGrid& f)
         {
             // A width of 0 hides column 2, so both its heading and its cells are missing from the
             // copy.
             f.grid.SetColumnWidth(2, 0);
             f.Select(1, 1, 1, 3);
         },
         L"H1\tH3\t\r\nr1c1\tr1c3"},
        {"an unselected cell of a selected row is an empty field",
         [](STextGrid& f)
         {
             // Two single cells with a gap between them: the copy covers columns 1 to 3, and the
             // unselected middle cell becomes an empty field between two tabs.
             f.grid.SetItemState(1, 1, GCS_SELECTED);
             f.grid.SetItemState(1, 3, GCS_SELECTED);
         },
         L"H1\tH2\tH3\t\r\nr1c1\t\tr1c3"},
        {"a cell's copy text stands in for its text",
         [](STextGrid& f)
         {
             // The copy text replaces the cell's displayed text only in what goes to the
             // clipboard.
             f.grid.GetCell(1, 1)->SetCopyText(L"12.5 m");
             f.Select(1, 1, 1, 1);
         },
         L"H1\t\r\n12.5 m"},
    };
    // CanEditCopy must hold before the copy, because without a selection OnEditCopy writes nothing
    // at all. The has_value check tells that apart from writing an empty text.
    for (const SCopyCase& c : cases)
    {
        STextGrid f;
        c.setup(f);
        ASSERT_TRUE(f.grid.CanEditCopy()) << c.name;
        f.grid.OnEditCopy();
        ASSERT_TRUE(f.host.clipboard.has_value()) << c.name;
        EXPECT_EQ(*f.host.clipboard, c.copied) << c.name;
    }
}

TEST(GridClipboard, TheWholeGridAndHiddenRowsOnRequest)
{
    // With 4 rows and 2 columns, row 0 is the heading, so the body rows are 1 to 3.
    STextGrid f(4, 2);
    f.grid.SetRowHeight(2, 0);
    // Nothing is selected: the whole grid counts as selected, from the first body row.
    EXPECT_EQ(f.grid.GetRangeText(false, 0, -1, -1, -1, false), L"r1c0\tr1c1\r\nr3c0\tr3c1");
    // This call differs from the one above in its first and last flags, and it adds both the
    // heading line and the hidden row 2.
    EXPECT_EQ(f.grid.GetRangeText(true, 0, -1, -1, -1, true),
              L"H0\tH1\t\r\nr1c0\tr1c1\r\nr2c0\tr2c1\r\nr3c0\tr3c1");
}

TEST(GridClipboard, WithoutASelectionNothingIsCopied)
{
    STextGrid f;
    EXPECT_FALSE(f.grid.CanEditCopy());
    // With no selection, CopyTextFromGrid gives an empty optional rather than an empty string.
    EXPECT_FALSE(f.grid.CopyTextFromGrid(true).has_value());
    f.grid.OnEditCopy();
    EXPECT_FALSE(f.host.clipboard.has_value());
}

TEST(GridClipboard, AGridOfOneColumnDecidesSelectedRowsByItsOnlyColumn)
{
    // Column 1 does not exist: its cell must not decide (nothing would ever be copied or printed).
    STextGrid f(4, 1);
    // Only column 0 exists, so a row counts as selected by its column-0 cell.
    f.Select(2, 0, 3, 0);
    EXPECT_TRUE(f.grid.IsRowSelected(2));
    EXPECT_FALSE(f.grid.IsRowSelected(1));
    f.grid.OnEditCopy();
    ASSERT_TRUE(f.host.clipboard.has_value());
    EXPECT_EQ(*f.host.clipboard, L"H0\t\r\nr2c0\r\nr3c0");
    // Printing with its last flag set follows the same rule: unselected row 1 is not printed, and
    // selected row 3 is.
    EXPECT_FALSE(CGridPrintLayout::IsRowPrinted(f.grid, 1, true));
    EXPECT_TRUE(CGridPrintLayout::IsRowPrinted(f.grid, 3, true));
}

struct SSplitCase
{
    const char* name;
    std::wstring text;
    // The outer vector holds one entry per line, and each inner vector holds that line's fields.
    std::vector<std::vector<std::wstring>> lines;
};

TEST(GridClipboard, PastedTextSplitsIntoLinesAndFields)
{
    const SSplitCase cases[] = {
        {"a comma and a tab both separate", L"1,2\t3", {{L"1", L"2", L"3"}}},
        {"CR LF lines", L"a\tb\r\nc\td", {{L"a", L"b"}, {L"c", L"d"}}},
        {"fields are trimmed", L"  x ,\ty  \r\n", {{L"x", L"", L"y"}}},
        {"a closing line break opens no empty line", L"a\r\n", {{L"a"}}},
        {"a closing tab opens no empty field", L"H1\tH2\t\r\nr1\tr2", {{L"H1", L"H2"}, {L"r1", L"r2"}}},
        {"a line of one tab is one empty field", L"\t", {{L""}}},
        {"an empty line in between stays", L"a\n\nb", {{L"a"}, {L""}, {L"b"}}},
        {"empty fields are kept", L",,", {{L"", L"", L""}}},
        {"the text ends at its NUL", std::wstring(L"a\0b", 3), {{L"a"}}},
        {"no text, no lines", L"", {}},
        {"a lone line break is no line", L"\n", {}},
    };
    // Split treats a comma and a tab alike as separators and trims the fields. A trailing tab or
    // line break opens nothing, yet a line of a single tab still yields one empty field.
    for (const SSplitCase& c : cases)
        EXPECT_EQ(CGridPasteText::Split(c.text), c.lines) << c.name;
}

TEST(GridClipboard, PastingFillsCellsSkippingHiddenOnesAndDropsTheOverflow)
{
    STextGrid f;
    f.grid.SetRowHeight(2, 0);
    f.grid.SetColumnWidth(2, 0);
    const std::wstring text = L"a,b\tc\r\nd\te\r\nf\r\ng\r\nlost";
    EXPECT_TRUE(f.grid.PasteTextToGrid(1, 1, &text, true));
    EXPECT_EQ(f.Row(1), L"r1c0|a|r1c2|b");       // c falls off the last column
    EXPECT_EQ(f.Row(2), L"r2c0|r2c1|r2c2|r2c3"); // hidden: skipped
    EXPECT_EQ(f.Row(3), L"r3c0|d|r3c2|e");
    EXPECT_EQ(f.Row(4), L"r4c0|f|r4c2|r4c3"); // g and "lost" find no row
    // The new selection is the pasted block, rows 1 to 4 and columns 1 to 3, including the hidden
    // row and column inside it.
    EXPECT_EQ(f.grid.GetSelectedCellRange(), CGridCellRange(1, 1, 4, 3));
}

TEST(GridClipboard, PastingChangesTheSelectionInOnePlace)
{
    STextGrid f;
    f.Select(1, 0, 4, 3);
    // The owner, asked about each pasted cell, finds the selection's count and cells agreeing.
    int disagreements = 0;
    // Each notification the grid sends during the paste runs this check. A mismatch between the
    // selected count and the cells' states at that moment is counted.
    f.host.answer = [&](const SGridNotify&)
    {
        disagreements += f.SelectionCountHolds() ? 0 : 1;
        return 0L;
    };
    const std::wstring text = L"x\ty\r\nz\tw";
    EXPECT_TRUE(f.grid.PasteTextToGrid(2, 1, &text, true));
    EXPECT_EQ(disagreements, 0);
    // With the select flag true, the old selection is replaced by exactly the 2 by 2 block that
    // was pasted.
    EXPECT_EQ(f.grid.GetSelectedCellRange(), CGridCellRange(2, 1, 3, 2));
    EXPECT_EQ(f.grid.GetSelectedCount(), 4);
    EXPECT_TRUE(f.SelectionCountHolds());

    // A drop pastes without selecting: nothing stays selected, and the count says so.
    f.Select(1, 0, 4, 3);
    // With the select flag false, the selection is cleared and the focus is reset to (-1, -1).
    EXPECT_TRUE(f.grid.PasteTextToGrid(1, 1, &text, false));
    EXPECT_EQ(f.grid.GetSelectedCount(), 0);
    EXPECT_TRUE(f.SelectionCountHolds());
    EXPECT_EQ(f.grid.GetFocusCell(), CGridCellPos(-1, -1));
}

TEST(GridClipboard, PastingACopyBlanksNoCellBesideOrBelowIt)
{
    // A copy's heading line ends with a tab, a spreadsheet's text with a line break.
    STextGrid f;
    // Copying row 1, columns 1 to 2, gives "H1\tH2\t\r\nr1c1\tr1c2". Pasted at (2,1), the
    // heading's trailing tab must not blank column 3, and because the copy ends without a line
    // break, row 4 is left alone.
    f.Select(1, 1, 1, 2);
    f.grid.OnEditCopy();
    ASSERT_TRUE(f.host.clipboard.has_value());
    f.grid.ResetSelectedRange();
    f.grid.SetFocusCell(2, 1);
    f.grid.OnEditPaste();
    EXPECT_EQ(f.Row(2), L"r2c0|H1|H2|r2c3");
    EXPECT_EQ(f.Row(3), L"r3c0|r1c1|r1c2|r3c3");

    // A spreadsheet-style trailing CR LF changes only (1,1); row 2 keeps "H1".
    const std::wstring text = L"x\r\n";
    EXPECT_TRUE(f.grid.PasteTextToGrid(1, 1, &text, true));
    EXPECT_EQ(f.grid.GetItemText(1, 1), L"x");
    EXPECT_EQ(f.grid.GetItemText(2, 1), L"H1");
}

TEST(GridClipboard, ReadOnlyCellsAndTheOwnersAnswersGuardEachCell)
{
    STextGrid f;
    const std::wstring text = L"a\tb\tc";
    f.grid.SetItemState(1, 1, GCS_READONLY);
    EXPECT_FALSE(f.grid.PasteTextToGrid(1, 1, &text, true)) << "a read-only target fails as a whole";
    EXPECT_EQ(f.Row(1), L"r1c0|r1c1|r1c2|r1c3");
    // A null text pointer also fails the paste.
    EXPECT_FALSE(f.grid.PasteTextToGrid(1, 1, nullptr, true)) << "data without text";

    // Further on: a read-only cell is not even offered to the owner; the
    // owner vetoes column 2 before and rejects column 3 after; column 0 is stored.
    f.grid.SetItemState(1, 1, GCS_READONLY);
    // Answering -1 to the begin-edit for column 2 vetoes that cell before it changes, and
    // answering -1 to the end-edit for column 3 rejects the new value afterwards. Only column 0 is
    // stored, and read-only column 1 is never offered.
    f.host.answer = [](const SGridNotify& n)
    {
        if (n.hdr.code == GRIDN_BEGINEDIT && n.col == 2)
            return -1L;
        if (n.hdr.code == GRIDN_ENDEDIT && n.col == 3)
            return -1L;
        return 0L;
    };
    // The log is cleared so that only this paste's begin-edit notifications are collected.
    f.host.notifications.clear();
    const std::wstring four = L"p\tq\tr\ts";
    EXPECT_TRUE(f.grid.PasteTextToGrid(1, 0, &four, true));
    EXPECT_EQ(f.Row(1), L"p|r1c1|r1c2|r1c3");
    std::vector<int> offered;
    for (const SGridNotify& n : f.host.notifications)
        if (n.hdr.code == GRIDN_BEGINEDIT)
            offered.push_back(n.col);
    EXPECT_EQ(offered, (std::vector<int>{0, 2, 3}));
}

TEST(GridClipboard, CutEmptiesTheSelectedCellsOnlyOnceTheClipboardHasThem)
{
    STextGrid f;
    f.Select(1, 1, 2, 2);
    // OR-ing keeps the cell's selected bit while adding read-only.
    f.grid.SetItemState(2, 2, f.grid.GetItemState(2, 2) | GCS_READONLY);
    // When the clipboard refuses the text, the cut must empty no cell.
    f.host.clipboardTakesText = false;
    f.grid.OnEditCut();
    EXPECT_EQ(f.Row(1), L"r1c0|r1c1|r1c2|r1c3") << "the clipboard refused: nothing may be lost";

    f.host.clipboardTakesText = true;
    ASSERT_TRUE(f.grid.CanEditCut());
    f.grid.OnEditCut();
    ASSERT_TRUE(f.host.clipboard.has_value());
    // The read-only cell's text is still copied, even though the cut leaves it in place.
    EXPECT_EQ(*f.host.clipboard, L"H1\tH2\t\r\nr1c1\tr1c2\r\nr2c1\tr2c2");
    EXPECT_EQ(f.Row(1), L"r1c0|||r1c3");
    EXPECT_EQ(f.Row(2), L"r2c0||r2c2|r2c3") << "a read-only cell keeps its text";
}

TEST(GridClipboard, ThePasteCommandTargetsTheSelectionTheFocusOrTheTopLeftCell)
{
    struct SCase
    {
        const char* name;
        std::function<void(STextGrid&)> setup;
        CGridCellPos target;
    };
    // The paste target is chosen in order: the selection's top-left cell, else the focus cell,
    // else the first visible body cell (1,0).
    const SCase cases[] = {
        {"the selection's top-left cell", [](STextGrid& f) { f.Select(2, 2, 3, 3); }, {2, 2}},
        {"the focus cell", [](STextGrid& f) { f.grid.SetFocusCell(3, 1); }, {3, 1}},
        {"the first visible body cell", [](STextGrid&) {}, {1, 0}},
    };
    for (const SCase& c : cases)
    {
        STextGrid f;
        c.setup(f);
        f.host.clipboard = L"new";
        f.grid.OnEditPaste();
        EXPECT_EQ(f.grid.GetItemText(c.target.row, c.target.col), L"new") << c.name;
        EXPECT_EQ(f.grid.GetSelectedCellRange(),
                  CGridCellRange(c.target.row, c.target.col, c.target.row, c.target.col))
            << c.name;
    }
}

// The clipboard's owner may answer late: the cells change only then, from
// where a paste begins at that time, since the rows may have changed meanwhile.
TEST(GridClipboard, ALateAnswerIsPastedWhereAPasteBeginsWhenItComes)
{
    STextGrid f;
    // The clipboard read is held unanswered until AnswerClipboard is called.
    f.host.holdClipboardAnswer = true;
    f.host.clipboard = L"late";
    f.Select(3, 2, 4, 3);
    f.grid.OnEditPaste();
    EXPECT_EQ(f.Row(3), L"r3c0|r3c1|r3c2|r3c3") << "nothing before the answer";
    EXPECT_EQ(f.host.clipboardReads, 1);

    // SetRowCount(3) leaves only rows 0 to 2, so the selected rows 3 and 4 are gone. The late
    // answer therefore lands at (1,0), the target used when there is no selection.
    ASSERT_TRUE(f.grid.SetRowCount(3)); // the selected rows went meanwhile
    f.host.AnswerClipboard();
    EXPECT_EQ(f.Row(1), L"late|r1c1|r1c2|r1c3");
    EXPECT_EQ(f.grid.GetSelectedCellRange(), CGridCellRange(1, 0, 1, 0));
}

TEST(GridClipboard, PasteIsEnabledOnAnEditableFocusCellWithTextOnTheClipboard)
{
    STextGrid f;
    // Select-all needs neither a focus cell nor clipboard text.
    EXPECT_TRUE(f.grid.CanEditSelectAll());
    f.host.clipboard = L"text";
    EXPECT_FALSE(f.grid.CanEditPaste()) << "no focus cell";
    f.grid.SetFocusCell(2, 2);
    EXPECT_TRUE(f.grid.CanEditPaste());
    f.grid.SetItemState(2, 2, f.grid.GetItemState(2, 2) | GCS_READONLY);
    EXPECT_FALSE(f.grid.CanEditPaste()) << "read-only focus cell";
    f.grid.SetFocusCell(2, 1);
    // The focus has moved to the editable cell (2,1), so only the now empty clipboard disables
    // paste.
    f.host.clipboard.reset();
    EXPECT_FALSE(f.grid.CanEditPaste()) << "no text on the clipboard";
}

} // namespace
