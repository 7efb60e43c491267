#pragma once

#include <optional>

#include "app/Answerer.h"
#include "platform/engine/Math.h"

namespace cueplay::activities {
class SliderActivity;
class PaHActivity;
}  // namespace cueplay::activities

namespace cueplay::app {

// Answers the kinds that pick one picture of a sequence: a slider moved to a picture and
// submitted, or a place pressed and held until a picture shows. A right answer is the middle of
// the right pictures' range, a wrong one a picture outside it. Both are given watching the
// picture, as a learner does: the slider is dragged until the picture shows, the hold let go once
// it shows.
class ValueAnswerer : public Answerer {
  public:
    ValueAnswerer(const Context& context, activities::SliderActivity& activity);
    ValueAnswerer(const Context& context, activities::PaHActivity& activity);

    bool Ready(int q) const override;
    bool PrepareRight(int q, Finding& why) override;
    bool PrepareWrong(int q, std::string& none) override;
    engine::Routine GiveRight(int q) override;
    engine::Routine GiveWrong(int q) override;
    VerifyReport::Reveal CheckReveal(int q, std::string& note) const override;

  private:
    int Pictures() const;
    // The range of right pictures, clamped to the sequence; empty when first > last.
    std::pair<int, int> RightRange() const;
    int Line() const;
    // Where on the screen the slider (or its touch strip) shows picture `value`; none with why.
    std::optional<engine::Vec2> SliderPoint(int value, std::string& why) const;
    engine::Routine SetSlider(int value);
    engine::Routine Hold(int value);
    engine::Routine Give(int value);

    activities::InteractiveActivity& _activity;
    activities::SliderActivity* _slider = nullptr;
    activities::PaHActivity* _hold = nullptr;
    int _right = 0;
    int _wrong = 0;
    std::optional<engine::Vec2> _place;  // where the hold presses
};

}  // namespace cueplay::app
