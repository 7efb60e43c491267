/*
 * Copies the controller's progress to and from the world's current suspend data, and asks the
 * reporter, when one is registered, to write it.
 */
#include "scoring/ProgressMirror.h"

#include "platform/engine/Log.h"
#include "scoring/LmsReporter.h"
#include "scoring/SuspendData.h"

namespace cueplay::scoring {

void ProgressMirror::StoreProgress(core::AppProgress progress) {
    if (!SuspendData::Instance())
        SuspendData::InitializeDefault();
    // Set before the reporter is asked, so the text written carries the new value.
    SuspendData::Instance()->Progress = static_cast<int32_t>(progress);
    if (LmsReporter* reporter = LmsReporter::Instance())
        reporter->WriteSuspendData();
    else
        engine::Log::Warning(NO_LMS_WARNING);
}

std::optional<core::AppProgress> ProgressMirror::StoredProgress() const {
    if (const SuspendData* data = SuspendData::Instance())
        return static_cast<core::AppProgress>(data->Progress);
    // No record is told apart from a stored progress of 0.
    return std::nullopt;
}

void ProgressMirror::Install() {
    // Stateless: one mirror serves every world.
    static ProgressMirror mirror;
    core::ProgressStore::Install(&mirror);
}

}  // namespace cueplay::scoring
