#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/Hand.h"
#include "app/StepSources.h"
#include "app/VerifyReport.h"
#include "platform/engine/Routine.h"

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine
namespace cueplay::XMLSchema {
class NodeBase;
}
namespace cueplay::activities {
class ActivityBase;
class InteractiveActivity;
class PaCActivity;
}  // namespace cueplay::activities

namespace cueplay::app {

// How long a button may take to come up (a layout, the toast sliding away) before pressing it
// counts as impossible. Real seconds.
inline constexpr double PRESS_PATIENCE = 3.0;

// How the autopilot answers one kind of step: it works out a right answer and a wrong one for a
// question from the step's own schema and colour maps, finds where they are on the screen as it
// stands, and gives them through the pointer, as a learner would. What the activity made of them
// is judged by the step pilot from the activity's attempts; an answerer only says what it did,
// what it could not do and why, and what the screen shows once the question was failed.
class Answerer {
  public:
    using Finding = VerifyReport::Finding;

    struct Context {
        engine::World& World;
        Hand& Pointer;
        const StepSource& Source;
    };

    virtual ~Answerer() = default;
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    // The answerer for an activity's kind; none for a plain video.
    static std::unique_ptr<Answerer> For(activities::ActivityBase& activity, const Context& context);
    // The step document an answerable activity was built from; none for a plain video.
    static const XMLSchema::NodeBase* SchemaOf(const activities::ActivityBase& activity);
    // What the player built for a step, by its class ("PaCColorMap", ...).
    static std::string ClassOf(const activities::ActivityBase& activity);

    // Questions the step asks (one per cue point for the point-and-click kinds).
    virtual int Questions() const { return 1; }
    // Whether question q takes answers yet (some open their answers only at the cue point).
    virtual bool Ready(int /*q*/) const { return true; }
    // What must come before any answer once the question is open (the vibrate gate).
    virtual engine::Routine Open(int q);
    // Works out the right answer of question q on the screen as it stands. False, with the reason
    // and its place in the documents, when no learner could give one.
    virtual bool PrepareRight(int q, Finding& why) = 0;
    // Works out the next wrong answer to give; false when none is left (`none` says why).
    virtual bool PrepareWrong(int q, std::string& none) = 0;
    virtual engine::Routine GiveRight(int q) = 0;
    virtual engine::Routine GiveWrong(int q) = 0;
    // After the question's last allowed failure: whether the screen shows the answer.
    virtual VerifyReport::Reveal CheckReveal(int q, std::string& note) const = 0;
    // A fresh visit of the step: the answers already used are forgotten.
    virtual void Restart() { _used.clear(); }

    const std::string& RightText() const { return _rightText; }
    const std::string& WrongText() const { return _wrongText; }
    // What went wrong while an answer was given (a button that could not be pressed).
    const std::optional<Finding>& Trouble() const { return _trouble; }
    void ClearTrouble() { _trouble.reset(); }

  protected:
    explicit Answerer(const Context& context)
        : _world(context.World), _hand(context.Pointer), _source(context.Source) {}

    Finding At(int line, std::string message) const { return {_source.File, line, std::move(message)}; }
    // A right answer that no option of the question offers: at its line in the index.
    Finding UnofferedAnswer(const std::string& answer, int question) const;
    // Why a question offers none of the right answers `correct`: the index names none, or only
    // ones no option of the question offers.
    Finding NoRightAnswer(const std::vector<std::string>& correct, int question) const;
    // Presses `object` where it is drawn once a press there reaches it (waiting a little for a
    // layout or an animation); `what` names it in the trouble.
    engine::Routine ClickObject(engine::Object* object, std::string what);
    engine::Routine ClickSubmit();
    // A point-and-vibrate step's gate: a click on the vibrate colour where it shows.
    engine::Routine PassVibrateGate(activities::PaCActivity& activity);
    void NoteTrouble(int line, std::string message) {
        if (!_trouble)
            _trouble = At(line, std::move(message));
    }
    static bool IsNamed(const std::vector<std::string>& names, const std::string& name);

    engine::World& _world;
    Hand& _hand;
    const StepSource& _source;
    std::string _rightText;
    std::string _wrongText;
    std::optional<Finding> _trouble;
    // Wrong answers given in this visit, by the key the answerer chose.
    std::set<std::string> _used;
};

}  // namespace cueplay::app
