#pragma once

#include "core/ProgressStore.h"

namespace cueplay::scoring {

// The application controller's progress store: the progress goes into the current suspend data
// (a default record is made if there is none) and the LMS reporter writes it at once. Installed
// in a world as soon as the world has suspend data or a reporter.
class ProgressMirror : public core::ProgressStore {
  public:
    void StoreProgress(core::AppProgress progress) override;
    std::optional<core::AppProgress> StoredProgress() const override;

    // Installs the mirror in the current world (again is harmless).
    static void Install();
};

}  // namespace cueplay::scoring
