#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/LmsDiagnosis.h"

namespace cueplay::engine {
class World;
}
namespace cueplay::core {
class ConfigFile;
}
namespace cueplay::lms {
class MobileMoodleCommunicator;
}
namespace cueplay::loading {
class ContentLoader;
}

namespace cueplay::app {

// The steps of `cueplay lms check`, each printing what it read or found and why it failed, run in
// a world with the player's own configuration, content loader and communicator. The first fault
// found decides the verdict.
class LmsCheck {
  public:
    LmsCheck(engine::World& world, core::ConfigFile& config, loading::ContentLoader& content,
             lms::MobileMoodleCommunicator& communicator, std::string configFile);

    // The file's mistakes (without asking anything) and the settings as the player read them;
    // false when the player could not log in with them.
    bool Configuration(const std::string& text);
    // The catalogue on the content host answers.
    void ContentHost();
    // Login and course; false when it failed.
    bool Login(const std::string& username, const std::string& password);
    // Every SCORM activity of the course: ready for reporting, and a module of the catalogue with
    // its bundle on the host.
    void Modules();
    // Results an earlier session left, given time to go out.
    void FinishSending();

    Fault FirstFault() const { return _fault; }

    static constexpr double STEP_TIMEOUT_SECONDS = 120.0;

  private:
    void Fail(Fault who, const std::string& text);
    // Runs frames until `done` holds; false when the time ran out.
    bool RunUntil(const std::function<bool()>& done, double seconds = STEP_TIMEOUT_SECONDS);
    // Whether the bundle of `bundleName` is on the host; the reason when it is not.
    bool BundlePresent(const std::string& bundleName, std::string& why);

    engine::World& _world;
    core::ConfigFile& _config;
    loading::ContentLoader& _content;
    lms::MobileMoodleCommunicator& _communicator;
    std::string _configFile;
    std::string _username;
    bool _catalogueRead = false;
    Fault _fault = Fault::None;
};

}  // namespace cueplay::app
