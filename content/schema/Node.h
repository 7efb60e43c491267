#pragma once

#include <string>

#include "content/schema/ActivityType.h"
#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// One step of the lesson: its kind, its title and feedback text, and the path of its step document
// (for a Video node, of the video itself).
struct Node {
    static constexpr std::string_view XML_NAME = "Node";

    std::string type;
    std::string skin;
    std::string instructions;
    std::string name;
    std::string path;
    int SourceLine = 0;

    // The kind `type` names; any other string is logged and read as DragAndDrop.
    ActivityType GetActivityType() const;
    std::string ToString() const;

    void Bind(xml::Binder& b) {
        b.Attribute("type", type);
        b.Attribute("skin", skin);
        b.Attribute("instructions", instructions);
        b.Attribute("name", name);
        b.Text(path);
        b.SourceLine(SourceLine);
    }
};

}  // namespace cueplay::XMLSchema
