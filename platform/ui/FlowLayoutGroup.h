#pragma once

#include "platform/ui/LayoutGroup.h"

namespace cueplay::ui {

// Children left to right at their preferred size, wrapping to a new row when the next one would
// not fit the width; rows are aligned by the child alignment, and so is the block of rows.
class FlowLayoutGroup : public LayoutGroup {
  public:
    engine::Vec2 Spacing() const { return _spacing; }
    void SetSpacing(engine::Vec2 s) {
        _spacing = s;
        MarkDirty();
    }
    // Whether children take their preferred size (else they keep their own).
    bool ChildControlSize() const { return _controlSize; }
    void SetChildControlSize(bool control) {
        _controlSize = control;
        MarkDirty();
    }

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;

  protected:
    bool ControlsChildSize(int) const override { return _controlSize; }

  private:
    struct Row {
        size_t first = 0;
        size_t count = 0;
        float width = 0;
        float height = 0;
    };
    float ChildSize(const engine::Object& child, int axis) const;
    std::vector<Row> Rows(const std::vector<engine::Object*>& children, float innerWidth) const;

    engine::Vec2 _spacing{0, 0};
    bool _controlSize = true;
};

}  // namespace cueplay::ui
