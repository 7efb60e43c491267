/*
 * Reads the lesson and works out, for each of its steps, which file and line a finding about that
 * step should point to. Read walks the lesson's nodes; a point-and-click node names an index,
 * which ReadIndex follows to the file behind it and from which it takes the lines of the right
 * answers. A step's file that is missing or malformed does not stop the walk.
 */
#include "app/StepSources.h"

#include "content/schema/ActivityType.h"
#include "content/schema/AnotherPointAndClick.h"
#include "content/schema/LessonLinter.h"
#include "content/schema/LessonSection.h"
#include "content/schema/SchemaReader.h"
#include "content/schema/XMLUtils.h"

namespace cueplay::app {

namespace {

// The root element's line of a document, or 0.
int RootLine(const std::optional<std::string>& text) {
    if (!text)
        return 0;
    try {
        return XMLSchema::XMLUtils::ReadDocument(*text).Root().Line();
    } catch (const xml::XmlError&) {
        return 0;
    }
}

// Needs step.IndexFile to be set. If that index is missing, File and Line keep their defaults.
void ReadIndex(XMLSchema::IContentSource& source, StepSource& step) {
    std::optional<std::string> text = source.LoadText(step.IndexFile);
    if (!text)
        return;
    try {
        xml::Document index = XMLSchema::XMLUtils::ReadDocument(*text);
        step.File = XMLSchema::LessonLinter::AssetName(XMLSchema::AnotherPointAndClick::ReadPaC2Path(index));
        step.AnswerListLine = index.SelectSingle("/PointAndClick/CorrectAnswerList").Line();
        for (const xml::Element& answer : index.Select("/PointAndClick/CorrectAnswerList/Answer"))
            step.AnswerLines.emplace(answer.Text(), answer.Line());
    } catch (const xml::XmlError&) {
        // An index that cannot be read becomes the file to point to, replacing a path already
        // found if the error came later.
        step.File = step.IndexFile;
    }
    step.Line = RootLine(source.LoadText(step.File));
}

}  // namespace

// An empty result means failure only together with a message in error; a lesson without steps also
// gives an empty list but leaves error alone.
std::vector<StepSource> StepSources::Read(XMLSchema::IContentSource& source, const std::string& moduleType,
                                          const std::string& moduleRegion, std::string& error) {
    std::optional<std::string> text = source.LoadText(LESSON_ASSET);
    if (!text) {
        error = std::string("the bundle has no ") + LESSON_ASSET;
        return {};
    }
    XMLSchema::SchemaRead<XMLSchema::LessonSection> lesson =
        XMLSchema::SchemaReader::Read<XMLSchema::LessonSection>(*text, moduleType, moduleRegion);
    if (!lesson.Success) {
        error = std::string(LESSON_ASSET) + ": " + lesson.Error;
        return {};
    }
    std::vector<StepSource> steps;
    for (const XMLSchema::Node& node : lesson.Value->Nodes) {
        ActivityType type = node.GetActivityType();
        // Random nodes add no step, so positions here can differ from those in the lesson: Video,
        // Random, Video gives two steps, the second from the third node.
        if (type == ActivityType::Random)
            continue;
        StepSource step;
        step.NodeLine = node.SourceLine;
        step.NodeType = node.type;
        step.NodePath = node.path;
        switch (type) {
            case ActivityType::Video:
                step.File = LESSON_ASSET;
                step.Line = node.SourceLine;
                break;
            case ActivityType::PointAndClick:
            case ActivityType::PointAndVibrate:
            case ActivityType::MultiChoicePointAndClick:
                step.IndexFile = XMLSchema::LessonLinter::AssetName(node.path);
                ReadIndex(source, step);
                break;
            default:
                step.File = XMLSchema::LessonLinter::AssetName(node.path);
                step.Line = RootLine(source.LoadText(step.File));
                break;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace cueplay::app
