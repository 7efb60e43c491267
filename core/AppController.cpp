/*
 * Keeps one controller per running world, as a world service, and routes progress and scene
 * changes through it. Progress only rises through SetAppProgress, which passes each rise to the
 * ProgressStore when one is installed. A state change starts loading the scene mapped to that
 * state, if it has one, and then records the state.
 */
#include "core/AppController.h"

#include <stdexcept>

#include "core/ProgressStore.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace cueplay::core {

// The constructor is private, so std::make_unique could not call it; this nested type can.
struct AppController::Slot {
    std::unique_ptr<AppController> controller{new AppController()};
};

AppController& AppController::Instance() {
    engine::World* world = engine::World::Current();
    if (!world)
        throw std::logic_error("AppController is used without a world");
    return *world->Service<Slot>().controller;
}

// Returns null both when no world runs and when its controller was not yet made, so callers must
// test the result.
AppController* AppController::Existing() {
    engine::World* world = engine::World::Current();
    Slot* slot = world ? world->FindService<Slot>() : nullptr;
    return slot ? slot->controller.get() : nullptr;
}

AppController::AppController() {
    engine::Log::Warning("Hiding stack trace for log messages in Mobile!");
    engine::Log::Warning("To reenable, comment this out in AppController!");
    engine::Log::SetStackTraceEnabled(engine::LogLevel::Info, false);
    engine::Application::SetKeepScreenAwake(true);
    // Assigned directly, not through SetAppProgress, so taking over stored progress writes nothing
    // back to the store.
    _appProgress = AppProgress::Initial;
    // A learner state that is already there gives its progress; later loads restore theirs.
    if (ProgressStore* store = ProgressStore::Installed())
        if (std::optional<AppProgress> stored = store->StoredProgress())
            _appProgress = *stored;
}

// Any count but zero locks, so each IncLock needs exactly one DecLock: after two IncLock and one
// DecLock the count is 1 and still locked.
bool AppController::IsLocked() const {
    if (_lock == 0)
        return false;
    engine::Log::Info("Trying to go back when locked! lock: " + std::to_string(_lock));
    return true;
}

AppProgress AppController::SetAppProgress(AppProgress progress) {
    // Relies on the enum values being ordered by progress. An equal value also returns here, so
    // repeating a call neither stores nor logs again.
    if (_appProgress >= progress)
        return _appProgress;
    _appProgress = progress;
    if (ProgressStore* store = ProgressStore::Installed())
        store->StoreProgress(progress);
    else  // the learner state made later starts from the controller's progress
        engine::Log::Warning(ProgressStore::NO_LMS_WARNING);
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
    // A state without a scene skips the load and leaves the current scene alone. With a scene, a
    // world must be running, since its pointer is used unchecked.
    if (const char* scene = SceneOf(state))
        engine::World::Current()->Scenes().LoadSceneAsync(scene);
    _appState = state;
}

}  // namespace cueplay::core
