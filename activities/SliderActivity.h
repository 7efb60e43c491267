#pragma once

#include <memory>
#include <string>

#include "activities/ImageSequence.h"
#include "activities/InteractiveActivity.h"
#include "content/schema/ImageSlider.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Slider.h"

namespace cueplay::activities {

// A sequence of still pictures over the content, one shown at a time, which the learner moves
// through (to turn a dial, open a valve to a mark) and then submits. Right when the shown
// picture's index lies within the tolerance of the correct one. The pictures follow a slider
// widget cloned from the screen's template (generateUI), or a finger dragged along an invisible
// strip of the picture.
//
// The widget is placed with its start end (value 0) at the slider's (startX, startY) and runs
// `width` units to the right, or upwards when vertical.
class SliderActivity : public InteractiveActivity {
  public:
    static constexpr const char* MULTIPLE_QUESTIONS_ERROR =
        "Slider does not support multiple activities yet!";

    SliderActivity(std::string name, std::string feedback,
                   std::shared_ptr<const XMLSchema::ImageSlider> schema);

    bool GenerateUIAtStart() const override;
    void OnCuePoint(int cuePointInd) override;
    void GenerateUI(int cuePointInd) override;
    void DestroyUI() override;
    void UpdateActivity() override;
    void StopInteraction() override;

    // The submit button's action.
    void OnSubmit();
    bool IsAnswerCorrect(int index) const;
    // The picture the touch strip selects at an XML position.
    int GetImageInd(engine::Vec2 xmlPos) const;
    bool IsInTouchArea(engine::Vec2 xmlPos) const;

    const XMLSchema::ImageSlider& GetSchema() const { return *_schema; }
    int CurrentImage() const { return _images.Current(); }
    const ImageSequence& Images() const { return _images; }
    bool IsInteractable() const { return _interactable; }
    bool IsDragging() const { return _isDragging; }
    ui::Slider* SliderWidget() const { return _slider.Get(); }

  private:
    // The slider record, or an empty one for a step that lacks it (logged at construction).
    const XMLSchema::SliderSchema& Record() const;
    void GenerateSliderUI();
    void SetImage(int imgInd) { _images.Show(imgInd); }

    std::shared_ptr<const XMLSchema::ImageSlider> _schema;
    ImageSequence _images;
    bool _isDragging = false;
    bool _interactable = false;
    engine::Handle<ui::Slider> _slider;
};

}  // namespace cueplay::activities
