#pragma once

#include <optional>
#include <vector>

#include "app/Answerer.h"
#include "platform/engine/Math.h"

namespace cueplay::activities {
class MultiChoicePaC;
}

namespace cueplay::app {

// Answers a multi-choice point-and-click step: a right answer is exactly the set the index lists,
// selected on its option buttons or regions and submitted; a wrong one is that set with one answer
// swapped for a wrong one (or one short) and submitted. A wrong submission clears the selection,
// so every try starts from nothing.
class SetAnswerer : public Answerer {
  public:
    SetAnswerer(const Context& context, activities::MultiChoicePaC& activity);

    bool Ready(int q) const override;
    bool PrepareRight(int q, Finding& why) override;
    bool PrepareWrong(int q, std::string& none) override;
    engine::Routine GiveRight(int q) override;
    engine::Routine GiveWrong(int q) override;
    VerifyReport::Reveal CheckReveal(int q, std::string& note) const override;

  private:
    // One answer of the step: an option (by index) or a region (by structure).
    struct Pick {
        int Index = 0;
        std::string Name;
        std::optional<engine::Vec2> Screen;  // where a region is clicked
        std::string Text;
    };
    bool Regions() const;
    // Every answer of the step, or false with why the step cannot be answered on this screen.
    bool Answers(std::vector<Pick>& right, std::vector<Pick>& wrong, Finding& why) const;
    engine::Routine Select(std::vector<Pick> picks);
    static std::string Describe(const std::vector<Pick>& picks);

    activities::MultiChoicePaC& _activity;
    std::vector<Pick> _right;
    std::vector<Pick> _wrong;
};

}  // namespace cueplay::app
