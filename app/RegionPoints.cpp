/*
 * Finds a point to press for one colour of an activity's colour map. Find scans the map for points
 * of that colour, projects each to the screen and sorts them into reachable, outside the content,
 * covered or not shown. Among the reachable ones it picks the deepest, through Deepest, or the one
 * nearest to a given point; both ways rest on Depths, a distance measure in grid cells. The
 * tallies stay in the Result, from which WhyNone words the reason when nothing is reachable.
 */
#include "app/RegionPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "activities/InteractiveActivity.h"
#include "app/ScreenObjects.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::app {

namespace {

using widgets::CoordsUtils;

// The band spans the game's whole width, not just the content's, so that Find also meets points
// right of the content area and can report them as OutsideContent.
constexpr int BAND_WIDTH = CoordsUtils::GAME_WIDTH;
constexpr int BAND_HEIGHT = CoordsUtils::CONTENT_HEIGHT;
// A region with fewer grid points than this is looked at again point by point.
constexpr int FEW_CELLS = 12;

// The step travels with the cells because Find may scan twice and must convert to grid units with
// the step of the scan it kept.
struct Scan {
    std::vector<engine::Vec2Int> cells;  // XML points painted in the colour
    int step = RegionPoints::GRID;
};

Scan ScanMap(const activities::InteractiveActivity& activity, const std::string& color, int step) {
    Scan scan;
    scan.step = step;
    // Without a map every lookup finds nothing and logs that it has none: the scan would log it
    // for every point of the band.
    if (!activity.HasColormap())
        return scan;
    // XML row 0 reads as outside every map (the lookup counts rows from the bottom).
    for (int y = 1; y < BAND_HEIGHT; y += step) {
        for (int x = 0; x < BAND_WIDTH; x += step) {
            std::optional<std::string> at =
                activity.GetColorAtXMLPos({static_cast<float>(x), static_cast<float>(y)});
            if (at && activities::InteractiveActivity::CompareHexColors(*at, color))
                scan.cells.push_back({x, y});
        }
    }
    return scan;
}

// The middle of the unit square lies half a unit from each of its edges, so a small rounding does
// not reach the neighbouring unit: (10, 21) becomes (10.5, 21.5).
engine::Vec2 MidUnit(engine::Vec2Int cell) {
    return {static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f};
}

}  // namespace

// Several reasons can hold at once, for different parts of the region, and are joined with
// semicolons. The empty colour case comes first because the other tallies are then all zero.
std::string RegionPoints::Result::WhyNone() const {
    if (Visible > 0)
        return {};
    if (Cells == 0)
        return "its colour appears nowhere in the colour map";
    std::string why;
    auto add = [&](const std::string& part) { why += (why.empty() ? "" : "; ") + part; };
    if (OutsideContent > 0)
        add("it lies outside the content area (x >= " + std::to_string(CoordsUtils::CONTENT_WIDTH) + ")" +
            (CoveredBy.empty() ? std::string() : ", behind " + CoveredBy));
    if (Covered > 0)
        add("it is covered by " + CoveredBy);
    if (OutsideWindow > 0)
        add("this step's layout does not show that part of the picture");
    return why;
}

// Works on a grid cut to the set's bounding box: cells of the set start at a huge value,
// everything else at 0, and two sweeps spread the distance inwards. In a 3 by 3 block the centre
// gets 2 and the other eight cells 1. The cells must be one unit apart to count as neighbours.
std::vector<float> RegionPoints::Depths(const std::vector<engine::Vec2Int>& cells) {
    std::vector<float> depths(cells.size(), 0.0f);
    if (cells.empty())
        return depths;
    int minX = cells[0].x, maxX = cells[0].x, minY = cells[0].y, maxY = cells[0].y;
    for (const engine::Vec2Int& c : cells) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // A margin of one cell outside the set, so its rim is one cell from the outside.
    const int w = maxX - minX + 3;
    const int h = maxY - minY + 3;
    // Larger than any real distance, so the first true one replaces it, yet far enough from the
    // float limit that adding a step stays finite.
    constexpr float INSIDE = std::numeric_limits<float>::max() / 4;
    std::vector<float> d(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
    auto at = [&](int x, int y) -> float& { return d[static_cast<size_t>(y) * static_cast<size_t>(w) + x]; };
    for (const engine::Vec2Int& c : cells)
        at(c.x - minX + 1, c.y - minY + 1) = INSIDE;
    // Two chamfer passes: each cell takes the least of its neighbours' distances plus the step.
    constexpr float DIAGONAL = 1.41421356f;
    // Carries distances from the left and from above. Cells near the right or lower rim are still
    // too high after it: in a 3 by 3 block the middle right cell holds 1.41.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            if (at(x, y) > 0)
                at(x, y) = std::min({at(x, y), at(x - 1, y) + 1, at(x, y - 1) + 1,
                                     at(x - 1, y - 1) + DIAGONAL, at(x + 1, y - 1) + DIAGONAL});
    // Runs in the opposite order to bring in the right and lower sides, which takes that same cell
    // down to 1.
    for (int y = h - 2; y >= 1; --y)
        for (int x = w - 2; x >= 1; --x)
            if (at(x, y) > 0)
                at(x, y) = std::min({at(x, y), at(x + 1, y) + 1, at(x, y + 1) + 1,
                                     at(x + 1, y + 1) + DIAGONAL, at(x - 1, y + 1) + DIAGONAL});
    for (size_t i = 0; i < cells.size(); ++i)
        depths[i] = at(cells[i].x - minX + 1, cells[i].y - minY + 1);
    return depths;
}

std::optional<engine::Vec2Int> RegionPoints::Deepest(const std::vector<engine::Vec2Int>& cells) {
    if (cells.empty())
        return std::nullopt;
    std::vector<float> depths = Depths(cells);
    float cx = 0, cy = 0;
    for (const engine::Vec2Int& c : cells) {
        cx += static_cast<float>(c.x);
        cy += static_cast<float>(c.y);
    }
    cx /= static_cast<float>(cells.size());
    cy /= static_cast<float>(cells.size());
    size_t best = 0;
    float bestCentre = std::numeric_limits<float>::max();
    for (size_t i = 0; i < cells.size(); ++i) {
        float centre = std::hypot(static_cast<float>(cells[i].x) - cx, static_cast<float>(cells[i].y) - cy);
        // Depths are sums of rounded floats, so differences up to 0.001 count as ties and the
        // distance to the centroid decides. Cell 0 ties with itself on the first turn, which sets
        // bestCentre.
        if (depths[i] > depths[best] + 1e-3f ||
            (std::fabs(depths[i] - depths[best]) <= 1e-3f && centre < bestCentre)) {
            best = i;
            bestCentre = centre;
        }
    }
    return cells[best];
}

RegionPoints::Result RegionPoints::Find(const activities::InteractiveActivity& activity, engine::World& world,
                                        const std::string& color, std::optional<engine::Vec2> near) {
    Scan scan = ScanMap(activity, color, GRID);
    // The finer scan replaces the coarse one instead of adding to it. A 6 by 6 region gives 9
    // points at step 2, fewer than 12, and is scanned again at step 1 for 36.
    if (scan.cells.size() < static_cast<size_t>(FEW_CELLS))
        scan = ScanMap(activity, color, 1);
    Result result;
    result.Cells = static_cast<int>(scan.cells.size());
    std::vector<engine::Vec2Int> visible;  // in grid units
    std::map<std::string, int> covers;
    for (const engine::Vec2Int& cell : scan.cells) {
        std::optional<engine::Vec2> screen = ScreenObjects::ScreenOfXML(world, MidUnit(cell));
        // Such a point stays counted in Cells but enters no other tally.
        if (!screen)
            continue;
        // Tested before the colour is judged, so a point here is never taken as visible. Its cover
        // goes into the same map as those inside the content area, and CoveredBy is drawn from
        // both.
        if (cell.x >= CoordsUtils::CONTENT_WIDTH) {
            ++result.OutsideContent;
            if (std::string cover = ScreenObjects::CoverAt(*screen); !cover.empty())
                ++covers[cover];
            continue;
        }
        std::optional<std::string> judged = activity.ColorJudgedAt(*screen);
        if (judged && activities::InteractiveActivity::CompareHexColors(*judged, color)) {
            // Dividing by the step puts neighbouring scan points one cell apart, as Depths needs:
            // at step 2, x 10 and 12 become 5 and 6.
            visible.push_back({cell.x / scan.step, cell.y / scan.step});
            continue;
        }
        if (std::string cover = ScreenObjects::CoverAt(*screen); !cover.empty()) {
            ++result.Covered;
            ++covers[cover];
        } else {
            ++result.OutsideWindow;
        }
    }
    result.Visible = static_cast<int>(visible.size());
    int most = 0;
    // The map runs in name order and only a higher count replaces the leader, so a tie goes to the
    // alphabetically first name.
    for (const auto& [name, count] : covers) {
        if (count > most) {
            most = count;
            result.CoveredBy = name;
        }
    }
    // XML and Screen stay empty here, which is how callers see that the region cannot be pressed.
    if (visible.empty())
        return result;
    std::optional<engine::Vec2Int> chosen;
    if (near) {
        std::vector<float> depths = Depths(visible);
        float deepest = *std::max_element(depths.begin(), depths.end());
        // Off the region's rim where it can be, so a rounding of the pointer stays inside.
        float floor = std::min(2.0f, deepest);
        float best = std::numeric_limits<float>::max();
        for (size_t i = 0; i < visible.size(); ++i) {
            // The floor never exceeds the deepest value, so at least one cell passes and chosen is
            // set before it is read below. In a strip one cell wide all depths are 1, the floor is
            // 1 and no cell is skipped.
            if (depths[i] < floor)
                continue;
            float dx = static_cast<float>(visible[i].x * scan.step) - near->x;
            float dy = static_cast<float>(visible[i].y * scan.step) - near->y;
            float distance = std::hypot(dx, dy);
            if (distance < best) {
                best = distance;
                chosen = visible[i];
            }
        }
    } else {
        chosen = Deepest(visible);
    }
    engine::Vec2Int cell{chosen->x * scan.step, chosen->y * scan.step};
    result.XML = MidUnit(cell);
    result.Screen = ScreenObjects::ScreenOfXML(world, *result.XML);
    return result;
}

}  // namespace cueplay::app
