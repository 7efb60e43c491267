#pragma once

#include <memory>
#include <string>
#include <vector>

#include "activities/ActivityBase.h"
#include "content/loading/ModuleProfile.h"

namespace cueplay::loading {

// A built module: its catalogue entry and one activity per lesson step, in lesson order. It owns
// the activities.
class Module {
  public:
    ModuleProfile Profile;
    std::vector<std::unique_ptr<activities::ActivityBase>> Activities;

    Module(ModuleProfile profile, std::vector<std::unique_ptr<activities::ActivityBase>> activities)
        : Profile(std::move(profile)), Activities(std::move(activities)) {}
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string& Name() const { return Profile.DisplayName; }
};

}  // namespace cueplay::loading
