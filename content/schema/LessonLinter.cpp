#include "content/schema/LessonLinter.h"

#include <algorithm>
#include <set>

namespace cueplay::XMLSchema {

namespace {

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// The read error without the "line N: " that the problem's own line carries.
std::string Detail(const std::string& error, int line) {
    std::string prefix = "line " + std::to_string(line) + ": ";
    return line > 0 && error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

bool IsTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

LessonLinter::LessonLinter(IContentSource& source, std::string moduleType, std::string moduleRegion)
    : _source(source),
      _moduleType(std::move(moduleType)),
      _moduleRegion(std::move(moduleRegion)),
      _images(source) {}

std::string LessonLinter::AssetName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void LessonLinter::Add(LintProblem::Severity level, const std::string& asset, int line,
                       const std::string& message) {
    _problems.push_back({level, asset, line, message});
}

void LessonLinter::TakeLogs(const std::string& asset) {
    for (const engine::LogEntry& entry : _logs->Entries()) {
        if (entry.Level != engine::LogLevel::Error)
            continue;
        // Lint reports these itself, with the line they belong to.
        if (entry.Text.rfind("Could not parse node name: ", 0) == 0 ||
            entry.Text == "No random node for random node list.")
            continue;
        Error(asset, 0, "the player logs: " + entry.Text);
    }
    _logs->Clear();
}

void LessonLinter::ScanTokens(const std::string& asset, const std::string& processed) {
    // Tokens are "__" + letters and digits, single underscores inside ("__MODULE_TYPE__") + "__".
    // A line may hold thousands of tokens; the warning names the first few.
    constexpr size_t NAMED = 10;
    auto report = [&](int line, const std::vector<std::string>& tokens) {
        if (tokens.empty())
            return;
        std::string list;
        for (size_t k = 0; k < tokens.size() && k < NAMED; ++k)
            list += (list.empty() ? "" : ", ") + Quote(tokens[k]);
        if (tokens.size() > NAMED)
            list += " and " + std::to_string(tokens.size() - NAMED) + " more";
        std::string subject =
            tokens.size() == 1 ? "content token " + list + " stays" : "content tokens " + list + " stay";
        if (XMLUtils::IsBlank(_moduleType))
            Warning(asset, line,
                    subject +
                        " in the text of an untyped module; lint with --type (and --region) to read it as a "
                        "typed module is read");
        else
            Warning(asset, line,
                    subject + " in the text (a variant block must close with __END__ on its own line)");
    };
    int line = 1;
    std::vector<std::string> tokens;  // in order of appearance
    std::set<std::string> seen;
    for (size_t i = 0; i < processed.size(); ++i) {
        if (processed[i] == '\n') {
            report(line, tokens);
            tokens.clear();
            seen.clear();
            ++line;
            continue;
        }
        if (processed.compare(i, 2, "__") != 0)
            continue;
        size_t j = i + 2;
        while (j < processed.size() && (IsTokenChar(processed[j]) ||
                                        (processed[j] == '_' && j + 1 < processed.size() &&
                                         IsTokenChar(processed[j + 1]) && IsTokenChar(processed[j - 1]))))
            ++j;
        if (j == i + 2 || processed.compare(j, 2, "__") != 0)
            continue;
        std::string token = processed.substr(i, j + 2 - i);
        if (seen.insert(token).second)
            tokens.push_back(std::move(token));
        i = j + 1;
    }
    report(line, tokens);
}

std::optional<std::string> LessonLinter::LoadDocument(const std::string& path, const std::string& fromAsset,
                                                      int fromLine, const std::string& what) {
    if (XMLUtils::IsBlank(path)) {
        Error(fromAsset, fromLine, what + " names no document");
        return std::nullopt;
    }
    std::string asset = AssetName(path);
    std::optional<std::string> text = _source.LoadText(asset);
    if (!text) {
        std::string message = what + " " + Quote(path) + " is missing (no asset " + Quote(asset) + ")";
        std::string trimmed = AssetName(XMLUtils::FixWhitespace(path));
        if (trimmed != asset && _source.Contains(trimmed))
            message += "; the path has white space around " + Quote(trimmed);
        Error(fromAsset, fromLine, message);
        return std::nullopt;
    }
    ++_documentsRead;
    return text;
}

template <class T>
std::unique_ptr<T> LessonLinter::ReadStep(const std::string& path, const std::string& fromAsset, int fromLine,
                                          std::string& asset) {
    asset = AssetName(path);
    std::optional<std::string> text = LoadDocument(path, fromAsset, fromLine, "step document");
    if (!text)
        return nullptr;
    ScanTokens(asset, SchemaReader::ProcessTokens(*text, _moduleType, _moduleRegion));
    SchemaRead<T> read = SchemaReader::Read<T>(*text, _moduleType, _moduleRegion);
    TakeLogs(asset);
    if (!read.Success) {
        Error(asset, read.Line,
              "does not read as <" + std::string(T::XML_NAME) + ">: " + Detail(read.Error, read.Line));
        return nullptr;
    }
    CheckImages(*read.Value, asset);
    return std::move(read.Value);
}

const LintImages::Result* LessonLinter::CheckImageAsset(const std::string& path, const std::string& asset,
                                                        int line, const std::string& what, bool colorMap) {
    if (XMLUtils::IsBlank(path)) {
        Error(asset, line, what + " is blank");
        return nullptr;
    }
    const LintImages::Result& result = _images.Check(AssetName(path), colorMap);
    if (!result.Loads) {
        Error(asset, line, what + " " + Quote(path) + " " + result.Problem);
        return nullptr;
    }
    return &result;
}

void LessonLinter::CheckRegionColor(const std::string& color, const LintImages::Result* map,
                                    const std::string& mapPath, const std::string& asset, int line,
                                    const std::string& what) {
    if (std::optional<std::string> problem = LintImages::ColorProblem(color, map, mapPath))
        Error(asset, line, what + " colour " + Quote(color) + " " + *problem);
}

void LessonLinter::CheckImages(const NodeBase& step, const std::string& asset) {
    // Blank entries are skipped when textures are preloaded; they only keep their index.
    for (const auto* list : {&step.Images, &step.HitImages}) {
        for (const Image& image : *list) {
            if (!XMLUtils::IsBlank(image.path))
                CheckImageAsset(image.path, asset, image.SourceLine, "image");
        }
    }
}

bool LessonLinter::CheckIndex(int32_t index, const std::vector<Image>& list, const std::string& listName,
                              const std::string& asset, int line, const std::string& what) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        Error(asset, line,
              what + " " + std::to_string(index) + " is outside " + listName + " (" +
                  std::to_string(list.size()) + (list.size() == 1 ? " entry)" : " entries)"));
        return false;
    }
    if (XMLUtils::IsBlank(list[static_cast<size_t>(index)].path)) {
        Error(asset, line, what + " " + std::to_string(index) + " is a blank entry of " + listName);
        return false;
    }
    return true;
}

int LessonLinter::QuestionLine(const NodeBase& step, size_t question, int rootLine) const {
    return question < step.CuePoints.size() ? step.CuePoints[question].SourceLine : rootLine;
}

std::vector<LintProblem> LessonLinter::Run() {
    _problems.clear();
    _images.Clear();
    _documentsRead = 0;
    _logs = std::make_unique<engine::LogCapture>(true);

    std::optional<std::string> text = _source.LoadText(LESSON_ASSET);
    if (!text) {
        Error(LESSON_ASSET, 0, "the lesson document is missing");
        _logs.reset();
        return _problems;
    }
    ++_documentsRead;
    ScanTokens(LESSON_ASSET, SchemaReader::ProcessTokens(*text, _moduleType, _moduleRegion));
    SchemaRead<LessonSection> read = SchemaReader::Read<LessonSection>(*text, _moduleType, _moduleRegion);
    TakeLogs(LESSON_ASSET);
    if (!read.Success) {
        Error(LESSON_ASSET, read.Line, "does not read as <LessonSection>: " + Detail(read.Error, read.Line));
        _logs.reset();
        return _problems;
    }
    const LessonSection& lesson = *read.Value;
    if (lesson.UnusedRandomNodesLine > 0) {
        Error(
            LESSON_ASSET, lesson.UnusedRandomNodesLine,
            "no Random node is left for this <RandomNodes> (the player logs \"No random node for random node "
            "list.\" and ignores it and every later one)");
    }
    if (lesson.Nodes.empty())
        Warning(LESSON_ASSET, 0, "the lesson has no nodes");
    for (const Node& node : lesson.Nodes)
        LintNode(node);
    _logs.reset();
    return _problems;
}

void LessonLinter::LintNode(const Node& node) {
    std::optional<ActivityType> kind = ActivityTypeFromString(node.type);
    if (!kind) {
        Error(LESSON_ASSET, node.SourceLine,
              "unknown node type " + Quote(node.type) +
                  " (types are case-sensitive); the player reads it as DragAndDrop");
        kind = ActivityType::DragAndDrop;
    }
    switch (*kind) {
        case ActivityType::Random:
            Error(LESSON_ASSET, node.SourceLine,
                  "Random placeholder " + Quote(node.instructions) +
                      " has no <RandomNodes> to replace it; the player skips it");
            break;
        case ActivityType::Video:
            if (XMLUtils::IsBlank(node.path))
                Error(LESSON_ASSET, node.SourceLine,
                      "Video node " + Quote(node.instructions) + " names no video");
            break;
        case ActivityType::PointAndClick:
        case ActivityType::PointAndVibrate:
        case ActivityType::MultiChoicePointAndClick:
            LintPointAndClick(node, *kind);
            break;
        case ActivityType::DragAndDrop:
        case ActivityType::MultiChoiceDragAndDrop:
        case ActivityType::PointAndHold:
            LintDragAndDrop(node, *kind);
            break;
        case ActivityType::Slider:
            LintSlider(node);
            break;
        case ActivityType::ImageSwap:
            LintImageSwap(node);
            break;
        case ActivityType::OrderSteps:
            LintOrderSteps(node);
            break;
    }
}

void LessonLinter::LintPointAndClick(const Node& node, ActivityType kind) {
    std::string indexAsset = AssetName(node.path);
    std::optional<std::string> indexText =
        LoadDocument(node.path, LESSON_ASSET, node.SourceLine, "point-and-click index");
    if (!indexText)
        return;
    // The index is read as a plain document: no tokens, no binding.
    std::optional<xml::Document> index;
    std::string pacPath;
    try {
        index = XMLUtils::ReadDocument(*indexText);
        if (index->Root().Name() != "PointAndClick")
            Warning(indexAsset, index->Root().Line(),
                    "the index's root is <" + std::string(index->Root().Name()) + ">, not <PointAndClick>");
        pacPath = AnotherPointAndClick::ReadPaC2Path(*index);
    } catch (const xml::XmlError& e) {
        Error(indexAsset, e.Line(), Detail(e.what(), e.Line()));
        return;
    }
    int pathLine = index->SelectSingle("/PointAndClick/PointAndClickXML").Line();
    std::string asset;
    std::unique_ptr<AnotherPointAndClick> s =
        ReadStep<AnotherPointAndClick>(pacPath, indexAsset, pathLine, asset);
    if (!s)
        return;
    s->ReadCorrectAnswers(*index);
    int root = s->SourceLine;

    size_t questions = std::max<size_t>(1, s->CuePoints.size());
    if (kind == ActivityType::MultiChoicePointAndClick && s->CuePoints.size() > 1) {
        Error(asset, s->CuePoints[1].SourceLine,
              "a multi-choice point-and-click step asks one question, but this cue point starts a second "
              "(\"Multi Choice PAC does not support multiple activities yet!\")");
        questions = 1;
    }
    bool buttons = s->UsesActivityButtons();
    bool needsInstructions = buttons && kind != ActivityType::MultiChoicePointAndClick;
    for (size_t q = 0; q < questions; ++q) {
        int line = QuestionLine(*s, q, root);
        std::string which =
            "question " + std::to_string(q) +
            (q < s->CuePoints.size() ? " (cue point " + Quote(s->CuePoints[q].Name) + ")" : "");
        if (buttons && q >= s->ChoicesList.size())
            Error(asset, line, which + " has no <Choices> entry " + std::to_string(q) + " to ask");
        if (!buttons && q >= s->ColorMaps.size())
            Error(asset, line,
                  which + " has no <HitAreas>/<ColorMap> entry " + std::to_string(q) + " to ask");
        if (needsInstructions && (!s->InstructionList || q >= s->InstructionList->Instructions.size()))
            Error(asset, line, which + " has no <InstructionList>/<Instructions> entry " + std::to_string(q));
    }
    if (!buttons && s->Images.empty())
        Error(asset, root, "a colour-map question needs at least one image in <Images>");
    // Once a question whose cue point does not loop is answered, the player leaves the video paused
    // at that cue point. A later colour-map question that opens, or takes clicks, only when the
    // video reaches its own cue point then never does.
    const bool opensAtItsCue = !(s->generateUIAtStart || s->InstructionList) || s->waitForCuePoint;
    if (!buttons && kind != ActivityType::MultiChoicePointAndClick && s->Videos.size() == 1 &&
        opensAtItsCue) {
        for (size_t q = 1; q < s->CuePoints.size(); ++q) {
            if (s->CuePoints[q - 1].looping)
                continue;
            Warning(asset, s->CuePoints[q].SourceLine,
                    "question " + std::to_string(q) + " (cue point " + Quote(s->CuePoints[q].Name) +
                        ") waits for the video to reach its cue point, but the video stays paused at cue "
                        "point " +
                        Quote(s->CuePoints[q - 1].Name) +
                        " once the question before is answered: make that cue point loop, or this "
                        "question never opens");
        }
    }

    std::set<std::string> offered;
    for (const AnotherPointAndClick::Choices& choices : s->ChoicesList) {
        for (const AnotherPointAndClick::Choice& choice : choices.Options) {
            offered.insert(choice.name);
            if (choices.UsesImageButtons())
                CheckIndex(choice.ImageContent, s->Images, "<Images>", asset, choice.SourceLine,
                           "image button " + Quote(choice.name) + " shows image");
        }
    }
    if (s->VideoPAC()) {
        for (const AnotherPointAndClick::Choices& choices : s->ChoicesList) {
            if (choices.Options.size() > s->Videos.size())
                Error(asset, choices.SourceLine,
                      "video choices need one video each: " + std::to_string(choices.Options.size()) +
                          " choices, " + std::to_string(s->Videos.size()) + " videos");
        }
    }
    for (const AnotherPointAndClick::ColorMap& map : s->ColorMaps) {
        const LintImages::Result* image = CheckImageAsset(map.Map, asset, map.SourceLine, "colour map", true);
        for (const AnotherPointAndClick::Structure& structure : map.Structures) {
            offered.insert(structure.name);
            if (!buttons)
                CheckRegionColor(structure.Color, image, map.Map, asset, structure.SourceLine,
                                 "region " + Quote(structure.name));
            if (kind == ActivityType::MultiChoicePointAndClick) {
                CheckIndex(structure.HiddenImage, s->Images, "<Images>", asset, structure.SourceLine,
                           "region " + Quote(structure.name) + " answer image");
                if (!XMLUtils::IsBlank(structure.imgOnSelect))
                    CheckImageAsset(structure.imgOnSelect, asset, structure.SourceLine, "selection image");
            } else if (structure.HiddenImage < 0 ||
                       static_cast<size_t>(structure.HiddenImage) >= std::max<size_t>(1, s->Images.size())) {
                Warning(asset, structure.SourceLine,
                        "region " + Quote(structure.name) + " hidden image " +
                            std::to_string(structure.HiddenImage) +
                            " is outside <Images>; no answer overlay is shown for it");
            }
        }
    }
    for (const std::string& answer : s->CorrectAnswers) {
        if (!offered.count(answer))
            Warning(indexAsset, pathLine, "correct answer " + Quote(answer) + " is offered by no question");
    }
    if (kind == ActivityType::PointAndVibrate && !s->Vibrate)
        Warning(asset, root, "a point-and-vibrate step without <Vibrate> has no vibration gate");
}

void LessonLinter::LintDragAndDrop(const Node& node, ActivityType kind) {
    std::string asset;
    std::unique_ptr<AnotherDragAndDrop> s =
        ReadStep<AnotherDragAndDrop>(node.path, LESSON_ASSET, node.SourceLine, asset);
    if (!s)
        return;
    const XMLSchema::ColorMap& map = s->ColorMap;
    const LintImages::Result* image = CheckImageAsset(map.Map, asset, map.SourceLine, "colour map", true);
    // Point-and-hold reads the first area's colour only; the drag kinds one area per target.
    size_t colored =
        kind == ActivityType::PointAndHold ? std::min<size_t>(1, map.Areas.size()) : map.Areas.size();
    for (size_t i = 0; i < colored; ++i)
        CheckRegionColor(map.Areas[i].Color, image, map.Map, asset, map.Areas[i].SourceLine,
                         "area " + std::to_string(i));
    if (kind == ActivityType::PointAndHold) {
        if (s->Images.empty())
            Error(asset, map.SourceLine, "a point-and-hold step needs at least one image in <Images>");
        if (map.Areas.empty())
            Error(asset, map.SourceLine,
                  "the colour map needs an <Area> giving the colour of the place to press");
        if (!s->PointAndHold)
            Error(asset, map.SourceLine, "a point-and-hold step needs its <PointAndHold> record");
        else if (s->PointAndHold->correctIndex < 0 ||
                 static_cast<size_t>(s->PointAndHold->correctIndex) >= s->Images.size())
            Error(asset, map.SourceLine,
                  "correctIndex " + std::to_string(s->PointAndHold->correctIndex) + " is outside <Images> (" +
                      std::to_string(s->Images.size()) + " entries): no hold can reach it");
        return;
    }
    if (s->CuePoints.size() > 1)
        Error(asset, s->CuePoints[1].SourceLine,
              "a drag-and-drop step asks one question, but this cue point starts a second (\"DAD does not "
              "support "
              "multiple activities yet!\")");
    if (kind == ActivityType::DragAndDrop && s->Images.empty())
        Error(asset, map.SourceLine, "a drag-and-drop step needs at least one image in <Images>");
    if (s->HitAreas.empty())
        Error(asset, map.SourceLine, "the step has no <HitArea> items to drag");
    bool textItems = s->UsesTextOptions() && kind == ActivityType::DragAndDrop;
    for (size_t i = 0; i < s->HitAreas.size(); ++i) {
        const AnotherDragAndDrop::HitArea& item = s->HitAreas[i];
        std::string which = "item " + std::to_string(i);
        if (i >= map.Areas.size())
            Error(asset, item.SourceLine,
                  which + " has no colour-map <Area> " + std::to_string(i) + " for its target");
        if (textItems)
            continue;
        CheckIndex(item.Image, s->HitImages, "<HitImages>", asset, item.SourceLine, which + " image");
        if (kind == ActivityType::DragAndDrop && !map.UsePlaceholderImages && s->UsesCorrectOverlays())
            CheckIndex(item.Image, s->Images, "<Images>", asset, item.SourceLine, which + " correct overlay");
    }
    if (map.UsePlaceholderImages) {
        for (size_t i = 0; i < map.Areas.size() && i < s->HitAreas.size(); ++i)
            CheckIndex(map.Areas[i].PlaceholderImage, s->Images, "<Images>", asset, map.Areas[i].SourceLine,
                       "area " + std::to_string(i) + " placeholder image");
    }
}

void LessonLinter::LintSlider(const Node& node) {
    std::string asset;
    std::unique_ptr<ImageSlider> s = ReadStep<ImageSlider>(node.path, LESSON_ASSET, node.SourceLine, asset);
    if (!s)
        return;
    if (!s->Slider) {
        Error(asset, s->SourceLine, "a slider step needs its <Slider> record");
        return;
    }
    const SliderSchema& slider = *s->Slider;
    if (s->Images.empty())
        Error(asset, slider.SourceLine, "a slider step needs the picture sequence in <Images>");
    for (auto [value, name] : {std::pair{slider.startSliderValue, "startSliderValue"},
                               std::pair{slider.correctEndSliderValue, "correctEndSliderValue"}}) {
        if (value < 0 || static_cast<size_t>(value) >= s->Images.size())
            Error(asset, slider.SourceLine,
                  std::string(name) + " " + std::to_string(value) + " is not an index of <Images> (" +
                      std::to_string(s->Images.size()) + " entries)");
    }
    if (slider.orientation != "horizontal" && slider.orientation != "vertical")
        Warning(asset, slider.SourceLine,
                "orientation " + Quote(slider.orientation) + " is neither \"horizontal\" nor \"vertical\"");
    if (!XMLUtils::IsBlank(slider.BackgroundImage))
        CheckImageAsset(slider.BackgroundImage, asset, slider.SourceLine, "background image");
}

void LessonLinter::LintImageSwap(const Node& node) {
    std::string asset;
    std::unique_ptr<ImageSwap> s = ReadStep<ImageSwap>(node.path, LESSON_ASSET, node.SourceLine, asset);
    if (!s)
        return;
    std::vector<int32_t> pictures;
    int line = s->SourceLine;
    if (s->UsesColorMap()) {
        if (s->InteractiveMap) {
            const ImageSwap::ColorMap& map = *s->InteractiveMap;
            const LintImages::Result* image =
                CheckImageAsset(map.Map, asset, map.SourceLine, "colour map", true);
            for (size_t i = 0; i < map.Areas.size(); ++i)
                CheckRegionColor(map.Areas[i].Color, image, map.Map, asset, map.Areas[i].SourceLine,
                                 "area " + std::to_string(i));
            line = map.SourceLine;
        }
        for (size_t i = 0; i < s->HitAreas.size(); ++i) {
            const ImageSwap::HitArea& slot = s->HitAreas[i];
            std::string which = "slot " + std::to_string(i);
            CheckIndex(slot.Image, s->HitImages, "<HitImages>", asset, slot.SourceLine, which + " picture");
            CheckIndex(slot.HiddenImage, s->HitImages, "<HitImages>", asset, slot.SourceLine,
                       which + " tip image");
            pictures.push_back(slot.Image);
        }
    } else {
        if (s->GeneratedSteps.empty())
            Error(asset, s->SourceLine, "an image-swap step needs <HitAreas> or <GeneratedSteps>");
        for (size_t i = 0; i < s->GeneratedSteps.size(); ++i) {
            const ImageSwap::GeneratedStep& step = s->GeneratedSteps[i];
            CheckIndex(step.Image, s->HitImages, "<HitImages>", asset, step.SourceLine,
                       "step " + std::to_string(i) + " picture");
            pictures.push_back(step.Image);
            line = step.SourceLine;
        }
    }
    // Revealing the answer sorts pictures 1..n onto the n buttons; other indices never settle.
    std::vector<int32_t> sorted = pictures;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] != static_cast<int32_t>(i + 1)) {
            Error(asset, line,
                  "the picture indices of the " + std::to_string(sorted.size()) + " buttons must be 1 to " +
                      std::to_string(sorted.size()) + ", each once");
            break;
        }
    }
}

void LessonLinter::LintOrderSteps(const Node& node) {
    std::string asset;
    std::unique_ptr<OrderSteps> s = ReadStep<OrderSteps>(node.path, LESSON_ASSET, node.SourceLine, asset);
    if (!s)
        return;
    if (s->Steps.empty())
        Error(asset, s->SourceLine, "an order-steps step needs at least one <Step>");
    for (size_t i = 0; i < s->Steps.size(); ++i)
        CheckIndex(s->Steps[i].Image, s->HitImages, "<HitImages>", asset, s->Steps[i].SourceLine,
                   "step " + std::to_string(i) + " picture");
}

}  // namespace cueplay::XMLSchema
