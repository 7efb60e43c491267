#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace cueplay::xml {

class DocumentData;
class ReadTrace;

// A read-only view of one element of a parsed Document. Cheap to copy; valid while its document lives.
class Element {
  public:
    Element() = default;
    Element(pugi::xml_node node, const DocumentData* doc) : _node(node), _doc(doc) {}

    explicit operator bool() const { return _node.type() == pugi::node_element; }

    std::string_view Name() const { return _node.name(); }
    std::optional<std::string_view> Attribute(std::string_view name) const;
    // The concatenated text and CDATA content directly inside the element, white space kept.
    std::string Text() const;

    std::vector<Element> Children() const;
    std::vector<Element> Children(std::string_view name) const;
    // The first and the last child element with that name; an empty Element when there is none.
    Element FirstChild(std::string_view name) const;
    Element LastChild(std::string_view name) const;

    // 1-based line of the element's start tag in the parsed text.
    int Line() const;

    // The names of the element and its ancestors from the root, joined with "/".
    std::string Path() const;
    // The names of its attributes, in document order. Not noted in a trace: it asks for none.
    std::vector<std::string_view> AttributeNames() const;

  private:
    ReadTrace* Trace() const;

    pugi::xml_node _node;
    const DocumentData* _doc = nullptr;
};

}  // namespace cueplay::xml
