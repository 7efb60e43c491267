#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"

namespace cueplay::core {

// Shows the application version on its label (when the scene gave it one) and logs it.
class VersionLogger : public engine::Component {
  public:
    VersionLogger() = default;
    explicit VersionLogger(engine::Handle<ui::Text> versionLabel) : _versionLabel(std::move(versionLabel)) {}
    void SetVersionLabel(engine::Handle<ui::Text> label) { _versionLabel = std::move(label); }

  protected:
    void OnFirstFrame() override;

  private:
    engine::Handle<ui::Text> _versionLabel;
};

}  // namespace cueplay::core
