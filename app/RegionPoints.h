#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace cueplay::engine {
class World;
}
namespace cueplay::activities {
class InteractiveActivity;
}

namespace cueplay::app {

// Where on the screen a learner can act on one region of a step's colour map. The map says which
// points of the lesson's picture carry the region's colour; the screen as it stands says which of
// those a learner can reach: inside the content area, where the layout shows the picture, and with
// nothing drawn over them that would take the press (the side panel, a button, the toast). A point
// is only taken when the activity itself judges a press there as that colour, so what the autopilot
// clicks is what the learner's click would be judged as.
class RegionPoints {
  public:
    // Lesson points are looked at on a grid this many units apart (finer for small regions).
    static constexpr int GRID = 2;

    struct Result {
        std::optional<engine::Vec2> XML;  // the point to act at, when the region shows anywhere
        std::optional<engine::Vec2> Screen;
        int Cells = 0;           // grid points of the region in the map
        int Visible = 0;         // ... that a learner can act on
        int OutsideContent = 0;  // ... right of the content area (x >= 606)
        int Covered = 0;         // ... inside it, under something that takes presses
        std::string CoveredBy;   // the object over most of those
        int OutsideWindow = 0;   // ... inside it, where the layout does not show the picture

        // Why no point of the region can be acted on ("it lies behind SidePanel, ..."); empty
        // when one can.
        std::string WhyNone() const;
    };

    // On the activity's current colour map, the region painted `color`: the visible point deepest
    // inside it or, with `near`, the visible point nearest to that one.
    static Result Find(const activities::InteractiveActivity& activity, engine::World& world,
                       const std::string& color, std::optional<engine::Vec2> near = std::nullopt);

    // Among grid cells, the one farthest from every grid cell outside the set (ties: nearest the
    // set's centroid); none for an empty set.
    static std::optional<engine::Vec2Int> Deepest(const std::vector<engine::Vec2Int>& cells);
    // How far each cell lies inside the set, in cells (1 at its rim), in the order given.
    static std::vector<float> Depths(const std::vector<engine::Vec2Int>& cells);
};

}  // namespace cueplay::app
