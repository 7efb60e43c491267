#pragma once

#include "skin/SceneSkinner.h"

namespace cueplay::skin {

// The instructions scene's skin: its tagged objects, nothing of its own.
class InstructionsSceneSkinner final : public SceneSkinner {
  protected:
    void OnFirstFrame() override { SetSkin(); }
};

}  // namespace cueplay::skin
