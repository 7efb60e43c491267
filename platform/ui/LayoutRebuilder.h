#pragma once

#include <vector>

namespace cueplay::engine {
class Object;
}

namespace cueplay::ui {

class LayoutController;

// Runs layouts. Every frame's layout pass rebuilds the layouts whose inputs changed (children
// added, removed, shown or hidden, reordered, or asking for other sizes; the rectangle resized)
// and those marked for rebuild; a layout nested in another is rebuilt from the outermost one.
// Positions set by hand inside a layout stay until its next rebuild.
class LayoutRebuilder {
  public:
    // Lays out the object's subtree now, widths first, then heights.
    static void ForceRebuildLayoutImmediate(engine::Object& rect);
    // Has the object's layout rebuilt at the next layout pass (not now).
    static void MarkLayoutForRebuild(engine::Object& rect);

    // The frame's layout pass over one canvas.
    static void LayoutPass(engine::Object& canvasRoot);

  private:
    static void Rebuild(engine::Object& root);
    static bool NeedsRebuild(LayoutController& controller, std::vector<double>& scratch);
};

}  // namespace cueplay::ui
