#pragma once

#include <cstdint>
#include <memory>

#include "core/AppState.h"
#include "core/User.h"

// The module records belong to the module loader's layer; the controller only holds them.
namespace cueplay::loading {
class ModuleProfile;
class Module;
}  // namespace cueplay::loading

namespace cueplay::core {

// The one holder of the application's state and the learner's progress, the logged-in user, the
// chosen and the built module, and the navigation lock. The only place that changes scenes.
class AppController {
  public:
    static constexpr const char* ENTRY_SCENE = "EntryScene";
    static constexpr const char* MODULE_SCENE = "ModuleScene";
    static constexpr const char* ACTIVITY_SCENE = "ActivityScene";
    static constexpr const char* INSTRUCTIONS_SCENE = "InstructionsScene";

    // The world's controller, created on first use.
    static AppController& Instance();
    // The world's controller if it was made, without making it.
    static AppController* Existing();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    AppProgress GetAppProgress() const { return _appProgress; }
    AppState GetAppState() const { return _appState; }
    const std::shared_ptr<const User>& GetUser() const { return _user; }
    const std::shared_ptr<const loading::ModuleProfile>& GetProfile() const { return _profile; }
    const std::shared_ptr<loading::Module>& GetModule() const { return _module; }

    // Store the reference (none clears it); nothing else.
    void SetUser(std::shared_ptr<const User> user) { _user = std::move(user); }
    void SetProfile(std::shared_ptr<const loading::ModuleProfile> profile) { _profile = std::move(profile); }
    void SetModule(std::shared_ptr<loading::Module> module) { _module = std::move(module); }

    // Back navigation is refused while a long operation holds the lock; a refusal is logged.
    bool IsLocked() const;
    void IncLock() { ++_lock; }
    void DecLock() { --_lock; }
    int32_t LockCount() const { return _lock; }

    // Raises the progress (it never falls here), mirrors it into the suspend data and has the LMS
    // write it, through the world's ProgressStore. Returns the progress in force afterwards.
    AppProgress SetAppProgress(AppProgress progress);
    // A loaded learner state's progress replaces ours, lower or not: the one path that may lower it.
    void RestoreProgress(AppProgress progress) { _appProgress = progress; }
    // Loads the state's scene (also when it is showing) and stores the state at once.
    void SetAppState(AppState state);
    // The scene a state shows, or none (Achievments).
    static const char* SceneOf(AppState state);

  private:
    struct Slot;
    AppController();

    AppProgress _appProgress = AppProgress::Initial;
    AppState _appState = AppState::EntryScreen;
    std::shared_ptr<const User> _user;
    std::shared_ptr<const loading::ModuleProfile> _profile;
    std::shared_ptr<loading::Module> _module;
    int32_t _lock = 0;
};

}  // namespace cueplay::core
