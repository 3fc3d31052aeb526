// Text broken into lines of a width, and a message box's text made to fit
// the screen, with one unit a character: breaks at spaces and inside runs
// too long for a line; where the lines are more than there is room for,
// the longest runs give up their middles to an ellipsis, and past that the
// text gives way inside, keeping its last paragraph and its first lines.
#include "platform/wx/TextWrap.h"
#include "platform/wx/MessageFit.h"

#include <gtest/gtest.h>

#include <utility>

namespace TerrionTest
{
namespace
{

int Characters(const wxString& line)
{
    return static_cast<int>(line.length());
}

// Breaking with one unit a character: at spaces where a line allows, inside
// a word too long for a line, line ends and leading spaces kept.
TEST(TextWrap, BreaksAtSpacesAndInsideWordsLongerThanALine)
{
    struct SCase
    {
        const char* text;
        int width;
        const char* lines;
    };
    const SCase cases[] = {
        {"short", 10, "short"},
        {"one two three", 7, "one two\nthree"},
        {"one two three", 3, "one\ntwo\nthr\nee"},
        {"a /very/long/path.exe could not", 8, "a\n/very/lo\nng/path.\nexe\ncould\nnot"},
        {"server. \n Server version: 9.1.0", 20, "server. \n Server version:\n9.1.0"},
        {"xyz", 0, "x\ny\nz"},
        {"", 5, ""},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(CTextWrap::Wrap(c.text, c.width,
                                  [](const wxString& line) { return static_cast<int>(line.length()); }),
                  c.lines)
            << c.text;
    }
}

TEST(MessageFit, BreaksOnlyLongRunsAndCutsOnlyWhenTheLinesAreTooMany)
{
    struct SCase
    {
        const char* name;
        const wchar_t* text;
        int width;
        int lines;
        const wchar_t* fitted;
    };
    const SCase cases[] = {
        {"fits as it is", L"Delete 3 series?", 20, 1, L"Delete 3 series?"},
        {"spaces are the box's", L"The project could not be read", 10, 5, L"The project could not be read"},
        {"a run wider than a line", L"file:\n/aaaaaaaaaaaa (error 2)", 6, 10,
         L"file:\n/\u2060aaaaa\naaaaaa\na (error 2)"},
        {"too many lines", L"x:\nabcdefghijklmnopqrstuvwxyz end", 10, 3,
         L"x:\nabcdefgh\u2060\u2026\u2060t\nuvwxyz end"},
        {"two runs give way alike", L"aaaaaaaaaa bbbbbbbbbb", 4, 2, L"aa\u2026a bb\u2026b"},
        {"the last paragraph stays below the first lines", L"Read:\na b c d e f g h\nRetry?", 6, 3,
         L"Read:\na b c\u2026\nRetry?"},
        {"words are never cut to make room", L"one two three four five six", 9, 2,
         L"one two\u2026\nfive six"},
        {"one line keeps the end, from a whole word", L"one two three four", 7, 1, L"\u2026four"},
        {"a word alone gives up its middle", L"abcdefghij", 7, 1, L"abc\u2026hij"},
        {"a wide run before too much text keeps a line",
         L"file:\n/aaaaaaaaaaaaaaaaaaaa could not be read at all", 8, 3, L"file:\u2026\nbe read at all"},
        {"no room even for a character", L"a b\nc", 1, 1, L"\u2026"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CMessageFit::Fit(c.text, c.width, c.lines, Characters), wxString(c.fitted)) << c.name;
}

// The box wraps prose at its own width but widens for a run it cannot
// break, up to the run width: the lines are counted as wide as the box
// will be, and where the lines kept leave the widening run out, as narrow.
TEST(MessageFit, ARunWiderThanTheProseWidensTheBoxUpToTheRunWidth)
{
    struct SCase
    {
        const char* name;
        const wchar_t* text;
        int lines;
        const wchar_t* fitted;
    };
    const SCase cases[] = {
        {"a run held whole, the box as wide", L"x /aaaaaaaaaaaaaa y", 3, L"x /\u2060aaaaaaaaaaaaaa y"},
        {"a run broken at the run width", L"x /aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 3,
         L"x /\u2060aaaaaaaaaaaaaaaaaaa\naaaaaaaaaaa"},
        {"the prose around a run wraps at its width", L"aa bb cc dd ee /aaaaaaaaaaaaaaa", 2,
         L"aa bb cc dd ee /\u2060aaaaaaaaaaaaaaa"},
        {"the end kept with the run widens the box", L"aa bb cc dd ee ff gg /aaaaaaaaaaaaaaa", 2,
         L"aa bb cc dd ee\u2026\n/\u2060aaaaaaaaaaaaaaa"},
        {"the lines kept without the run wrap at the prose width",
         L"aa bb cc dd ee ff gg /aaaaaaaaaaaaaaa hh ii jj kk ll", 2, L"aa\u2026\nkk ll"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CMessageFit::Fit(c.text, 5, 20, c.lines, Characters), wxString(c.fitted)) << c.name;
}

// However long the run, what is shown fits, the run's start and end kept.
TEST(MessageFit, AnyRunFitsWithItsStartAndEnd)
{
    for (const int length : {11, 40, 399, 5000})
    {
        wxString run;
        for (int i = 0; i < length; ++i)
            run << static_cast<wchar_t>(L'a' + i % 26);
        const wxString text = L"read from:\n" + run + L" (error 2)";
        wxString fitted = CMessageFit::Fit(text, 12, 8, Characters);
        fitted.Replace(L"\u2060", L""); // the joiners take no room
        EXPECT_LE(CTextWrap::Wrap(fitted, 12, Characters).Freq(L'\n') + 1, 8) << length;
        wxString unbroken = fitted;
        unbroken.Replace(L"\n", L"");
        EXPECT_TRUE(unbroken.StartsWith(L"read from:" + run.Left(4))) << length;
        EXPECT_TRUE(unbroken.EndsWith(run.Right(4) + L" (error 2)")) << length;
    }
}

// A text of more lines than there is room for, of lines or of words,
// gives way inside and fills the room: its last paragraph whole below its
// first lines as they are, or where the last paragraph alone is too long,
// its first line and as much of its end as fits. No word gives way but
// at the one ellipsis.
TEST(MessageFit, ALongTextKeepsItsLastParagraphAndItsFirstLines)
{
    wxString manyLines;
    for (int i = 1; i <= 40; ++i)
        manyLines << (i > 1 ? L"\n" : L"") << L"Series " << i << L" could not be read.";
    wxString manyWords;
    for (int i = 0; i < 800; ++i)
        manyWords << (i > 0 ? L" " : L"") << (i % 3 == 0 ? L"measurement" : L"of") << i;
    const wxString question = L"Do you want to delete them all?";
    struct SCase
    {
        wxString text;
        bool lastWhole; // whether the last paragraph fits by itself
    };
    const SCase cases[] = {
        {manyLines, true},
        {manyLines + L"\n" + question, true},
        {manyWords, false},
        {L"Heading\n" + manyWords, false},
    };
    for (const SCase& c : cases)
    {
        const wxString last = c.text.AfterLast(L'\n');
        for (const auto& [width, lines] : {std::pair{60, 33}, std::pair{30, 10}, std::pair{60, 1}})
        {
            SCOPED_TRACE(testing::Message()
                         << c.text.Left(12) << "..." << c.text.Right(12) << " " << width << "x" << lines);
            const wxString fitted = CMessageFit::Fit(c.text, width, lines, Characters);
            EXPECT_EQ(CTextWrap::Wrap(fitted, width, Characters).Freq(L'\n') + 1,
                      static_cast<std::size_t>(lines));
            ASSERT_EQ(fitted.Freq(L'\u2026'), 1u) << fitted;
            const wxString start = fitted.BeforeFirst(L'\u2026');
            const wxString end = fitted.AfterFirst(L'\u2026').Mid(lines > 1 ? 1 : 0);
            EXPECT_TRUE(c.text.StartsWith(start)) << "the first lines as they are";
            EXPECT_TRUE(start.empty() || wxString(L" \n").Contains(c.text[start.length()]))
                << "the first lines end with a whole word";
            EXPECT_TRUE(c.text.EndsWith(end)) << "the end as it is";
            EXPECT_TRUE(wxString(L" \n").Contains(c.text[c.text.length() - end.length() - 1]))
                << "the end starts with a whole word";
            if (c.lastWhole && lines > 1)
                EXPECT_EQ(end, last) << "the last paragraph whole";
            else
                EXPECT_LE(end.length(), last.length()) << "the end of the last paragraph";
        }
    }
}

} // namespace
} // namespace TerrionTest
