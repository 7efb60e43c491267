#pragma once

#include "platform/ui/LayoutController.h"

namespace cueplay::ui {

// Sizes its own object to its content (the preferred or minimum size of its text, picture or
// layout group) on the axes asked, keeping its anchors.
class ContentSizeFitter : public LayoutController {
  public:
    enum class Fit { Unconstrained, MinSize, PreferredSize };

    Fit HorizontalFit() const { return _fit[0]; }
    Fit VerticalFit() const { return _fit[1]; }
    void SetFit(Fit horizontal, Fit vertical) {
        _fit[0] = horizontal;
        _fit[1] = vertical;
        MarkDirty();
    }

    void SetLayoutHorizontal() override { Apply(0); }
    void SetLayoutVertical() override { Apply(1); }
    void Signature(std::vector<double>& out) const override;

  private:
    void Apply(int axis);
    Fit _fit[2] = {Fit::Unconstrained, Fit::Unconstrained};
};

}  // namespace cueplay::ui
