#pragma once

#include <vector>

#include "app/Answerer.h"
#include "platform/engine/Math.h"

namespace cueplay::activities {
class PaCColorMap;
}

namespace cueplay::app {

// Answers a point-and-click step asked on regions of its colour maps: a right answer is a click on
// every region of the question whose name the index lists, a wrong one a click on a region it does
// not list; each at the visible point deepest inside its region on the screen as it stands.
class RegionAnswerer : public Answerer {
  public:
    RegionAnswerer(const Context& context, activities::PaCColorMap& activity);

    int Questions() const override;
    bool Ready(int q) const override;
    engine::Routine Open(int q) override;
    bool PrepareRight(int q, Finding& why) override;
    bool PrepareWrong(int q, std::string& none) override;
    engine::Routine GiveRight(int q) override;
    engine::Routine GiveWrong(int q) override;
    VerifyReport::Reveal CheckReveal(int q, std::string& note) const override;

  private:
    activities::PaCColorMap& _activity;
    std::vector<engine::Vec2> _right;
    engine::Vec2 _wrong{0, 0};
};

}  // namespace cueplay::app
