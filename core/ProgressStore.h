#pragma once

#include <optional>

#include "core/AppState.h"

namespace cueplay::core {

// Where the learner's progress is kept beyond the application controller: mirrored into the stored
// learner state and written to the LMS. That state belongs to a layer above the controller, which
// installs its store in the world; the controller reaches it only through this.
class ProgressStore {
  public:
    // Logged when a raised progress reaches no LMS, by the store or, with none, by the controller.
    static constexpr const char* NO_LMS_WARNING =
        "No LMS communicator: the progress is kept in the suspend data only.";

    virtual ~ProgressStore() = default;

    // The controller's progress rose to `progress`: keep it.
    virtual void StoreProgress(AppProgress progress) = 0;
    // The progress a controller made now starts from, if the store holds one.
    virtual std::optional<AppProgress> StoredProgress() const = 0;

    // The current world's store (none installed: none). The store outlives every world.
    static ProgressStore* Installed();
    static void Install(ProgressStore* store);
};

}  // namespace cueplay::core
