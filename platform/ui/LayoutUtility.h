#pragma once

#include <vector>

namespace cueplay::engine {
class Object;
}

namespace cueplay::ui {

// The sizes an object asks its parent's layout for, on axis 0 (width) or 1 (height): from its
// LayoutElement when that has an opinion, else from a layout group on it, else from its graphic
// (a text's or a picture's own size).
struct LayoutSizes {
    float min[2] = {0, 0};
    float preferred[2] = {0, 0};
    float flexible[2] = {0, 0};
};

class LayoutUtility {
  public:
    // All three sizes on both axes in one look at the object's components.
    static LayoutSizes SizesOf(const engine::Object& object);
    static float MinSize(const engine::Object& object, int axis);
    static float PreferredSize(const engine::Object& object, int axis);
    static float FlexibleSize(const engine::Object& object, int axis);
    // The active children a layout group places (those not ignoring layout).
    static std::vector<engine::Object*> LayoutChildren(const engine::Object& parent);
};

}  // namespace cueplay::ui
