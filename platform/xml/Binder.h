#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/Document.h"
#include "platform/xml/Element.h"
#include "platform/xml/Values.h"
#include "platform/xml/XmlError.h"

namespace cueplay::xml {

class Binder;

// A record that declares its fields to a Binder: `void Bind(xml::Binder&)`. A record bound as a
// document root also names its root element in `XML_NAME`.
template <class T>
concept Bindable = std::default_initializable<T> && requires(T& t, Binder& b) {
    t.Bind(b);
};

// Reads one element into a record, field by field, by name:
// - Attribute: the attribute of that name;
// - Text: the element's own text content;
// - Child: the child element of that name (a scalar from its text, a record bound from it);
// - Wrapped: a wrapper child element of that name whose children named `item` are the list items;
// - Repeated: the run of child elements named `item`, with no wrapper.
// Children may come in any order and unknown names are ignored. An absent item leaves the field as
// it was (its default); a value that does not parse throws XmlError naming the item and its line.
class Binder {
  public:
    explicit Binder(Element element) : _element(element) {}

    const Element& Node() const { return _element; }

    template <Scalar T>
    void Attribute(std::string_view name, T& field) {
        if (std::optional<std::string_view> value = _element.Attribute(name))
            field = ParseValue<T>(*value, name, true);
    }

    void Text(std::string& field) { field = _element.Text(); }

    // The line of the element being bound, for records that report where they came from.
    void SourceLine(int& field) { field = _element.Line(); }

    template <class T>
    void Child(std::string_view name, T& field) {
        // A repeated scalar element is read in turn and the last one stands.
        Element child = _element.LastChild(name);
        if (child)
            field = Read<T>(child);
    }

    template <class T>
    void Child(std::string_view name, std::optional<T>& field) {
        Element child = _element.LastChild(name);
        if (child)
            field = Read<T>(child);
    }

    template <class T>
    void Wrapped(std::string_view name, std::string_view item, std::vector<T>& field) {
        for (const Element& wrapper : _element.Children(name)) {
            for (const Element& child : wrapper.Children(item))
                field.push_back(Read<T>(child));
        }
    }

    template <class T>
    void Repeated(std::string_view item, std::vector<T>& field) {
        for (const Element& child : _element.Children(item))
            field.push_back(Read<T>(child));
    }

    // Binds `element` as a T: a record through its Bind, a scalar from the element's text.
    template <class T>
    static T Read(const Element& element) {
        if constexpr (Bindable<T>) {
            T value{};
            Binder binder(element);
            value.Bind(binder);
            return value;
        } else {
            static_assert(Scalar<T>,
                          "a bound field is a text, a boolean, a 32-bit integer, a real or a record");
            Binder binder(element);
            return binder.ParseValue<T>(element.Text(), element.Name(), false);
        }
    }

  private:
    template <Scalar T>
    T ParseValue(std::string_view text, std::string_view name, bool isAttribute) const {
        std::optional<T> value = ValueTraits<T>::Parse(text);
        if (!value) {
            std::string where = isAttribute ? "attribute '" + std::string(name) + "' of <" +
                                                  std::string(_element.Name()) + ">"
                                            : "element <" + std::string(name) + ">";
            throw XmlError(where + ": '" + std::string(text) + "' is not " + ValueTraits<T>::KIND,
                           _element.Line());
        }
        return *value;
    }

    Element _element;
};

// Throws unless the element is named `name`: a record bound as a root must be named after it.
inline void ExpectName(const Element& element, std::string_view name) {
    if (!element)
        throw XmlError("no element to read a <" + std::string(name) + "> from", 0);
    if (element.Name() != name) {
        throw XmlError(
            "expected the element <" + std::string(name) + ">, found <" + std::string(element.Name()) + ">",
            element.Line());
    }
}

// Binds an element that stands for a whole record of type T, checking that it is named after it.
template <Bindable T>
T BindElement(const Element& element) {
    ExpectName(element, T::XML_NAME);
    return Binder::Read<T>(element);
}

}  // namespace cueplay::xml
