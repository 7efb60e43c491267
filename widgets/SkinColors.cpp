/*
 * Looks up the current world's shared colours, so a world must exist.
 */
#include "widgets/SkinColors.h"

#include "platform/engine/World.h"

namespace cueplay::widgets {

SkinColors& SkinColors::Current() {
    return engine::World::Current()->Service<SkinColors>();
}

}  // namespace cueplay::widgets
