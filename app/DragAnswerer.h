#pragma once

#include <optional>
#include <vector>

#include "app/Answerer.h"
#include "platform/engine/Math.h"

namespace cueplay::activities {
class DaDActivity;
class MultiChoiceDaD;
}  // namespace cueplay::activities

namespace cueplay::app {

// Answers the drag-and-drop kinds. Placing: a right answer carries every item onto a point of its
// own area's colour, nearest its target, where the learner sees that place; a wrong one carries an
// item onto another area's colour. Collecting: a right answer carries as many items into the zone
// as the step asks and submits; a wrong one one fewer (or one more). Items are carried by the
// pointer from where they are drawn, so they come to rest where the activity judges them.
class DragAnswerer : public Answerer {
  public:
    DragAnswerer(const Context& context, activities::DaDActivity& activity);
    DragAnswerer(const Context& context, activities::MultiChoiceDaD& activity);

    bool PrepareRight(int q, Finding& why) override;
    bool PrepareWrong(int q, std::string& none) override;
    engine::Routine GiveRight(int q) override;
    engine::Routine GiveWrong(int q) override;
    VerifyReport::Reveal CheckReveal(int q, std::string& note) const override;

  private:
    struct Drop {
        int Item = 0;
        engine::Vec2 XML{0, 0};  // where the item is to come to rest
    };
    engine::Object* ItemObject(int i) const;
    // Where item i starts, in lesson coordinates (what a drop's distance is measured from).
    std::optional<engine::Vec2> StartOf(int i) const;
    bool FarEnough(int i, engine::Vec2 xml) const;
    // Carries item i so that it comes to rest at `xml` (its judged point, or the pointer for text
    // items, which are judged where the finger lets go).
    engine::Routine Carry(int i, engine::Vec2 xml);
    bool PreparePlacing(Finding& why);
    bool PrepareCollecting(Finding& why);
    engine::Routine Collect(int count);

    activities::InteractiveActivity& _activity;
    activities::DaDActivity* _place = nullptr;
    activities::MultiChoiceDaD* _collect = nullptr;
    std::vector<Drop> _right;
    std::optional<Drop> _wrong;
    int _wrongCount = 0;
};

}  // namespace cueplay::app
