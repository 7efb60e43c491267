/*
 * Reads the version in the first-frame hook, so the label handle can be set before then; a null
 * label skips only the display, not the log line.
 */
#include "core/VersionLogger.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace cueplay::core {

void VersionLogger::OnFirstFrame() {
    std::string version = engine::Application::Version();
    if (ui::Text* label = _versionLabel.Get())
        label->SetText("Version " + version);
    engine::Log::Info("Application version " + version);
}

}  // namespace cueplay::core
