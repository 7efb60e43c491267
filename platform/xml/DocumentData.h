#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <vector>

namespace cueplay::xml {

class ReadTrace;

// What a Document owns: the pugixml tree and where each line of the parsed text starts, so that any
// element can say which line it came from; and the trace its lookups are noted in, if any.
class DocumentData {
  public:
    pugi::xml_document Tree;
    std::vector<std::ptrdiff_t> LineStarts;
    ReadTrace* Trace = nullptr;  // what readers ask of the document, when someone wants to know

    int LineAt(std::ptrdiff_t offset) const;
};

}  // namespace cueplay::xml
