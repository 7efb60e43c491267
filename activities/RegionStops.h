#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace cueplay::activities {

class ColorMapRegions;

// Keyboard stops for the regions of a picture that a question answers on: one per region that
// shows in the layout, in reading order, the ring around the region, a pick with Enter or Space at
// the point deepest inside it (judged as a click there is, through the colour map). The arrows
// move among the stops of one question.
class RegionStops {
  public:
    struct Stop {
        std::string name;   // what the region is called
        std::string color;  // its colour in the map, "0xRRGGBB"
    };
    // A pick at a screen point; the focus coming to (true) or leaving (false) stop `index` of the
    // list given to Build.
    using Pick = std::function<void(engine::Vec2 screenPos)>;
    using Focus = std::function<void(int index, bool focused)>;
    // Whether the stops take input now (the question is open, no overlay covers it).
    using Open = std::function<bool()>;
    // Whether the picture is what shows at a screen point.
    using Shows = std::function<bool(engine::Vec2 screenPos)>;

    ~RegionStops();

    // Replaces the stops with one per entry of `stops` whose colour lies in `visible` (XML units)
    // of `regions`, under `parent` (band-sized, at the band's scale).
    void Build(const ColorMapRegions& regions, const engine::Rect& visible, const std::vector<Stop>& stops,
               engine::Object* parent, Pick pick, Focus focus, Open open, Shows shows);
    void Destroy();
    // The stop that has the focus (its index in Build's list), -1 for none.
    int FocusedIndex() const { return _focused; }
    size_t Count() const { return _objects.size(); }

  private:
    std::vector<engine::Handle<engine::Object>> _objects;
    int _focused = -1;
};

}  // namespace cueplay::activities
