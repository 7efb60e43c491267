/*
 * Walks pugixml nodes to answer questions about one element: its named children and attributes,
 * its text, path and line. Lookups by name and Text first note themselves in the document's trace,
 * if one is attached, under the element's path, and then scan the nodes. Elements handed out carry
 * the same document pointer, so tracing and line numbers go on working below them. An empty
 * Element yields empty results and notes nothing.
 */
#include "platform/xml/Element.h"

#include <cstring>

#include "platform/xml/DocumentData.h"
#include "platform/xml/ReadTrace.h"

namespace cueplay::xml {

namespace {

bool NameIs(const pugi::xml_node& node, std::string_view name) {
    return node.type() == pugi::node_element && std::string_view(node.name()) == name;
}

}  // namespace

// Null for an empty Element too, so a lookup on a missing element is not noted under an empty
// path.
ReadTrace* Element::Trace() const {
    return _doc && *this ? _doc->Trace : nullptr;
}

// Climbs to the root and puts each name in front: for c inside b inside a it builds "c", "b/c",
// "a/b/c". The document node above the root is not an element and ends the loop.
std::string Element::Path() const {
    std::string path;
    for (pugi::xml_node n = _node; n.type() == pugi::node_element; n = n.parent())
        path = path.empty() ? std::string(n.name()) : std::string(n.name()) + "/" + path;
    return path;
}

std::vector<std::string_view> Element::AttributeNames() const {
    std::vector<std::string_view> names;
    for (pugi::xml_attribute a = _node.first_attribute(); a; a = a.next_attribute())
        names.emplace_back(a.name());
    return names;
}

// An attribute with an empty value returns an empty view, while nullopt means it is absent. The
// view points into the document's tree and must not outlive it.
std::optional<std::string_view> Element::Attribute(std::string_view name) const {
    if (ReadTrace* trace = Trace())
        trace->AskedAttribute(Path(), name);
    for (pugi::xml_attribute a = _node.first_attribute(); a; a = a.next_attribute()) {
        if (std::string_view(a.name()) == name)
            return std::string_view(a.value());
    }
    return std::nullopt;
}

std::string Element::Text() const {
    if (ReadTrace* trace = Trace())
        trace->AskedText(Path());
    std::string text;
    // Child elements are skipped, not descended into: the content `a<b>x</b>c` gives "ac".
    for (pugi::xml_node c = _node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += c.value();
    }
    return text;
}

std::vector<Element> Element::Children() const {
    std::vector<Element> out;
    for (pugi::xml_node c = _node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            out.emplace_back(c, _doc);
    }
    return out;
}

std::vector<Element> Element::Children(std::string_view name) const {
    // Noted before the search, so a name counts as asked for even when no child has it.
    if (ReadTrace* trace = Trace())
        trace->AskedChild(Path(), name, ReadTrace::Lookup::All);
    std::vector<Element> out;
    for (pugi::xml_node c = _node.first_child(); c; c = c.next_sibling()) {
        if (NameIs(c, name))
            out.emplace_back(c, _doc);
    }
    return out;
}

Element Element::FirstChild(std::string_view name) const {
    if (ReadTrace* trace = Trace())
        trace->AskedChild(Path(), name, ReadTrace::Lookup::First);
    for (pugi::xml_node c = _node.first_child(); c; c = c.next_sibling()) {
        if (NameIs(c, name))
            return Element(c, _doc);
    }
    return Element();
}

Element Element::LastChild(std::string_view name) const {
    if (ReadTrace* trace = Trace())
        trace->AskedChild(Path(), name, ReadTrace::Lookup::Last);
    // Scans from the end, so among duplicates the last in document order wins, as Binder::Child
    // expects.
    for (pugi::xml_node c = _node.last_child(); c; c = c.previous_sibling()) {
        if (NameIs(c, name))
            return Element(c, _doc);
    }
    return Element();
}

int Element::Line() const {
    if (!_doc || !*this)
        return 0;
    return _doc->LineAt(_node.offset_debug());
}

}  // namespace cueplay::xml
