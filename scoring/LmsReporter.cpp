/*
 * Keeps the reporter in the current world's registry under the interface's own type, so callers
 * find it without naming the concrete component.
 */
#include "scoring/LmsReporter.h"

#include <typeindex>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"
#include "scoring/ProgressMirror.h"

namespace cueplay::scoring {

LmsReporter* LmsReporter::Instance() {
    engine::World* world = engine::World::Current();
    if (!world)
        return nullptr;
    return dynamic_cast<LmsReporter*>(world->RegisteredInstance(std::type_index(typeid(LmsReporter))));
}

void LmsReporter::RegisterAsReporter(engine::Component* self) {
    // Null, or a component that is not this same object, is ignored.
    if (self && dynamic_cast<LmsReporter*>(self) == this) {
        self->GetWorld().RegisterInstance(std::type_index(typeid(LmsReporter)), self);
        ProgressMirror::Install();
    }
}

}  // namespace cueplay::scoring
