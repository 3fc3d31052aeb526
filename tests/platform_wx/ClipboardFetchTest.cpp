// Reading the clipboard for a command against another X client that answers
// late, as a busy program does: the user's input is held off until the
// answer is in, the answer comes from the event loop once, a fetch dropped
// or given up takes no late answer, and overlapping fetches give the input
// back with the last. An owner that goes silent is told from one that offers
// nothing; one that keeps sending a large answer is waited for.
#include "platform/wx/ClipboardFetch.h"
#include "platform/wx/InputHold.h"
#include "platform/wx/WxClipboard.h"
#include "tests/platform_wx/XClipboardOwner.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <memory>
#include <optional>

namespace TerrionTest
{
namespace
{

using namespace std::chrono_literals;
using Platform::CClipboardData;
using NOutcome = CClipboardFetch::NOutcome;

const std::vector<std::wstring> kText = {CClipboardData::kUnicodeText};

class CClipboardFetchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, L"fetch");
        m_frame->Show();
        ASSERT_EQ(m_owner.Send("bytes 120 121"), "bytes"); // "xy"
        ASSERT_EQ(m_owner.Send("own UTF8_STRING"), "owned");
        PumpEventsFor(100ms);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        PumpEventsFor(20ms);
    }

    /// Every later request is answered this late.
    void AnswerLate(int milliseconds)
    {
        ASSERT_EQ(m_owner.Send("delay " + std::to_string(milliseconds)), "delayed");
    }

    /// The owner's text from now on: count letters a-z over and over.
    std::wstring OfferText(int count)
    {
        std::string command = "bytes";
        std::wstring text;
        for (int i = 0; i < count; ++i)
        {
            command += " " + std::to_string('a' + i % 26);
            text += static_cast<wchar_t>(L'a' + i % 26);
        }
        EXPECT_EQ(m_owner.Send(command), "bytes");
        return text;
    }

    /// Fetches the text with the time limits; false when done never ran.
    bool FetchText(std::chrono::milliseconds limit,
                   std::chrono::milliseconds overall = CClipboardFetch::kOverallLimit)
    {
        CClipboardFetch fetch(
            kText,
            [this](CClipboardData snapshot, NOutcome outcome)
            {
                ++m_answers;
                m_text = TextOf(snapshot);
                m_outcome = outcome;
                m_backAtTheAnswer = InputBack();
            },
            limit, overall);
        return PumpEventsUntil([this] { return m_answers > 0; }, 60s);
    }

    /// The text of a snapshot, or "<none>".
    static std::wstring TextOf(const CClipboardData& snapshot)
    {
        const std::vector<std::uint8_t>* block = snapshot.Find(CClipboardData::kUnicodeText);
        if (!block)
            return L"<none>";
        std::wstring text;
        for (std::size_t i = 0; i + 1 < block->size() && ((*block)[i] | (*block)[i + 1]) != 0; i += 2)
            text += static_cast<wchar_t>((*block)[i] | ((*block)[i + 1] << 8));
        return text;
    }

    bool InputHeldOff() const { return CInputHold::IsHeld() && !m_frame->IsEnabled() && wxIsBusy(); }
    bool InputBack() const { return !CInputHold::IsHeld() && m_frame->IsEnabled() && !wxIsBusy(); }

    CXClipboardOwner m_owner{TERRION_X_CLIPBOARD_OWNER};
    wxFrame* m_frame = nullptr;
    // What FetchText's fetch answered.
    int m_answers = 0;
    std::wstring m_text;
    std::optional<NOutcome> m_outcome;
    bool m_backAtTheAnswer = false;
};

TEST_F(CClipboardFetchTest, WhileTheOwnerIsLateTheInputIsHeldOffAndTheAnswerComesOnce)
{
    AnswerLate(300);
    int answers = 0;
    bool backAtTheAnswer = false;
    std::wstring text;
    int afterRelease = 0;
    std::optional<NOutcome> outcome;
    CClipboardFetch fetch(kText,
                          [&](CClipboardData snapshot, NOutcome how)
                          {
                              ++answers;
                              backAtTheAnswer = InputBack();
                              text = TextOf(snapshot);
                              outcome = how;
                              EXPECT_EQ(afterRelease, 0) << "what waits for the input comes after the answer";
                          });
    EXPECT_TRUE(InputHeldOff());
    CInputHold::AfterRelease([&] { ++afterRelease; });
    PumpEventsFor(150ms);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(InputHeldOff());

    ASSERT_TRUE(PumpEventsUntil([&] { return afterRelease > 0; }));
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(backAtTheAnswer);
    EXPECT_EQ(text, L"xy");
    EXPECT_EQ(outcome, NOutcome::Answered);
    PumpEventsFor(100ms);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(afterRelease, 1);
}

// This program's own clipboard answers within the request: nothing is held
// off, and the answer still comes from the event loop, not from within.
TEST_F(CClipboardFetchTest, AnAnswerOfThisProgramHoldsNothingAndComesFromTheEventLoop)
{
    CClipboardData data;
    data.Set(CClipboardData::kUnicodeText, {'o', 0, 'w', 0, 'n', 0, 0, 0});
    ASSERT_TRUE(CWxClipboard::Write(data));
    int answers = 0;
    std::wstring text;
    CClipboardFetch fetch(kText,
                          [&](CClipboardData snapshot)
                          {
                              ++answers;
                              text = TextOf(snapshot);
                          });
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(InputBack());
    ASSERT_TRUE(PumpEventsUntil([&] { return answers > 0; }));
    EXPECT_EQ(text, L"own");
    EXPECT_EQ(m_owner.Requests("UTF8_STRING"), 0) << "the other client is no longer asked";
}

TEST_F(CClipboardFetchTest, AFetchDroppedBeforeTheAnswerTakesNone)
{
    AnswerLate(300);
    const int requests = m_owner.Requests();
    int answers = 0;
    auto fetch = std::make_unique<CClipboardFetch>(kText, [&](CClipboardData) { ++answers; });
    PumpEventsFor(50ms);
    fetch.reset();
    EXPECT_TRUE(InputBack());
    // The owner's answer to the question for the formats finds nobody.
    PumpEventsFor(500ms);
    EXPECT_EQ(m_owner.Requests(), requests + 1);
    EXPECT_EQ(answers, 0);

    // GTK is none the worse for it.
    AnswerLate(0);
    std::wstring text;
    CClipboardFetch again(kText, [&](CClipboardData snapshot) { text = TextOf(snapshot); });
    ASSERT_TRUE(PumpEventsUntil([&] { return !text.empty(); }));
    EXPECT_EQ(text, L"xy");
}

TEST_F(CClipboardFetchTest, AnOwnerLaterThanTheTimeOutIsGivenUp)
{
    AnswerLate(500);
    const int requests = m_owner.Requests();
    int answers = 0;
    std::wstring text;
    std::optional<NOutcome> outcome;
    CClipboardFetch fetch(
        kText,
        [&](CClipboardData snapshot, NOutcome how)
        {
            ++answers;
            text = TextOf(snapshot);
            outcome = how;
        },
        150ms);
    ASSERT_TRUE(PumpEventsUntil([&] { return answers > 0; }, 400ms)) << "given up in time";
    EXPECT_EQ(text, L"<none>");
    EXPECT_EQ(outcome, NOutcome::NoAnswer);
    EXPECT_TRUE(InputBack());
    // The late answer changes nothing and asks nothing more.
    PumpEventsFor(700ms);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(m_owner.Requests(), requests + 1);
}

// Nothing on offer is an answer: the paste has nothing to do, and says nothing.
TEST_F(CClipboardFetchTest, AnOwnerOfferingNoneOfTheFormatsHasAnswered)
{
    ASSERT_EQ(m_owner.Send("offer image/png"), "offered");
    AnswerLate(100);
    ASSERT_TRUE(FetchText(2s));
    EXPECT_EQ(m_text, L"<none>");
    EXPECT_EQ(m_outcome, NOutcome::Answered);
}

// A large answer that keeps coming in chunks far apart against the limit
// but for longer than it in all: the limit counts from the last chunk.
TEST_F(CClipboardFetchTest, ASlowButSteadyLargeAnswerIsWaitedForToTheEnd)
{
    const std::wstring text = OfferText(320);
    ASSERT_EQ(m_owner.Send("incr 8 100"), "incr"); // 40 chunks: 4 s at least
    ASSERT_TRUE(FetchText(2s));
    EXPECT_EQ(m_outcome, NOutcome::Answered);
    EXPECT_EQ(m_text, text);
    EXPECT_TRUE(m_backAtTheAnswer);
}

// An owner that sends a chunk just often enough to keep the limit from
// running out would hold the input for good: it is given up at the overall
// limit, and its later chunks change nothing.
TEST_F(CClipboardFetchTest, AnOwnerTricklingChunksIsGivenUpAtTheOverallLimit)
{
    OfferText(320);
    ASSERT_EQ(m_owner.Send("incr 8 100"), "incr"); // 40 chunks: 4 s at least
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(FetchText(2s, 1s));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(m_outcome, NOutcome::NoAnswer);
    EXPECT_EQ(m_text, L"<none>") << "no part of it";
    EXPECT_TRUE(m_backAtTheAnswer);
    EXPECT_GE(waited, 1s) << "not before the overall limit";
    PumpEventsFor(300ms);
    EXPECT_EQ(m_answers, 1);
    EXPECT_TRUE(InputBack());
}

// The owner's X connection goes in the middle of a large answer, as when it
// is killed: what came is no answer.
TEST_F(CClipboardFetchTest, AnOwnerGoneInTheMiddleOfALargeAnswerIsNoAnswer)
{
    OfferText(320);
    ASSERT_EQ(m_owner.Send("incr 8 100"), "incr");
    ASSERT_EQ(m_owner.Send("vanish 5"), "vanish");
    ASSERT_TRUE(FetchText(2s));
    EXPECT_EQ(m_outcome, NOutcome::NoAnswer);
    EXPECT_EQ(m_text, L"<none>") << "no part of it";
    EXPECT_TRUE(m_backAtTheAnswer);
    EXPECT_EQ(m_owner.Requests("UTF8_STRING"), -1) << "still on the display";
}

TEST_F(CClipboardFetchTest, OverlappingFetchesGiveTheInputBackWithTheLast)
{
    AnswerLate(200);
    bool heldAtTheFirst = false;
    bool backAtTheSecond = false;
    std::optional<CClipboardFetch> second;
    CClipboardFetch first(kText, [&](CClipboardData) { heldAtTheFirst = InputHeldOff(); });
    PumpEventsFor(100ms);
    second.emplace(kText, [&](CClipboardData) { backAtTheSecond = InputBack(); });
    ASSERT_TRUE(PumpEventsUntil([&] { return backAtTheSecond; }));
    EXPECT_TRUE(heldAtTheFirst);
}

// A window closed for good during the wait leaves the others to be given back.
TEST_F(CClipboardFetchTest, AWindowThatGoesDuringTheWaitIsLeftAlone)
{
    AnswerLate(200);
    auto* other = new wxFrame(nullptr, wxID_ANY, L"other");
    other->Show();
    bool answered = false;
    CClipboardFetch fetch(kText, [&](CClipboardData) { answered = true; });
    EXPECT_FALSE(other->IsEnabled());
    other->Destroy();
    ASSERT_TRUE(PumpEventsUntil([&] { return answered; }));
    EXPECT_TRUE(InputBack());
}

} // namespace
} // namespace TerrionTest
