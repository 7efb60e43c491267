#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/InteractiveActivity.h"
#include "content/schema/AnotherPointAndClick.h"
#include "content/schema/VibrateNode.h"

namespace cueplay::activities {

// The point-and-click family: one question per cue point, each with one or more correct answers
// that must all be picked; every wrong pick is a failed attempt. A pick is correct when its name is
// in the step's CorrectAnswers. Keeps one colour map per question, and for point-and-vibrate steps
// the gate: the learner first clicks the named vibrate colour before the answers become active.
class PaCActivity : public InteractiveActivity {
  public:
    static constexpr const char* DEFAULT_VIBRATE_INSTRUCTIONS = "Click the correct location to continue.";
    static constexpr const char* DEFAULT_VIBRATE_MISS = "Nothing to select at this location.";

    using Schema = XMLSchema::AnotherPointAndClick;

    bool IsInVibrateMode() const { return _vibrateNode.has_value() && !_vibrateCompleted; }
    const Schema& GetSchema() const { return *_schema; }

    void GenerateUI(int cuePointInd) override;
    void DestroyUI() override;
    void UpdateActivity() override;

  protected:
    PaCActivity(std::string name, std::string feedback, ActivityType type,
                std::shared_ptr<const Schema> schema, const std::optional<std::string>& bgImage);

    bool IsAnswerCorrect(const std::string& name) const;
    // Judges one pick; true when it was correct. A name that cannot be picked (again) registers
    // nothing.
    bool OnClick(const std::string& name);
    // Makes the answers of the current question pickable, in order.
    template <class Answers>
    void RegisterAnswers(const Answers& answers) {
        for (const auto& answer : answers)
            RegisterAnswer(answer.name, answer.MultiClick);
    }

    virtual void DoGenerateUI(int cuePointInd) = 0;
    virtual void DoDestroyUI() = 0;
    virtual void DoUpdateActivity() {}
    virtual void OnVibrateComplete() {}
    // A pick of the picture at a screen point made without the pointer (a region chosen from the
    // keyboard): the gate's press, then the release's pick.
    void PickWithoutPointer(engine::Vec2 screenPos);
    // What a release of the pointer at a screen point picks; nothing here.
    virtual void DoPickAt(engine::Vec2 /*screenPos*/) {}

    // The question's entry of a per-question list, or none (logged: the content lacks it).
    template <class T>
    const T* QuestionEntry(const std::vector<T>& list, int cuePointInd, const char* listName) const {
        if (cuePointInd >= 0 && static_cast<size_t>(cuePointInd) < list.size())
            return &list[static_cast<size_t>(cuePointInd)];
        LogMissingEntry(listName, cuePointInd);
        return nullptr;
    }
    const std::string* QuestionInstructions(int cuePointInd) const;

    std::shared_ptr<const Schema> _schema;
    int32_t _cuePointInd = 0;

  private:
    void RegisterAnswer(const std::string& name, bool multiClick);
    void LogMissingEntry(const char* listName, int cuePointInd) const;
    void CheckVibrate(engine::Vec2 screenPos);

    std::vector<std::string> _unclickedAnswers;
    std::vector<std::string> _multiClickAnswers;
    int32_t _numCorrect = 0;
    int32_t _numAnswersForSubInteractive = 0;
    std::optional<XMLSchema::VibrateNode> _vibrateNode;
    bool _vibrateCompleted = true;
};

}  // namespace cueplay::activities
