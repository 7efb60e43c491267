#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/PlaybackPace.h"
#include "app/RegionPoints.h"

namespace cueplay::app {
namespace {

using engine::Vec2Int;

std::vector<Vec2Int> Rect(int x0, int y0, int w, int h) {
    std::vector<Vec2Int> cells;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            cells.push_back({x, y});
    return cells;
}

TEST(RegionPoints, TheDeepestPointOfARegionIsItsMiddle) {
    // A 9 x 5 block: the middle is the one point three cells from the rim every way.
    std::optional<Vec2Int> middle = RegionPoints::Deepest(Rect(10, 20, 9, 5));
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->x, 14);
    EXPECT_EQ(middle->y, 22);
    EXPECT_FALSE(RegionPoints::Deepest({}));
}

TEST(RegionPoints, AnLShapeIsClickedInItsThickPartNotAtItsCornerOfBalance) {
    // A thick bar with a thin arm: the centroid lies near the elbow, but the point to click is
    // deep in the bar, where a slip of the pointer stays inside.
    std::vector<Vec2Int> cells = Rect(0, 0, 12, 12);
    for (Vec2Int c : Rect(12, 0, 40, 2))
        cells.push_back(c);
    std::optional<Vec2Int> deepest = RegionPoints::Deepest(cells);
    ASSERT_TRUE(deepest);
    EXPECT_GE(deepest->x, 4);
    EXPECT_LE(deepest->x, 7);
    EXPECT_GE(deepest->y, 4);
    EXPECT_LE(deepest->y, 7);
}

TEST(RegionPoints, DepthsCountCellsFromTheRim) {
    std::vector<Vec2Int> cells = Rect(0, 0, 5, 5);
    std::vector<float> depths = RegionPoints::Depths(cells);
    ASSERT_EQ(depths.size(), cells.size());
    EXPECT_FLOAT_EQ(depths[0], 1.0f);   // a corner
    EXPECT_FLOAT_EQ(depths[12], 3.0f);  // the middle
    // A region in two pieces: each piece's cells are measured inside that piece.
    std::vector<Vec2Int> apart = Rect(0, 0, 3, 3);
    for (Vec2Int c : Rect(10, 0, 3, 3))
        apart.push_back(c);
    std::vector<float> both = RegionPoints::Depths(apart);
    EXPECT_FLOAT_EQ(both[4], 2.0f);
    EXPECT_FLOAT_EQ(both[13], 2.0f);
}

TEST(RegionPoints, WhyNoPointShowsNamesWhatHidesTheRegion) {
    RegionPoints::Result none;
    EXPECT_EQ(none.WhyNone(), "its colour appears nowhere in the colour map");
    RegionPoints::Result behind;
    behind.Cells = 40;
    behind.OutsideContent = 40;
    behind.CoveredBy = "SidePanel";
    EXPECT_EQ(behind.WhyNone(), "it lies outside the content area (x >= 606), behind SidePanel");
    RegionPoints::Result shown = behind;
    shown.Visible = 1;
    EXPECT_EQ(shown.WhyNone(), "");
}

struct PaceCase {
    const char* name;
    std::vector<activities::CuePoint> cues;
    double expected;
};

TEST(PlaybackPace, TheRateIsRaisedOnlyAsFarAsEveryCueIsStillSeenClosely) {
    const double frame = 1.0 / 120.0;
    const std::vector<PaceCase> cases = {
        {"no cue points: the most", {}, PlaybackPace::MAX_RATE},
        {"cue points far apart", {{3.0f, false, 0.0f}, {6.5f, false, 0.0f}}, PlaybackPace::MAX_RATE},
        {"a looping cue with room to loop", {{4.0f, true, 1.0f}}, PlaybackPace::MAX_RATE},
        // 0.3 s of loop before its trigger at 0.9 s: four frames of it are 0.075 s each, 9 times a frame.
        {"a short loop", {{1.0f, true, 0.6f}}, 9.0 > PlaybackPace::MAX_RATE ? PlaybackPace::MAX_RATE : 9.0},
        {"a very short loop", {{1.0f, true, 0.85f}}, 0.05 / (4 * frame)},
        {"two cue points 0.1 s apart", {{2.0f, false, 0.0f}, {2.1f, false, 0.0f}}, 0.1 / (4 * frame)},
        {"never below its own speed", {{2.0f, false, 0.0f}, {2.01f, false, 0.0f}}, 1.0},
        {"an auto-looping step", {{-1.0f, false, 0.0f}}, PlaybackPace::MAX_RATE},
    };
    for (const PaceCase& c : cases)
        EXPECT_NEAR(PlaybackPace::SafeRate(c.cues, frame), c.expected, 1e-3) << c.name;
    // The frame loop itself bounds it: a video may move at most MAX_ADVANCE between two looks.
    EXPECT_NEAR(PlaybackPace::SafeRate({}, 1.0 / 30.0), 1.5, 1e-6);
}

}  // namespace
}  // namespace cueplay::app
