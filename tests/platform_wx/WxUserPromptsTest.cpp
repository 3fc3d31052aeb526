// The prompt service's real boxes: the one map from a kind of box to wx
// flags, the answer each button gives, and a real GTK box answered through
// its buttons, owned by the window that asked.
#include "platform/wx/WxUserPrompts.h"
#include "tests/support/NativeWindows.h"
#include "tests/support/ScreenImage.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace TerrionTest
{
namespace
{

using P = CUserPrompts;

struct SStyleCase
{
    P::NButtons buttons;
    P::NIcon icon;
    long style;
};

TEST(WxUserPrompts, EachKindOfBoxHasItsButtonsAndIcon)
{
    const SStyleCase cases[] = {
        {P::buttonsOk, P::iconInformation, wxOK | wxICON_INFORMATION},
        {P::buttonsOk, P::iconExclamation, wxOK | wxICON_EXCLAMATION},
        {P::buttonsOk, P::iconError, wxOK | wxICON_ERROR},
        {P::buttonsOkCancel, P::iconInformation, wxOK | wxCANCEL | wxICON_INFORMATION},
        {P::buttonsYesNo, P::iconQuestion, wxYES_NO | wxICON_QUESTION},
        {P::buttonsYesNo, P::iconExclamation, wxYES_NO | wxICON_EXCLAMATION},
        {P::buttonsYesNoCancel, P::iconQuestion, wxYES_NO | wxCANCEL | wxICON_QUESTION},
        // Relabelled: OK is Retry; Cancel, No and Yes are Abort, Retry and Ignore.
        {P::buttonsRetryCancel, P::iconQuestion, wxOK | wxCANCEL | wxICON_QUESTION},
        {P::buttonsRetryCancel, P::iconExclamation, wxOK | wxCANCEL | wxICON_EXCLAMATION},
        {P::buttonsAbortRetryIgnore, P::iconError, wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_ERROR},
    };
    for (const SStyleCase& c : cases)
        EXPECT_EQ(CWxUserPrompts::Style(c.buttons, c.icon), c.style) << c.buttons << "/" << c.icon;
}

struct SAnswerCase
{
    P::NButtons buttons;
    int result;
    P::NAnswer answer;
};

TEST(WxUserPrompts, EachButtonGivesItsAnswerAndClosingTheLastOne)
{
    const SAnswerCase cases[] = {
        {P::buttonsOk, wxID_OK, P::answerOk},
        {P::buttonsOk, wxID_CANCEL, P::answerOk},
        {P::buttonsOkCancel, wxID_OK, P::answerOk},
        {P::buttonsOkCancel, wxID_CANCEL, P::answerCancel},
        {P::buttonsYesNo, wxID_YES, P::answerYes},
        {P::buttonsYesNo, wxID_NO, P::answerNo},
        {P::buttonsYesNo, wxID_CANCEL, P::answerNo},
        {P::buttonsYesNoCancel, wxID_YES, P::answerYes},
        {P::buttonsYesNoCancel, wxID_NO, P::answerNo},
        {P::buttonsYesNoCancel, wxID_CANCEL, P::answerCancel},
        {P::buttonsRetryCancel, wxID_OK, P::answerRetry},
        {P::buttonsRetryCancel, wxID_CANCEL, P::answerCancel},
        {P::buttonsRetryCancel, wxID_NONE, P::answerCancel},
        {P::buttonsAbortRetryIgnore, wxID_CANCEL, P::answerAbort},
        {P::buttonsAbortRetryIgnore, wxID_NO, P::answerRetry},
        {P::buttonsAbortRetryIgnore, wxID_YES, P::answerIgnore},
        {P::buttonsAbortRetryIgnore, wxID_NONE, P::answerAbort},
    };
    for (const SAnswerCase& c : cases)
        EXPECT_EQ(CWxUserPrompts::AnswerOf(c.buttons, c.result), c.answer) << c.buttons << "/" << c.result;
}

TEST(WxUserPrompts, ARealRetryBoxBelongsToItsOwnerAndAnswersThroughItsButtons)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(20, 20), wxSize(400, 300));
    owner->Show();
    CWxUserPrompts prompts;
    {
        CBoxAnswerer retry(true);
        EXPECT_EQ(prompts.Ask(owner, L"No device found. Retry?", P::buttonsRetryCancel, P::iconQuestion),
                  P::answerRetry);
        ASSERT_EQ(retry.Owners().size(), 1u);
        EXPECT_EQ(retry.Owners()[0], owner->GetHandle());
    }
    {
        CBoxAnswerer cancel(false);
        EXPECT_EQ(prompts.Ask(owner, L"No device found. Retry?", P::buttonsRetryCancel, P::iconQuestion),
                  P::answerCancel);
        EXPECT_EQ(prompts.Ask(owner, L"Delete?", P::buttonsYesNo, P::iconQuestion), P::answerNo);
        EXPECT_EQ(cancel.Owners().size(), 2u);
    }
    {
        CBoxAnswerer yes(true);
        EXPECT_EQ(prompts.Ask(owner, L"Delete?", P::buttonsYesNo, P::iconQuestion), P::answerYes);
    }
    owner->Destroy();
    wxYield();
}

// The box of a file that cannot be written: its three buttons read Retry,
// Abort and Ignore (GTK puts Cancel, which Escape and the close box give, in
// the middle: that one is Abort), each answers what it reads, Abort is the
// default as on Windows, and wx asserts nothing on the way.
TEST(WxUserPrompts, ARealAbortRetryIgnoreBoxAnswersWhatEachButtonReads)
{
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(20, 20), wxSize(400, 300));
    owner->Show();
    CWxUserPrompts prompts;
    const std::vector<std::wstring> buttons = {L"Retry", L"Abort", L"Ignore"};
    const std::pair<std::wstring, P::NAnswer> cases[] = {
        {L"Abort", P::answerAbort},
        {L"Retry", P::answerRetry},
        {L"Ignore", P::answerIgnore},
        {CBoxScript::kEscape, P::answerAbort},
        {CBoxScript::kCloseBox, P::answerAbort},
    };
    for (const auto& [action, expected] : cases)
    {
        CBoxScript script({action});
        EXPECT_EQ(prompts.Ask(owner, L"The file could not be created: /x/data.csv!",
                              P::buttonsAbortRetryIgnore, P::iconError),
                  expected)
            << action;
        EXPECT_EQ(script.Missed(), 0) << action;
        ASSERT_EQ(script.Boxes().size(), 1u) << action;
        EXPECT_EQ(script.Boxes()[0], buttons) << action;
        EXPECT_EQ(script.Defaults()[0], L"Abort") << action;
    }
    owner->Destroy();
    wxYield();
}

// The file dialog answered with a typed name, and the questions recorded.
class CTypedNamePrompts : public CWxUserPrompts
{
public:
    wxString typed;
    NAnswer answer = answerNo;
    std::vector<wxString> questions;

    NAnswer ShowMessage(wxWindow*, const SMessage& message) override
    {
        questions.push_back(message.text);
        return answer;
    }

protected:
    bool ShowFileDialog(wxWindow*, const SFileRequest&, wxString* path) override
    {
        *path = typed;
        return true;
    }
};

// The Save dialog asks about replacing the name as typed; a name that gets
// the default extension afterwards and exists is asked about once more.
TEST(WxUserPrompts, ACompletedNameThatExistsIsReplacedOnlyAfterYes)
{
    CTempDir dir;
    std::ofstream(dir / "old.vnr") << "kept";
    const wxString oldPath = (dir / "old.vnr").wstring();
    P::SFileRequest request;
    request.save = true;
    request.overwritePrompt = true;
    request.defaultExtension = L"vnr";

    struct SCase
    {
        std::string typed;
        P::NAnswer answer;
        bool chosen;
        std::string path; // empty: nothing chosen
        bool asked;
    };
    const SCase cases[] = {
        {"old", P::answerNo, false, "", true},
        {"old", P::answerYes, true, "old.vnr", true},
        {"new", P::answerNo, true, "new.vnr", false},
        {"old.vnr", P::answerNo, true, "old.vnr", false}, // the dialog asked itself
    };
    for (const SCase& c : cases)
    {
        CTypedNamePrompts prompts;
        prompts.typed = (dir / c.typed).wstring();
        prompts.answer = c.answer;
        wxString path;
        EXPECT_EQ(prompts.ChooseFile(nullptr, request, &path), c.chosen) << c.typed;
        EXPECT_EQ(path, c.path.empty() ? wxString() : wxString((dir / c.path).wstring())) << c.typed;
        ASSERT_EQ(prompts.questions.size(), c.asked ? 1u : 0u) << c.typed;
        if (c.asked)
        {
            EXPECT_EQ(prompts.questions[0], oldPath + L" already exists.\nDo you want to replace it?");
        }
    }
    std::ifstream in(dir / "old.vnr");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

/// A path of byteCount bytes, no name longer than a file name may be and no space in it.
std::wstring LongPath(std::size_t byteCount, std::size_t folderLength = 254)
{
    std::wstring path;
    for (int folder = 0; path.size() < byteCount; ++folder)
    {
        path += L"/";
        const wchar_t letter = static_cast<wchar_t>(L'a' + folder % 26);
        path += std::wstring(std::min<std::size_t>(folderLength, byteCount - path.size()), letter);
    }
    return path;
}

/// The text without the line breaks a box may have put in, and the
/// invisible joiners that keep the box from breaking the lines again.
std::wstring WithoutBreaks(std::wstring text)
{
    text.erase(std::remove(text.begin(), text.end(), L'\n'), text.end());
    text.erase(std::remove(text.begin(), text.end(), L'\u2060'), text.end());
    return text;
}

// A file that could not be read names its whole path, however long: the box
// still fits the screen, so that its button is in reach; a path longer
// than the screen holds gives way in its middle; a short message is shown
// as it is.
TEST(WxUserPrompts, EveryMessageBoxFitsTheScreenWithThePathWholeWhereItFits)
{
    struct SCase
    {
        const char* name;
        std::wstring path;
        bool whole;
    };
    const SCase cases[] = {
        {"a short path", L"/home/user/site.vnr", true},
        {"4,452 bytes", LongPath(4452), true},
        // The box itself breaks a line after a slash, at its own width.
        {"4,452 bytes in short folders", LongPath(4452, 20), true},
        {"more than a screen holds", LongPath(60000), false},
        {"more than a screen holds, in short folders", LongPath(60000, 20), false},
    };
    ASSERT_EQ(cases[1].path.size(), 4452u);
    ASSERT_EQ(cases[2].path.size(), 4452u);
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(20, 20), wxSize(400, 300));
    owner->Show();
    const wxRect screen = wxDisplay(0u).GetGeometry();
    CWxUserPrompts prompts;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring text =
            L"The project could not be read from this file:\n" + c.path + L" (error 36)\nFile name too long";
        wxRect shownAt;
        std::wstring shown;
        wxTimer look;
        look.Bind(wxEVT_TIMER,
                  [&](wxTimerEvent&)
                  {
                      if (!ShownMessageBoxRect().IsEmpty())
                      {
                          shownAt = ShownMessageBoxRect();
                          shown = ShownMessageBoxText();
                          AnswerShownMessageBox(true);
                      }
                  });
        look.Start(50);
        EXPECT_EQ(prompts.ShowMessage(owner, {text, L"TerrionLink", P::buttonsOk, P::iconError}),
                  P::answerOk);
        look.Stop();
        EXPECT_TRUE(screen.Contains(shownAt))
            << shownAt.x << "," << shownAt.y << " " << shownAt.width << "x" << shownAt.height;
        if (c.path.size() < 100)
        {
            EXPECT_EQ(shown, text) << "a short message is shown as it is";
        }
        if (c.whole)
        {
            EXPECT_NE(WithoutBreaks(shown).find(c.path), std::wstring::npos) << "the path is shown whole";
        }
        else
        {
            const std::wstring unbroken = WithoutBreaks(shown);
            EXPECT_NE(unbroken.find(L"could not be read from this file:" + c.path.substr(0, 300)),
                      std::wstring::npos);
            EXPECT_NE(unbroken.find(c.path.substr(c.path.size() - 300) + L" (error 36)File name too long"),
                      std::wstring::npos);
            EXPECT_NE(unbroken.find(L"\u2026"), std::wstring::npos) << "the middle gives way to an ellipsis";
        }
    }
    owner->Destroy();
    wxYield();
}

// A message of many lines or many words fits the screen at once, whatever
// its size: it gives way inside, to one ellipsis. What the box asks and
// what caused an error, in its last paragraph, are shown whole below its
// first lines as they are; a last paragraph too long by itself shows its
// end below the message's first line.
TEST(WxUserPrompts, ALongMessageFitsTheScreenWithItsLastParagraphWhole)
{
    const auto words = [](int count)
    {
        const wchar_t* const prose[] = {L"The",      L"instrument", L"answered", L"with",   L"a",
                                        L"checksum", L"that",       L"does",     L"not",    L"match",
                                        L"the",      L"data",       L"sent",     L"before", L"it."};
        std::wstring text;
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? L" " : L"") + std::wstring(prose[i % std::size(prose)]);
        return text;
    };
    std::wstring manyLines;
    for (int i = 1; i <= 40; ++i)
        manyLines +=
            std::wstring(L"Series ") + std::to_wstring(i) + L" could not be read from the instrument.\n";
    // A path of folders whose names have spaces: the box breaks it at them.
    std::wstring spacedPath;
    for (int i = 0; spacedPath.size() < 6000; ++i)
        spacedPath += L"/Site survey " + std::to_wstring(i) + L" of the north field";
    spacedPath += L"/site.vnr";
    struct SCase
    {
        const char* name;
        std::wstring text;
        std::wstring last;      // shown whole at the end whatever the screen
        std::size_t firstWhole; // characters of the start shown whatever the screen
    };
    const SCase cases[] = {
        {"40 lines and a question", manyLines + L"Do you want to delete them all?",
         L"Do you want to delete them all?", manyLines.find(L"Series 4 ")},
        {"a long path and the cause",
         L"The project could not be read from this file:\n" + spacedPath + L"\nNo such file or directory",
         L"No such file or directory", 60},
        {"300 words", words(300), L"match the data sent before it.", 30},
        {"810 words", words(810), L"match the data sent before it.", 30},
    };
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(20, 20), wxSize(400, 300));
    owner->Show();
    const wxRect screen = wxDisplay(0u).GetGeometry();
    std::filesystem::create_directories(TERRION_PLATFORM_ARTEFACTS);
    CWxUserPrompts prompts;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxRect shownAt;
        std::wstring shown;
        wxImage picture;
        wxTimer look;
        look.Bind(wxEVT_TIMER,
                  [&](wxTimerEvent&)
                  {
                      // Once the box has kept its place and size for a look.
                      const wxRect now = ShownMessageBoxRect();
                      if (now.IsEmpty() || now != shownAt)
                      {
                          shownAt = now;
                          return;
                      }
                      shown = ShownMessageBoxText();
                      picture = ScreenImage(shownAt);
                      AnswerShownMessageBox(true);
                  });
        look.Start(50);
        EXPECT_EQ(prompts.ShowMessage(owner, {c.text, L"TerrionLink", P::buttonsYesNo, P::iconQuestion}),
                  P::answerYes);
        look.Stop();
        EXPECT_TRUE(screen.Contains(shownAt))
            << shownAt.x << "," << shownAt.y << " " << shownAt.width << "x" << shownAt.height << " on "
            << screen.width << "x" << screen.height;
        ASSERT_TRUE(picture.IsOk());
        wxString file(c.name);
        file.Replace(L" ", L"_");
        EXPECT_TRUE(picture.SaveFile(wxString::Format(TERRION_PLATFORM_ARTEFACTS "/message_box_%dx%d_%s.png",
                                                      screen.width, screen.height, file),
                                     wxBITMAP_TYPE_PNG));
        const std::wstring unbroken = [&]
        {
            std::wstring text = shown;
            text.erase(std::remove(text.begin(), text.end(), L'\u2060'), text.end());
            return text;
        }();
        if (unbroken == c.text)
            continue; // the screen holds it all
        const std::size_t cut = unbroken.find(L'\u2026');
        ASSERT_NE(cut, std::wstring::npos);
        EXPECT_EQ(unbroken.find(L'\u2026', cut + 1), std::wstring::npos) << "one ellipsis";
        const std::wstring start = unbroken.substr(0, cut);
        const std::wstring end = unbroken.substr(unbroken[cut + 1] == L'\n' ? cut + 2 : cut + 1);
        EXPECT_EQ(c.text.compare(0, start.size(), start), 0) << "the start shown as it is";
        EXPECT_GE(start.size(), c.firstWhole) << "the first lines kept";
        ASSERT_LE(end.size(), c.text.size());
        EXPECT_EQ(c.text.compare(c.text.size() - end.size(), end.size(), end), 0) << "the end shown as it is";
        EXPECT_GE(end.size(), c.last.size());
        EXPECT_EQ(end.compare(end.size() - c.last.size(), c.last.size(), c.last), 0) << "what it asks, whole";
    }
    owner->Destroy();
    wxYield();
}

} // namespace
} // namespace TerrionTest
