#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/schema/IContentSource.h"

namespace cueplay::app {

// Where each step of a module is written: its node in the lesson, the document that describes it
// and, for the point-and-click kinds, the index that names the right answers. Messages about a step
// name these files and lines, as `cueplay lint` does.
struct StepSource {
    int NodeLine = 0;  // of the step's <Node> in the lesson
    std::string NodeType;
    std::string NodePath;
    // The step's own document: its step document, or the lesson for a video node.
    std::string File;
    int Line = 0;
    // A point-and-click index, and the line of each right answer it names (first of a name).
    std::string IndexFile;
    int AnswerListLine = 0;
    std::map<std::string, int> AnswerLines;
};

class StepSources {
  public:
    static constexpr const char* LESSON_ASSET = "AllSteps_Nodes.xml";

    // One entry per activity the player builds from the lesson, in order (unexpanded placeholders
    // build none and have none); empty with `error` when the lesson cannot be read.
    static std::vector<StepSource> Read(XMLSchema::IContentSource& source, const std::string& moduleType,
                                        const std::string& moduleRegion, std::string& error);
};

}  // namespace cueplay::app
