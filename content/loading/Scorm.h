#pragma once

#include <cstdint>
#include <string>

namespace cueplay::loading {

// One SCORM activity of the configured LMS course; a catalogue module is offered when its display
// name equals `name`, ignoring letter case.
struct Scorm {
    int32_t id = 0;
    std::string name;
};

}  // namespace cueplay::loading
