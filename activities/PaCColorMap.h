#pragma once

#include <memory>
#include <string>
#include <vector>

#include "activities/PaCActivity.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

namespace cueplay::activities {

// A point-and-click step answered by clicking regions of the picture: the colour under the pointer,
// read from the question's colour map, names the region. A region may carry a hidden image that
// appears when it is picked and when the answer is revealed.
//
// Hover images (useHoverImages): each region's hover overlay is shown while the pointer rests on
// the region (a mouse, or a finger held down) and hidden when the pointer leaves it or the region
// is picked; a region whose HiddenImage has no hover slot has no hover overlay.
class PaCColorMap : public PaCActivity {
  public:
    static constexpr double HIDE_ANSWER_DELAY = 1.0;

    PaCColorMap(std::string name, std::string feedback, ActivityType type,
                std::shared_ptr<const Schema> schema);

    bool GenerateUIAtStart() const override;
    void OnCuePoint(int cuePointInd) override;
    void StopInteraction() override;

    bool IsInteractable() const { return _interactable; }
    const std::vector<engine::Handle<engine::Object>>& ButtonOverlays() const { return _buttonOverlays; }
    const std::vector<engine::Handle<ui::Image>>& HoverOverlays() const { return _hoverOverlays; }
    engine::Object* ChoicesOverlay() const { return _choicesOverlay.Get(); }

  protected:
    void DoGenerateUI(int cuePointInd) override;
    void DoDestroyUI() override;
    void DoUpdateActivity() override;

  private:
    void GenerateInteractiveUI(int cuePointInd);
    engine::Object* BuildHoverOverlay(int32_t hiddenImage, engine::Object* parent) const;
    void UpdateHover(const Schema::Structure* structure);

    std::vector<engine::Handle<engine::Object>> _buttonOverlays;
    std::vector<engine::Handle<ui::Image>> _hoverOverlays;
    engine::Handle<engine::Object> _choicesOverlay;
    bool _interactable = false;
    int32_t _hoveredSlot = -1;
};

}  // namespace cueplay::activities
