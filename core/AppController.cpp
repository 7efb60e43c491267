#include "core/AppController.h"

#include <stdexcept>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "scoring/LmsReporter.h"
#include "scoring/SuspendData.h"

namespace cueplay::core {

struct AppController::Slot {
    std::unique_ptr<AppController> controller{new AppController()};
};

AppController& AppController::Instance() {
    engine::World* world = engine::World::Current();
    if (!world)
        throw std::logic_error("AppController is used without a world");
    return *world->Service<Slot>().controller;
}

AppController::AppController() {
    engine::Log::Warning("Hiding stack trace for log messages in Mobile!");
    engine::Log::Warning("To reenable, comment this out in AppController!");
    engine::Log::SetStackTraceEnabled(engine::LogLevel::Info, false);
    engine::Application::SetKeepScreenAwake(true);
    _appProgress = AppProgress::Initial;
    // The stored progress replaces ours, lower or not: this is the one path that may lower it. The
    // controller and the suspend data's event both live exactly as long as the world.
    scoring::SuspendData::OnSusDataLoaded.Subscribe(
        [this](scoring::SuspendData& data) { _appProgress = static_cast<AppProgress>(data.Progress); });
}

bool AppController::IsLocked() const {
    if (_lock == 0)
        return false;
    engine::Log::Info("Trying to go back when locked! lock: " + std::to_string(_lock));
    return true;
}

AppProgress AppController::SetAppProgress(AppProgress progress) {
    if (_appProgress >= progress)
        return _appProgress;
    _appProgress = progress;
    if (!scoring::SuspendData::Instance())
        scoring::SuspendData::InitializeDefault();
    scoring::SuspendData::Instance()->Progress = static_cast<int32_t>(progress);
    if (scoring::LmsReporter* reporter = scoring::LmsReporter::Instance())
        reporter->WriteSuspendData();
    else
        engine::Log::Warning("No LMS communicator: the progress is kept in the suspend data only.");
    engine::Log::Info("Setting app progress: " + ToString(progress));
    return _appProgress;
}

const char* AppController::SceneOf(AppState state) {
    switch (state) {
        case AppState::EntryScreen:
            return ENTRY_SCENE;
        case AppState::ModuleScreen:
        case AppState::ScoreScreen:
            return MODULE_SCENE;
        case AppState::Instructions:
            return INSTRUCTIONS_SCENE;
        case AppState::Training:
        case AppState::Testing:
            return ACTIVITY_SCENE;
        case AppState::Achievments:
            break;
    }
    return nullptr;
}

void AppController::SetAppState(AppState state) {
    engine::Log::Info("Setting app state: " + ToString(state));
    if (const char* scene = SceneOf(state))
        engine::World::Current()->Scenes().LoadSceneAsync(scene);
    _appState = state;
}

}  // namespace cueplay::core
