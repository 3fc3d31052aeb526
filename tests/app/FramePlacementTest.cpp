// Where the main frame first opens, for layouts of monitors of different
// sizes: sized for the primary monitor and lying whole on it.
#include <gtest/gtest.h>

#include "app/shell/FramePlacement.h"

#include <optional>
#include <vector>

namespace
{

using SRect = CFramePlacement::SRect;
using SMonitor = CFramePlacement::SMonitor;

struct SFrameCase
{
    const char* name;
    std::vector<SMonitor> monitors;
    SRect expected;
};

const SFrameCase kCases[] = {
    {"one monitor", {{{0, 0, 1280, 1024}, true}}, {2, 2, 1276, 921}},
    {"big primary on the right of a small one",
     {{{0, 0, 1024, 768}, false}, {{1024, 0, 1280, 1024}, true}},
     {1026, 2, 1276, 921}},
    {"big primary on the left of a small one",
     {{{0, 0, 1280, 1024}, true}, {{1280, 0, 1024, 768}, false}},
     {2, 2, 1276, 921}},
    {"small primary on the right of a big one",
     {{{0, 0, 1280, 1024}, false}, {{1280, 0, 1024, 768}, true}},
     {1282, 2, 1020, 691}},
    {"small primary lower than the big one's top",
     {{{0, 0, 1280, 1024}, false}, {{1280, 256, 1024, 768}, true}},
     {1282, 258, 1020, 691}},
    {"primary left of the desktop's origin",
     {{{-1024, 0, 1024, 768}, true}, {{0, 0, 1280, 1024}, false}},
     {-1022, 2, 1020, 691}},
    {"primary below another",
     {{{0, 0, 1280, 1024}, false}, {{0, 1024, 1024, 768}, true}},
     {2, 1026, 1020, 691}},
    {"none called primary: the first",
     {{{1280, 0, 1024, 768}, false}, {{0, 0, 1280, 1024}, false}},
     {1282, 2, 1020, 691}},
};

} // namespace

TEST(FramePlacement, TheFirstFrameIsSizedForThePrimaryMonitorAndLiesWholeOnIt)
{
    for (const SFrameCase& c : kCases)
    {
        const SRect place = CFramePlacement::FirstPlace(c.monitors);
        EXPECT_EQ(place, c.expected) << c.name << ": " << place.x << "," << place.y << " " << place.width
                                     << "x" << place.height;
        // Whole on one monitor, with room below for the window's title bar.
        bool whole = false;
        for (const SMonitor& monitor : c.monitors)
        {
            const SRect& b = monitor.bounds;
            whole = whole || (place.x >= b.x && place.y >= b.y && place.x + place.width <= b.x + b.width &&
                              place.y + place.height + 40 <= b.y + b.height);
        }
        EXPECT_TRUE(whole) << c.name;
    }
}

TEST(FramePlacement, WithoutMonitorsOrOnATinyOneTheFrameKeepsItsLeastSize)
{
    EXPECT_EQ(CFramePlacement::FirstPlace({}), (SRect{2, 2, 400, 300}));
    EXPECT_EQ(CFramePlacement::FirstPlace({{{100, 50, 320, 240}, true}}), (SRect{102, 52, 400, 300}));
}

// A window manager that keeps the size asked for but not the place (Weston's
// for X puts a new window near the desktop's corner and moves it nowhere
// else): a frame found across monitors is sized to end on the one holding
// most of it; one whole on a monitor stays as it is.
TEST(FramePlacement, AFrameFoundAcrossMonitorsIsFittedToTheOneHoldingMostOfIt)
{
    const std::vector<SMonitor> smallLeftBigPrimary = {{{0, 0, 1024, 768}, false},
                                                       {{1024, 0, 1280, 1024}, true}};
    struct SCase
    {
        const char* name;
        std::vector<SMonitor> monitors;
        SRect found;
        std::optional<SRect> expected;
    };
    const SCase cases[] = {
        {"the big one's size at the small one's corner",
         smallLeftBigPrimary,
         {0, 0, 1276, 921},
         SRect{0, 0, 1016, 691}},
        {"put inside the small one and not moved (Weston)",
         smallLeftBigPrimary,
         {38, 59, 1276, 921},
         SRect{38, 59, 978, 691}},
        {"whole on the big one", smallLeftBigPrimary, {1026, 2, 1276, 921}, std::nullopt},
        {"whole on the small one", smallLeftBigPrimary, {2, 2, 1020, 691}, std::nullopt},
        {"mostly on the big one", smallLeftBigPrimary, {900, 10, 1276, 921}, SRect{1026, 2, 1276, 921}},
        {"below every monitor: the primary",
         smallLeftBigPrimary,
         {0, 2000, 800, 600},
         SRect{1026, 2, 1276, 921}},
        {"no monitors", {}, {0, 0, 800, 600}, std::nullopt},
    };
    for (const SCase& c : cases)
    {
        const std::optional<SRect> place = CFramePlacement::Refit(c.found, c.monitors);
        EXPECT_EQ(place, c.expected) << c.name;
    }
}
