#pragma once

#include <string>

namespace cueplay::loading {

// A text out of a content bundle (a lesson or step document), as LoadAsset<TextAsset> gives it.
struct TextAsset {
    std::string name;
    std::string text;
};

}  // namespace cueplay::loading
