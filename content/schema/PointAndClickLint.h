#pragma once

#include <set>
#include <string>
#include <vector>

#include "content/schema/ActivityType.h"
#include "content/schema/AnotherPointAndClick.h"
#include "content/schema/LessonLinter.h"
#include "content/schema/Node.h"

namespace cueplay::XMLSchema {

// What lint checks of a point-and-click node (the kinds PointAndClick, PointAndVibrate and
// MultiChoicePointAndClick): its index and step documents, every question's entries, images and
// region colours, questions a paused video can never reach, and correct answers no option offers.
class PointAndClickLint {
  public:
    explicit PointAndClickLint(LessonLinter& linter) : _linter(linter) {}

    void Run(const Node& node, ActivityType kind);

  private:
    // Every correct answer is offered by some option, letter case and all, and every question has
    // one among its options.
    void CheckCorrectAnswers(const AnotherPointAndClick& s, bool buttons,
                             const std::set<std::string>& offered, const std::string& indexAsset,
                             const std::vector<int>& answerLines, const std::string& asset);

    LessonLinter& _linter;
};

}  // namespace cueplay::XMLSchema
