#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <vector>

namespace cueplay::xml {

// What a Document owns: the pugixml tree and where each line of the parsed text starts, so that any
// element can say which line it came from.
class DocumentData {
  public:
    pugi::xml_document Tree;
    std::vector<std::ptrdiff_t> LineStarts;

    int LineAt(std::ptrdiff_t offset) const;
};

}  // namespace cueplay::xml
