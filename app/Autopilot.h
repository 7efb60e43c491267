#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Hand.h"
#include "app/ModuleLint.h"
#include "app/StepPilot.h"
#include "app/StepSources.h"
#include "app/VerifyReport.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "playback/InteractiveController.h"

namespace cueplay::app {

// Proves that a module can be completed, on the player itself: once the start screen has built the
// module, and what lint found of it (videos included) is known, it takes the training run from the
// start screen's button (every question answered wrong first, then right) and the test run (every
// question answered right), step by step on the real interactive controller, and reads the test's
// score. It lives on an object that survives the scene changes of the runs, and asks the world to
// quit when it is done. Progress goes to `Options::Progress` as it goes.
class Autopilot : public engine::Component {
  public:
    struct Options {
        std::string ContentHost;
        std::string BundleName;
        std::string ModuleType;
        std::string ModuleRegion;
        std::FILE* Progress = nullptr;
    };
    void SetOptions(const Options& options) { _options = options; }

    // Before the first frame: whether the module could be started (and why not), and its lint.
    void SetStart(bool started, std::string failure) {
        _moduleStarted = started;
        _startFailure = std::move(failure);
    }
    void SetLint(ModuleLint::Result lint) { _lint = std::move(lint); }

    bool IsDone() const { return _done; }
    const VerifyReport& Report() const { return _report; }

  protected:
    void OnFirstFrame() override;
    void OnDestroyed() override;

  private:
    engine::Routine VerifyRoutine();
    bool Prepare();
    void TakeLint();
    void DescribeSteps();
    engine::Routine StartRun(const char* button, bool& started);
    engine::Routine Run(bool test);
    // The interactive controller of the activity screen, once it is up.
    playback::InteractiveController* Controller();
    void Watch(playback::InteractiveController& controller);
    void Finish();
    void Say(const std::string& line) const;

    Options _options;
    VerifyReport _report;
    ModuleLint::Result _lint;
    // The step being played, which errors the player logs are put down to; -1 between steps.
    int _currentStep = -1;
    int _logSink = 0;
    std::unique_ptr<Hand> _hand;
    StepPilot::CueLog _cuesSeen;
    engine::Handle<playback::InteractiveController> _watched;
    int _cueSubscription = 0;
    bool _moduleStarted = false;
    std::string _startFailure;
    bool _done = false;
};

}  // namespace cueplay::app
