/*
 * Models a point-and-click step as a list of questions, each with its answers and shared
 * explanations. The class's Bind reads the step's own attributes and single children, while
 * DoFinishParsing fills ColorMaps and ChoicesList afterwards, so both are empty between the two
 * stages. CorrectAnswers comes from the index document through a separate call to
 * ReadCorrectAnswers. When both kinds of question are present, the explanation lookups use the
 * buttons.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/schema/Explanation.h"
#include "content/schema/InstructionListSchema.h"
#include "content/schema/NodeBase.h"
#include "content/schema/VibrateNode.h"

namespace cueplay::XMLSchema {

// The step document of the point-and-click family: one question per ColorMap (answered by clicking
// regions) or per Choices (answered with buttons), in document order.
class AnotherPointAndClick : public NodeBase {
  public:
    static constexpr std::string_view XML_NAME = "AnotherPointAndClick";

    // One clickable region of a colour map.
    struct Structure {
        static constexpr std::string_view XML_NAME = "Structure";

        std::string imgOnSelect;
        std::string name;
        std::string Color;
        int32_t HiddenImage = 0;
        bool MultiClick = false;
        // The type is written with its namespace because the member has the same name and would
        // otherwise clash with it inside this struct.
        std::optional<XMLSchema::Explanation> Explanation;
        int SourceLine = 0;

        // Its own explanation when not blank, else the first of `explanations` of its type.
        std::optional<std::string> GetExplanation(
            const std::vector<XMLSchema::Explanation>& explanations) const;

        // The two names are XML attributes and the rest are child elements; moving a field between
        // the groups changes the document format.
        void Bind(xml::Binder& b) {
            b.Attribute("imgOnSelect", imgOnSelect);
            b.Attribute("name", name);
            b.Child("Color", Color);
            b.Child("HiddenImage", HiddenImage);
            b.Child("MultiClick", MultiClick);
            b.Child("Explanation", Explanation);
            b.SourceLine(SourceLine);
        }
    };

    // One question answered by clicking regions. Its Explanations are shared: a structure whose
    // own explanation is blank takes its text from here by type.
    struct ColorMap {
        static constexpr std::string_view XML_NAME = "ColorMap";

        std::string Map;
        std::vector<Structure> Structures;
        std::vector<XMLSchema::Explanation> Explanations;
        int SourceLine = 0;

        void Bind(xml::Binder& b) {
            b.Child("Map", Map);
            b.Repeated("Structure", Structures);
            b.Repeated("Explanation", Explanations);
            b.SourceLine(SourceLine);
        }
    };

    // One button of a question. Its name is what GetExplanation compares with the given answer, so
    // it has to match exactly.
    struct Choice {
        static constexpr std::string_view XML_NAME = "Choice";

        std::string name;
        bool videoContent = false;
        std::string TextContent;
        int32_t ImageContent = 0;
        bool MultiClick = false;
        std::optional<XMLSchema::Explanation> Explanation;
        int SourceLine = 0;

        void Bind(xml::Binder& b) {
            b.Attribute("name", name);
            b.Attribute("videoContent", videoContent);
            b.Child("TextContent", TextContent);
            b.Child("ImageContent", ImageContent);
            b.Child("MultiClick", MultiClick);
            b.Child("Explanation", Explanation);
            b.SourceLine(SourceLine);
        }
    };

    // One question answered with buttons.
    struct Choices {
        static constexpr std::string_view XML_NAME = "Choices";

        bool optionsInSidebar = false;
        std::vector<Choice> Options;
        std::vector<XMLSchema::Explanation> Explanations;
        int SourceLine = 0;

        // Both tests read the first option only, and both are true when that option has text and
        // videoContent set. Callers that need one kind must choose which test comes first.
        bool UsesTextButtons() const;
        bool UsesVideoButtons() const;
        // The fallback kind, so it is also true for a question with no options.
        bool UsesImageButtons() const { return !UsesTextButtons() && !UsesVideoButtons(); }

        void Bind(xml::Binder& b) {
            b.Attribute("optionsInSidebar", optionsInSidebar);
            b.Repeated("Choice", Options);
            b.Repeated("Explanation", Explanations);
            b.SourceLine(SourceLine);
        }
    };

    bool generateUIAtStart = false;
    bool hideAnswerOnComplete = false;
    bool useHoverImages = false;
    bool waitForCuePoint = false;
    // A position in this list, or in ChoicesList when that has entries, is the questionInd that
    // GetExplanation takes, counted from 0.
    std::vector<ColorMap> ColorMaps;
    std::vector<Choices> ChoicesList;
    std::optional<VibrateNode> Vibrate;
    std::optional<InstructionListSchema> InstructionList;
    // Empty until ReadCorrectAnswers runs; each call replaces the earlier content and keeps
    // document order.
    std::vector<std::string> CorrectAnswers;

    // The index document's path of this step document. Throws when the index names none.
    static std::string ReadPaC2Path(const xml::Document& indexDocument);
    void ReadCorrectAnswers(const xml::Document& indexDocument);

    // True for no hit image or one, false from two upwards.
    bool UseGrayscaleOverlays() const { return HitImages.size() < 2; }
    bool UsesActivityButtons() const { return !ChoicesList.empty(); }
    // The first question speaks for the whole step; later questions are not checked.
    bool VideoPAC() const { return !ChoicesList.empty() && ChoicesList.front().UsesVideoButtons(); }

    // The step's shared "correct" or "incorrect" text.
    std::optional<std::string> GetExplanation(bool correct) const;
    // The explanation of one answer of one question.
    std::optional<std::string> GetExplanation(int questionInd, const std::string& answerName) const;

    // ColorMaps and ChoicesList are left out because DoFinishParsing selects them by path. The
    // base call keeps the fields common to all step documents bound.
    void Bind(xml::Binder& b) {
        NodeBase::Bind(b);
        b.Attribute("generateUIAtStart", generateUIAtStart);
        b.Attribute("hideAnswerOnComplete", hideAnswerOnComplete);
        b.Attribute("useHoverImages", useHoverImages);
        b.Attribute("waitForCuePoint", waitForCuePoint);
        b.Child("Vibrate", Vibrate);
        b.Child("InstructionList", InstructionList);
    }

  protected:
    // Relies on Bind having run, since it tidies the InstructionList bound there.
    void DoFinishParsing(const xml::Document& document) override;
};

}  // namespace cueplay::XMLSchema
