/*
 * Checks a point-and-click step, which is spread over two documents: an index with the correct
 * answers and the path of the step document, and the step document with the questions. Run reads
 * the index first because it needs that path, then checks the questions, their timing, images and
 * regions, collecting every option name on the way. CheckCorrectAnswers finally holds those names
 * against the index's answers. If either document cannot be read, the remaining checks are
 * skipped.
 */
#include "content/schema/PointAndClickLint.h"

#include <algorithm>

#include "core/NearestName.h"

namespace cueplay::XMLSchema {

void PointAndClickLint::Run(const Node& node, ActivityType kind) {
    std::string indexAsset = LessonLinter::AssetName(node.path);
    std::optional<std::string> indexText =
        _linter.LoadDocument(node.path, LessonLinter::LESSON_ASSET, node.SourceLine, "point-and-click index");
    if (!indexText)
        return;
    // The index is read as a plain document: no tokens, no binding.
    std::optional<xml::Document> index;
    std::string pacPath;
    // Attached before the first lookup, so that every name asked of the index is recorded.
    xml::ReadTrace indexTrace;
    try {
        index = XMLUtils::ReadDocument(*indexText);
        index->SetTrace(&indexTrace);
        // A wrong root name is only a warning, and reading goes on.
        if (index->Root().Name() != "PointAndClick")
            _linter.Warning(
                indexAsset, index->Root().Line(),
                "the index's root is <" + std::string(index->Root().Name()) + ">, not <PointAndClick>");
        pacPath = AnotherPointAndClick::ReadPaC2Path(*index);
    } catch (const xml::XmlError& e) {
        _linter.Error(indexAsset, e.Line(), LintProblem::WithoutLine(e.what(), e.Line()));
        return;
    }
    // This line in the index is handed to ReadStep as the place that names the step document.
    int pathLine = index->SelectSingle("/PointAndClick/PointAndClickXML").Line();
    // Everything the player reads of the index, so what else it holds shows.
    AnotherPointAndClick().ReadCorrectAnswers(*index);
    // Recording ends here, before the trace is compared with the text.
    index->SetTrace(nullptr);
    _linter.CheckUnread(*indexText, indexTrace, indexAsset);
    // ReadStep fills this in; the findings on the step document carry it.
    std::string asset;
    std::unique_ptr<AnotherPointAndClick> s =
        _linter.ReadStep<AnotherPointAndClick>(pacPath, indexAsset, pathLine, asset);
    if (!s)
        return;
    // The answers read above went to a temporary object that served only the trace. This step
    // needs its own copy for CheckCorrectAnswers.
    s->ReadCorrectAnswers(*index);
    int root = s->SourceLine;

    // A step without cue points still asks one question, so none gives 1 and three give 3.
    size_t questions = std::max<size_t>(1, s->CuePoints.size());
    if (kind == ActivityType::MultiChoicePointAndClick && s->CuePoints.size() > 1) {
        _linter.Error(
            asset, s->CuePoints[1].SourceLine,
            "a multi-choice point-and-click step asks one question, but this cue point starts a second "
            "(\"Multi Choice PAC does not support multiple activities yet!\")");
        // Cutting back to one keeps the surplus cue points, already reported, from also raising
        // errors about absent entries.
        questions = 1;
    }
    // Decides where a question finds its options: in ChoicesList with buttons, otherwise in
    // ColorMaps.
    bool buttons = s->UsesActivityButtons();
    bool needsInstructions = buttons && kind != ActivityType::MultiChoicePointAndClick;
    // Question q belongs to cue point q and to entry q of each list. With three cue points and two
    // Choices entries, question 2 is reported, as messages count from 0.
    for (size_t q = 0; q < questions; ++q) {
        int line = _linter.QuestionLine(*s, q, root);
        std::string which =
            "question " + std::to_string(q) +
            (q < s->CuePoints.size() ? " (cue point " + LintProblem::Quote(s->CuePoints[q].Name) + ")" : "");
        if (buttons && q >= s->ChoicesList.size())
            _linter.Error(asset, line, which + " has no <Choices> entry " + std::to_string(q) + " to ask");
        if (!buttons && q >= s->ColorMaps.size())
            _linter.Error(asset, line,
                          which + " has no <HitAreas>/<ColorMap> entry " + std::to_string(q) + " to ask");
        // The list itself is optional, so its presence is tested before its size.
        if (needsInstructions && (!s->InstructionList || q >= s->InstructionList->Instructions.size()))
            _linter.Error(asset, line,
                          which + " has no <InstructionList>/<Instructions> entry " + std::to_string(q));
    }
    if (!buttons && s->Images.empty())
        _linter.Error(asset, root, "a colour-map question needs at least one image in <Images>");
    // Once a question whose cue point does not loop is answered, the player leaves the video paused
    // at that cue point. A later colour-map question that opens, or takes clicks, only when the
    // video reaches its own cue point then never does.
    const bool opensAtItsCue = !(s->generateUIAtStart || s->InstructionList) || s->waitForCuePoint;
    if (!buttons && kind != ActivityType::MultiChoicePointAndClick && s->Videos.size() == 1 &&
        opensAtItsCue) {
        // Starts at 1 because each question is judged by the cue point before it. With cue points
        // A (not looping), B (looping) and C, question 1 is warned about and question 2 is not.
        for (size_t q = 1; q < s->CuePoints.size(); ++q) {
            if (s->CuePoints[q - 1].looping)
                continue;
            _linter.Warning(
                asset, s->CuePoints[q].SourceLine,
                "question " + std::to_string(q) + " (cue point " + LintProblem::Quote(s->CuePoints[q].Name) +
                    ") waits for the video to reach its cue point, but the video stays paused at cue "
                    "point " +
                    LintProblem::Quote(s->CuePoints[q - 1].Name) +
                    " once the question before is answered: make that cue point loop, or this "
                    "question never opens");
        }
    }

    // Names from button choices and from colour-map regions both go in, whichever of the two the
    // step uses.
    std::set<std::string> offered;
    for (const AnotherPointAndClick::Choices& choices : s->ChoicesList) {
        for (const AnotherPointAndClick::Choice& choice : choices.Options) {
            offered.insert(choice.name);
            if (choices.UsesImageButtons())
                _linter.CheckIndex(choice.ImageContent, s->Images, "<Images>", asset, choice.SourceLine,
                                   "image button " + LintProblem::Quote(choice.name) + " shows image");
        }
    }
    // Each choice list is compared with the videos by itself: four choices with three videos is an
    // error, while spare videos are accepted.
    if (s->VideoPAC()) {
        for (const AnotherPointAndClick::Choices& choices : s->ChoicesList) {
            if (choices.Options.size() > s->Videos.size())
                _linter.Error(asset, choices.SourceLine,
                              "video choices need one video each: " + std::to_string(choices.Options.size()) +
                                  " choices, " + std::to_string(s->Videos.size()) + " videos");
        }
    }
    for (const AnotherPointAndClick::ColorMap& map : s->ColorMaps) {
        // Checked once per map as a colour map, and the result serves all its regions below.
        const LintImages::Result* image =
            _linter.CheckImageAsset(map.Map, asset, map.SourceLine, "colour map", true);
        for (const AnotherPointAndClick::Structure& structure : map.Structures) {
            offered.insert(structure.name);
            // Region colours matter only where a pointer picks them, so a step with buttons skips
            // this test.
            if (!buttons)
                _linter.CheckRegionColor(structure.Color, image, map.Map, asset, structure.SourceLine,
                                         "region " + LintProblem::Quote(structure.name));
            // In a multi-choice step the hidden image is the answer image, so its index goes
            // through CheckIndex. For other kinds a bad index only warns, and index 0 passes even
            // when there are no images: three images allow 0 to 2, none allows just 0.
            if (kind == ActivityType::MultiChoicePointAndClick) {
                _linter.CheckIndex(structure.HiddenImage, s->Images, "<Images>", asset, structure.SourceLine,
                                   "region " + LintProblem::Quote(structure.name) + " answer image");
                // The selection image is optional; blank means there is none.
                if (!XMLUtils::IsBlank(structure.imgOnSelect))
                    _linter.CheckImageAsset(structure.imgOnSelect, asset, structure.SourceLine,
                                            "selection image");
            } else if (structure.HiddenImage < 0 ||
                       static_cast<size_t>(structure.HiddenImage) >= std::max<size_t>(1, s->Images.size())) {
                _linter.Warning(asset, structure.SourceLine,
                                "region " + LintProblem::Quote(structure.name) + " hidden image " +
                                    std::to_string(structure.HiddenImage) +
                                    " is outside <Images>; no answer overlay is shown for it");
            }
        }
    }
    // Collected in document order, to be paired by position with the step's CorrectAnswers.
    std::vector<int> answerLines;
    for (const xml::Element& answer : index->Select("/PointAndClick/CorrectAnswerList/Answer"))
        answerLines.push_back(answer.Line());
    CheckCorrectAnswers(*s, buttons, offered, indexAsset, answerLines, asset);
    if (kind == ActivityType::PointAndVibrate && !s->Vibrate)
        _linter.Warning(asset, root, "a point-and-vibrate step without <Vibrate> has no vibration gate");
}

// Checks both directions: first each correct answer against the names offered anywhere in the
// step, then each question against the list of correct answers. The first kind of error is placed
// in the index, the second in the step document.
void PointAndClickLint::CheckCorrectAnswers(const AnotherPointAndClick& s, bool buttons,
                                            const std::set<std::string>& offered,
                                            const std::string& indexAsset,
                                            const std::vector<int>& answerLines, const std::string& asset) {
    // Answers are compared exactly: one no option offers can never be given.
    for (size_t i = 0; i < s.CorrectAnswers.size(); ++i) {
        const std::string& answer = s.CorrectAnswers[i];
        if (offered.count(answer))
            continue;
        // An answer without a matching line is reported with 0, which stands for no line.
        int line = i < answerLines.size() ? answerLines[i] : 0;
        std::string message = "correct answer " + LintProblem::Quote(answer) + " is offered by no question";
        // Finds the near miss worth naming: answer "valve" where the option is "Valve".
        auto sameLetters = std::find_if(offered.begin(), offered.end(), [&](const std::string& name) {
            return core::NearestName::EqualsIgnoringCase(name, answer);
        });
        if (sameLetters != offered.end())
            message += ": the option " + LintProblem::Quote(*sameLetters) +
                       " differs in letter case, and answers are compared exactly";
        _linter.Error(indexAsset, line, message + ", so no learner can give it");
    }
    // With no correct answers listed, every question that has options would otherwise be reported
    // below.
    if (s.CorrectAnswers.empty())
        return;
    // A question none of whose options is a correct answer can only be failed.
    auto isCorrect = [&](const std::string& name) {
        // Exact comparison, as for the answers above, so a difference in letter case makes an
        // option count as wrong here too.
        return std::find(s.CorrectAnswers.begin(), s.CorrectAnswers.end(), name) != s.CorrectAnswers.end();
    };
    auto report = [&](size_t q, int line) {
        _linter.Error(asset, line,
                      "question " + std::to_string(q) +
                          " offers no correct answer: none of its options is named in " + indexAsset +
                          "'s <CorrectAnswerList>, so it can only be failed");
    };
    // Every entry is examined, including those beyond the number of cue points.
    if (buttons) {
        for (size_t q = 0; q < s.ChoicesList.size(); ++q) {
            const auto& options = s.ChoicesList[q].Options;
            // The emptiness test is needed because none_of is true for an empty range, which would
            // report a question that has no options at all.
            if (!options.empty() && std::none_of(options.begin(), options.end(),
                                                 [&](const auto& c) { return isCorrect(c.name); }))
                report(q, s.ChoicesList[q].SourceLine);
        }
    } else {
        for (size_t q = 0; q < s.ColorMaps.size(); ++q) {
            const auto& regions = s.ColorMaps[q].Structures;
            // Same rule for regions: a map without any is passed over.
            if (!regions.empty() && std::none_of(regions.begin(), regions.end(),
                                                 [&](const auto& r) { return isCorrect(r.name); }))
                report(q, s.ColorMaps[q].SourceLine);
        }
    }
}

}  // namespace cueplay::XMLSchema
