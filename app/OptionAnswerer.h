#pragma once

#include <vector>

#include "app/Answerer.h"

namespace cueplay::activities {
class PaCActivityButton;
class VideoPaC;
}  // namespace cueplay::activities

namespace cueplay::app {

// Answers a point-and-click step asked with option buttons (text or pictures) or with a choice
// among clips: a right answer is every option of the question whose name the index lists, picked
// in turn (a clip is selected, then submitted); a wrong one is an option it does not list.
class OptionAnswerer : public Answerer {
  public:
    OptionAnswerer(const Context& context, activities::PaCActivityButton& activity);
    OptionAnswerer(const Context& context, activities::VideoPaC& activity);

    int Questions() const override;
    engine::Routine Open(int q) override;
    bool PrepareRight(int q, Finding& why) override;
    bool PrepareWrong(int q, std::string& none) override;
    engine::Routine GiveRight(int q) override;
    engine::Routine GiveWrong(int q) override;
    VerifyReport::Reveal CheckReveal(int q, std::string& note) const override;

  private:
    // The object a learner presses for option i: its button, or its clip's button.
    engine::Object* OptionObject(int i) const;
    engine::Routine Pick(int i);
    bool IsRight(const std::string& name) const;
    std::string Describe(int q, int i) const;

    activities::PaCActivity& _activity;
    activities::PaCActivityButton* _buttons = nullptr;
    activities::VideoPaC* _clips = nullptr;
    std::vector<int> _right;
    int _wrong = -1;
};

}  // namespace cueplay::app
