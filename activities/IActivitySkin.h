#pragma once

namespace cueplay::engine {
class Object;
}

namespace cueplay::activities {

// The activity scene's skin as activities reach it: it recolours and re-images a new screen object
// by its tags. The skin lives above the activities and registers itself under this interface
// (widgets::RegisterHook) while it is alive; without one, clones keep the template's design.
class IActivitySkin {
  public:
    virtual ~IActivitySkin() = default;
    virtual void ApplyTo(engine::Object& object) const = 0;
};

}  // namespace cueplay::activities
