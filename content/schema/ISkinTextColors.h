#pragma once

#include "platform/engine/Math.h"

namespace cueplay::XMLSchema {

// The part of the skin that lesson text reads: the colour the colour token stands for. The skin
// implements it and registers itself with XMLUtils::SetSkin while it lives.
class ISkinTextColors {
  public:
    virtual ~ISkinTextColors() = default;
    virtual engine::Color AltTextColor() const = 0;
};

}  // namespace cueplay::XMLSchema
