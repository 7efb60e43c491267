/*
 * Completes a point-and-click step after binding and answers lookups on it. DoFinishParsing
 * rebuilds ColorMaps and ChoicesList from the XPath document and tidies their texts; both
 * GetExplanation overloads then read those lists, using ChoicesList whenever it has entries and
 * ColorMaps otherwise. ReadPaC2Path and ReadCorrectAnswers work on a separate index document
 * rooted at PointAndClick, not on the step document. A std::nullopt result means that no
 * explanation was found.
 */
#include "content/schema/AnotherPointAndClick.h"

#include "content/schema/XMLUtils.h"

namespace cueplay::XMLSchema {

namespace {

// The first match wins even when its text is empty, so an empty string and std::nullopt are
// different results.
std::optional<std::string> FirstOfType(const std::vector<Explanation>& list, std::string_view type) {
    for (const Explanation& e : list) {
        if (e.type == type)
            return e.Value;
    }
    return std::nullopt;
}

void FixAll(std::vector<Explanation>& list) {
    for (Explanation& e : list)
        e.Value = XMLUtils::FixWhitespace(e.Value);
}

}  // namespace

// The first option decides for the whole question; later options are not looked at, and an empty
// question has no text buttons.
bool AnotherPointAndClick::Choices::UsesTextButtons() const {
    return !Options.empty() && !XMLUtils::IsBlank(Options.front().TextContent);
}

bool AnotherPointAndClick::Choices::UsesVideoButtons() const {
    return !Options.empty() && Options.front().videoContent;
}

std::optional<std::string> AnotherPointAndClick::Structure::GetExplanation(
    const std::vector<XMLSchema::Explanation>& explanations) const {
    // Without an Explanation element there is no type to look up, so the shared list is not tried.
    // With a blank one of type "near" and a shared "near" entry reading "Almost", the result is
    // "Almost".
    if (!Explanation)
        return std::nullopt;
    if (!XMLUtils::IsBlank(Explanation->Value))
        return Explanation->Value;
    return FirstOfType(explanations, Explanation->type);
}

std::string AnotherPointAndClick::ReadPaC2Path(const xml::Document& indexDocument) {
    xml::Element path = indexDocument.SelectSingle("/PointAndClick/PointAndClickXML");
    if (!path)
        throw xml::XmlError("the point-and-click index has no <PointAndClickXML>",
                            indexDocument.Root().Line());
    return path.Text();
}

void AnotherPointAndClick::ReadCorrectAnswers(const xml::Document& indexDocument) {
    CorrectAnswers.clear();
    for (const xml::Element& answer : indexDocument.Select("/PointAndClick/CorrectAnswerList/Answer"))
        CorrectAnswers.push_back(answer.Text());
}

std::optional<std::string> AnotherPointAndClick::GetExplanation(bool correct) const {
    const std::vector<Explanation>* list = nullptr;
    // Only the first question's list is searched. Once there are buttons, the colour maps are not
    // a fallback, even if the buttons' list has no match.
    if (UsesActivityButtons())
        list = &ChoicesList.front().Explanations;
    else if (!ColorMaps.empty())
        list = &ColorMaps.front().Explanations;
    if (!list)
        return std::nullopt;
    return FirstOfType(*list, correct ? "correct" : "incorrect");
}

std::optional<std::string> AnotherPointAndClick::GetExplanation(int questionInd,
                                                                const std::string& answerName) const {
    if (questionInd < 0)
        return std::nullopt;
    auto q = static_cast<size_t>(questionInd);
    if (UsesActivityButtons()) {
        if (q >= ChoicesList.size())
            return std::nullopt;
        for (const Choice& choice : ChoicesList[q].Options) {
            // An option without an explanation is passed over, so a later option of the same name
            // can still supply one. For structures below, the first name match is final.
            if (choice.name == answerName && choice.Explanation)
                return choice.Explanation->Value;
        }
        return std::nullopt;
    }
    if (q >= ColorMaps.size())
        return std::nullopt;
    for (const Structure& s : ColorMaps[q].Structures) {
        if (s.name == answerName)
            return s.GetExplanation(ColorMaps[q].Explanations);
    }
    return std::nullopt;
}

void AnotherPointAndClick::DoFinishParsing(const xml::Document& document) {
    // Clearing first makes a repeated parse replace the questions instead of appending to them.
    ColorMaps.clear();
    for (const xml::Element& element : document.Select("/AnotherPointAndClick/HitAreas/ColorMap")) {
        ColorMap map = std::move(*XMLUtils::DeserializeNode<ColorMap>(element));
        FixAll(map.Explanations);
        for (Structure& s : map.Structures) {
            if (s.Explanation)
                s.Explanation->Value = XMLUtils::FixWhitespace(s.Explanation->Value);
        }
        ColorMaps.push_back(std::move(map));
    }
    if (InstructionList) {
        for (std::string& text : InstructionList->Instructions)
            text = XMLUtils::FixWhitespace(text);
    }
    ChoicesList.clear();
    for (const xml::Element& element : document.Select("/AnotherPointAndClick/Choices")) {
        Choices choices = std::move(*XMLUtils::DeserializeNode<Choices>(element));
        // Decided before the loop rewrites TextContent, so that changing the first option cannot
        // alter how the rest are treated.
        bool textButtons = choices.UsesTextButtons();
        for (Choice& choice : choices.Options) {
            if (textButtons)
                choice.TextContent = XMLUtils::FixWhitespace(choice.TextContent);
            if (choice.Explanation)
                choice.Explanation->Value = XMLUtils::FixWhitespace(choice.Explanation->Value);
        }
        FixAll(choices.Explanations);
        ChoicesList.push_back(std::move(choices));
    }
}

}  // namespace cueplay::XMLSchema
