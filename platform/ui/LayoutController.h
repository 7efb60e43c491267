#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace cueplay::ui {

// Something the layout pass runs: a layout group placing its children, or a size fitter sizing
// its own object. Widths are settled for the whole tree before heights, since a wrapped text's
// height depends on its width.
class LayoutController : public engine::Component {
  public:
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Whether this computes sizes for its object (a group does, from its children).
    virtual bool IsLayoutGroup() const { return false; }
    virtual float MinSize(int) const { return 0; }
    virtual float PreferredSize(int) const { return 0; }
    virtual float FlexibleSize(int) const { return -1; }

    // Everything the layout depends on, compared between passes to find what needs rebuilding.
    virtual void Signature(std::vector<double>& out) const = 0;

    // Rebuild at the next layout pass even if nothing it depends on has changed.
    void MarkDirty() { _dirty = true; }
    bool IsDirty() const { return _dirty; }

  private:
    friend class LayoutRebuilder;
    bool _dirty = true;
    std::vector<double> _signature;
};

}  // namespace cueplay::ui
