#pragma once

#include <utility>
#include <vector>

#include "app/Answerer.h"

namespace cueplay::activities {
class ImageSwapActivity;
}

namespace cueplay::app {

// Answers an image-swap step: a right answer puts every picture on its place by taps, one swap
// (or one confirmation) at a time, watching where the pictures stand after each; a wrong one swaps
// two pictures neither of which lands on its place.
class SwapAnswerer : public Answerer {
  public:
    SwapAnswerer(const Context& context, activities::ImageSwapActivity& activity);

    bool Ready(int q) const override;
    bool PrepareRight(int q, Finding& why) override;
    bool PrepareWrong(int q, std::string& none) override;
    engine::Routine GiveRight(int q) override;
    engine::Routine GiveWrong(int q) override;
    VerifyReport::Reveal CheckReveal(int q, std::string& note) const override;

  private:
    // The picture that belongs on slot b.
    int Wanted(int b) const;
    bool IsLocked(int b) const;
    engine::Routine Tap(int b);
    int SlotLine(int b) const;

    activities::ImageSwapActivity& _activity;
    std::pair<int, int> _wrong{-1, -1};
};

}  // namespace cueplay::app
