#pragma once

#include "app/Answerer.h"

namespace cueplay::activities {
class OrderStepsActivity;
}

namespace cueplay::app {

// Answers an order-steps step: a right answer drags the next step of the procedure, found among
// the ones on offer by what they are, onto the target, again and again until all are placed; a
// wrong one drags a step on offer that is not the next.
class OrderAnswerer : public Answerer {
  public:
    OrderAnswerer(const Context& context, activities::OrderStepsActivity& activity);

    bool Ready(int q) const override;
    bool PrepareRight(int q, Finding& why) override;
    bool PrepareWrong(int q, std::string& none) override;
    engine::Routine GiveRight(int q) override;
    engine::Routine GiveWrong(int q) override;
    VerifyReport::Reveal CheckReveal(int q, std::string& note) const override;

  private:
    // The target's middle, where it can be reached; none with why not.
    std::optional<engine::Vec2> TargetPoint(std::string& why) const;
    engine::Routine DragStep(int stepInd);

    activities::OrderStepsActivity& _activity;
    int _wrong = -1;
};

}  // namespace cueplay::app
