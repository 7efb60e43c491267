/*
 * Checks a module's lesson and the step documents its nodes name, and gathers the findings in one
 * list of problems. Run loads the lesson, then LintNode sends each node to the checks for its
 * type; where a type has a step document, ReadStep reads it and checks its pictures and videos
 * before the type's own indices and records are tested. The problem list, log capture, image
 * checker and optional video checker are shared members, so order matters: Run creates the log
 * capture before a document is read and starts the video checks before the first node. A step that
 * does not load or bind is reported and skipped, and the remaining nodes are still linted.
 */
#include "content/schema/LessonLinter.h"

#include "content/schema/LintUnreadNames.h"
#include "content/schema/PointAndClickLint.h"
#include "platform/bundle/BundleNames.h"

#include <algorithm>
#include <set>

namespace cueplay::XMLSchema {

namespace {

// ASCII letters and digits only, whatever the locale. The underscore is left out on purpose:
// ScanTokens has to look at its neighbours to tell one inside a token from the closing pair.
bool IsTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// The source is kept by reference, here and for the image checks, so it must outlive the linter.
LessonLinter::LessonLinter(IContentSource& source, std::string moduleType, std::string moduleRegion)
    : _source(source),
      _moduleType(std::move(moduleType)),
      _moduleRegion(std::move(moduleRegion)),
      _images(source) {}

// Cuts at the last slash of either kind, so "steps\intro/a.xml" gives "a.xml". A path without a
// slash comes back whole, one ending in a slash gives an empty name, and white space is kept,
// which LoadDocument relies on to explain a name that is not found.
std::string LessonLinter::AssetName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void LessonLinter::Add(LintProblem::Severity level, const std::string& asset, int line,
                       const std::string& message) {
    _problems.push_back({level, asset, line, message});
}

// Must run right after a document is read: the entries carry no asset name here, so they are
// charged to the one passed in, and clearing them keeps them from being charged to the next
// document as well. Needs the capture that Run creates.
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

// Expects text that has already been through ProcessTokens, so a token still found here is one
// that was not replaced. Gives at most one warning for each line of text.
void LessonLinter::ScanTokens(const std::string& asset, const std::string& processed) {
    // Tokens are "__" + letters and digits, single underscores inside ("__MODULE_TYPE__") + "__".
    // A line may hold thousands of tokens; the warning names the first few.
    constexpr size_t NAMED = 10;
    // Words the warning for one line and stays silent when it has no tokens. With 12 tokens the
    // first ten are quoted, followed by " and 2 more".
    auto report = [&](int line, const std::vector<std::string>& tokens) {
        if (tokens.empty())
            return;
        std::string list;
        for (size_t k = 0; k < tokens.size() && k < NAMED; ++k)
            list += (list.empty() ? "" : ", ") + LintProblem::Quote(tokens[k]);
        if (tokens.size() > NAMED)
            list += " and " + std::to_string(tokens.size() - NAMED) + " more";
        std::string subject =
            tokens.size() == 1 ? "content token " + list + " is" : "content tokens " + list + " are";
        // The same leftover has two likely causes. Without a module type the advice is to give
        // one; with a type the token itself is malformed or unknown, so the advice is about how
        // tokens are written.
        if (XMLUtils::IsBlank(_moduleType))
            Warning(asset, line,
                    subject +
                        " left in the text as written, because the module is read untyped; lint with --type "
                        "(and --region) to read it as the player reads a module of that type");
        else
            Warning(asset, line,
                    subject +
                        " left in the text as written: a variant block must close with __END__ on the same "
                        "line, and only __MODULE_TYPE__ and __MODULE_REGION__ stand alone");
    };
    int line = 1;
    std::vector<std::string> tokens;  // in order of appearance
    // Keeps a token repeated on one line from being named twice. It is emptied at each line break,
    // so the same token on a later line is reported again there.
    std::set<std::string> seen;
    for (size_t i = 0; i < processed.size(); ++i) {
        if (processed[i] == '\n') {
            report(line, tokens);
            tokens.clear();
            seen.clear();
            ++line;
            continue;
        }
        // compare shortens the range at the end of the text, so a single underscore as the last
        // character simply does not match.
        if (processed.compare(i, 2, "__") != 0)
            continue;
        size_t j = i + 2;
        // An underscore is taken into the token only between two token characters, which makes the
        // loop stop at the closing pair. For "__MODULE_TYPE__" j starts at 2, passes the
        // underscore at 8 because E and T surround it, and stops at 13, where another underscore
        // follows.
        while (j < processed.size() && (IsTokenChar(processed[j]) ||
                                        (processed[j] == '_' && j + 1 < processed.size() &&
                                         IsTokenChar(processed[j + 1]) && IsTokenChar(processed[j - 1]))))
            ++j;
        // Drops an empty body or a missing close, then tries again one character further on. In
        // "___A__" the attempt at 0 has no body, and the one at 1 finds "__A__".
        if (j == i + 2 || processed.compare(j, 2, "__") != 0)
            continue;
        std::string token = processed.substr(i, j + 2 - i);
        if (seen.insert(token).second)
            tokens.push_back(std::move(token));
        // Leaves i on the last closing underscore, and the loop's own step moves past it.
        // Otherwise the closing pair of "__A__B__" would also open a second token, "__B__".
        i = j + 1;
    }
    // The last line may end without a line break, so its tokens are still waiting here.
    report(line, tokens);
}

// Reports the failure itself, at the place that names the document, so callers only need to stop
// on an empty result.
std::optional<std::string> LessonLinter::LoadDocument(const std::string& path, const std::string& fromAsset,
                                                      int fromLine, const std::string& what) {
    if (XMLUtils::IsBlank(path)) {
        Error(fromAsset, fromLine, what + " names no document");
        return std::nullopt;
    }
    std::string asset = AssetName(path);
    // Recorded before the load, so NamedAssets also holds documents that turn out to be missing.
    _named.insert(asset);
    std::optional<std::string> text = _source.LoadText(asset);
    if (!text) {
        std::string message = what + " " + LintProblem::Quote(path) + " is missing (no asset " +
                              LintProblem::Quote(asset) + ")";
        // Looks for the likely slip of stray white space in the path. The hint is added only when
        // the cleaned name differs and the source really has it.
        std::string trimmed = AssetName(XMLUtils::FixWhitespace(path));
        if (trimmed != asset && _source.Contains(trimmed))
            message += "; the path has white space around " + LintProblem::Quote(trimmed);
        Error(fromAsset, fromLine, message);
        return std::nullopt;
    }
    ++_documentsRead;
    return text;
}

// Reports in a fixed order: leftover tokens, then errors logged during the read, then a failed
// read or the names it did not look at. Returns null only after reporting why.
template <class T>
std::unique_ptr<T> LessonLinter::ReadChecked(const std::string& text, const std::string& asset) {
    std::string processed = SchemaReader::ProcessTokens(text, _moduleType, _moduleRegion);
    ScanTokens(asset, processed);
    xml::ReadTrace trace;
    // Read gets the raw text with the same type and region that made the processed copy. The two
    // must agree, because the line Read gives is looked up in the processed text for the hint
    // below.
    SchemaRead<T> read = SchemaReader::Read<T>(text, _moduleType, _moduleRegion, &trace);
    // Taken before the result is examined, so errors logged by a read that failed are reported
    // too.
    TakeLogs(asset);
    if (!read.Success) {
        std::string message = "does not read as <" + std::string(T::XML_NAME) +
                              ">: " + LintProblem::WithoutLine(read.Error, read.Line);
        if (std::optional<std::string> hint = LintUnreadNames::RawRichTextHint(processed, read.Line))
            message += "; " + *hint;
        Error(asset, read.Line, message);
        return nullptr;
    }
    // Reached only after a full read; a read that stopped early would not have asked for the names
    // further down.
    CheckUnread(processed, trace, asset);
    return std::move(read.Value);
}

void LessonLinter::CheckUnread(const std::string& processed, const xml::ReadTrace& trace,
                               const std::string& asset) {
    // The same text again, untraced, so that walking it asks for nothing.
    xml::Document document = XMLUtils::ReadDocument(processed);
    for (LintProblem& problem : LintUnreadNames::Find(document, trace, asset))
        _problems.push_back(std::move(problem));
}

// Sets `asset` first, even when null is returned, so it must not be the same string as `path` or
// `fromAsset`, which the messages still need. As the template's body stands in this source file, a
// type read from another one needs an explicit instantiation like the one below.
template <class T>
std::unique_ptr<T> LessonLinter::ReadStep(const std::string& path, const std::string& fromAsset, int fromLine,
                                          std::string& asset) {
    asset = AssetName(path);
    std::optional<std::string> text = LoadDocument(path, fromAsset, fromLine, "step document");
    if (!text)
        return nullptr;
    std::unique_ptr<T> step = ReadChecked<T>(*text, asset);
    if (step)
        CheckImages(*step, asset);
    // _videos is null when no probe was set or the bundle's name is unknown; steps are then linted
    // without their videos.
    if (step && _videos) {
        _videos->CheckStep(*step, asset);
        TakeVideoProblems();
    }
    return step;
}

// The point-and-click checks read their step documents through it too.
template std::unique_ptr<AnotherPointAndClick> LessonLinter::ReadStep<AnotherPointAndClick>(
    const std::string&, const std::string&, int, std::string&);

// Returns null once it has reported a blank path or a picture that does not load. The pointer goes
// to the result Check returned by reference, and the callers that keep it use it before another
// picture is checked.
const LintImages::Result* LessonLinter::CheckImageAsset(const std::string& path, const std::string& asset,
                                                        int line, const std::string& what, bool colorMap) {
    if (XMLUtils::IsBlank(path)) {
        Error(asset, line, what + " is blank");
        return nullptr;
    }
    _named.insert(AssetName(path));
    const LintImages::Result& result = _images.Check(AssetName(path), colorMap);
    if (!result.Loads) {
        Error(asset, line, what + " " + LintProblem::Quote(path) + " " + result.Problem);
        // Marks only a picture that the source does not have, not one that is there but fails to
        // load. back() is the problem added just above, so nothing may be reported in between.
        if (!_source.Contains(AssetName(path)))
            _problems.back().MissingPicture = AssetName(path);
        return nullptr;
    }
    return &result;
}

// The map is null when the colour map was blank or did not load. The call is made all the same,
// leaving ColorProblem to judge the colour without it; an empty answer means there is nothing to
// report.
void LessonLinter::CheckRegionColor(const std::string& color, const LintImages::Result* map,
                                    const std::string& mapPath, const std::string& asset, int line,
                                    const std::string& what) {
    if (std::optional<std::string> problem = LintImages::ColorProblem(color, map, mapPath))
        Error(asset, line, what + " colour " + LintProblem::Quote(color) + " " + *problem);
}

// A blank entry passes here and becomes an error only when an index points at it, which CheckIndex
// reports.
void LessonLinter::CheckImages(const NodeBase& step, const std::string& asset) {
    // Blank entries are skipped when textures are preloaded; they only keep their index.
    for (const auto* list : {&step.Images, &step.HitImages}) {
        for (const Image& image : *list) {
            if (!XMLUtils::IsBlank(image.path))
                CheckImageAsset(image.path, asset, image.SourceLine, "image");
        }
    }
}

// Indices count from 0, so a list of 3 entries accepts 0 to 2 and an empty list accepts none. True
// says only that the entry has a path; whether its picture loads is the business of CheckImages.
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

// A question without a cue point has no line of its own, so its messages fall back to the line of
// the root.
int LessonLinter::QuestionLine(const NodeBase& step, size_t question, int rootLine) const {
    return question < step.CuePoints.size() ? step.CuePoints[question].SourceLine : rootLine;
}

// Results of an earlier run are dropped first, so one linter can be run again. Without a readable
// lesson there are no nodes to follow, and the run ends with what was found so far.
std::vector<LintProblem> LessonLinter::Run() {
    _problems.clear();
    _images.Clear();
    _documentsRead = 0;
    // The lesson is loaded directly rather than through LoadDocument, so it is entered here, and
    // counted below, by hand.
    _named = {LESSON_ASSET};
    _lessonBundles.clear();
    _problems = _source.SourceProblems();
    // TakeLogs uses the capture without testing for null, so it must exist before the first
    // ReadChecked. Each way out of Run releases it again.
    _logs = std::make_unique<engine::LogCapture>(true);

    std::optional<std::string> text = _source.LoadText(LESSON_ASSET);
    if (!text) {
        Error(LESSON_ASSET, 0, "the lesson document is missing");
        _logs.reset();
        return _problems;
    }
    ++_documentsRead;
    std::unique_ptr<LessonSection> read = ReadChecked<LessonSection>(*text, LESSON_ASSET);
    if (!read) {
        _logs.reset();
        return _problems;
    }
    const LessonSection& lesson = *read;
    // Where the lesson's own records stand, for the messages about them.
    std::vector<int> bundleLines;
    int videoLine = 0;
    {
        // Parses the lesson a second time just for line numbers. Tokens are expanded with the same
        // type and region as in the read, so that the entries found match lesson.Bundles by
        // position.
        xml::Document lines =
            XMLUtils::ReadDocument(SchemaReader::ProcessTokens(*text, _moduleType, _moduleRegion));
        for (const xml::Element& entry : lines.Select("/LessonSection/ModuleBundleData"))
            bundleLines.push_back(entry.Line());
        videoLine = lines.SelectSingle("/LessonSection/InstructionalVideo").Line();
    }
    CheckBundleNames(lesson, bundleLines);
    // Has to come before the nodes: LintNode and ReadStep check videos only if _videos is already
    // set.
    StartVideoChecks(lesson, videoLine);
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
    // The count lives in the video checker, so it is copied before the checker is released.
    if (_videos)
        _videosProbed = _videos->VideosProbed();
    _videos.reset();
    _logs.reset();
    return _problems;
}

// Leaves _videos null when no probe is set, or when the bundle's name is unknown, which is an
// error. Both turn off the later video checks.
void LessonLinter::StartVideoChecks(const LessonSection& lesson, int line) {
    _videos.reset();
    _videosProbed = 0;
    if (!_videoProbe)
        return;
    std::string bundleName = _bundleName;
    // Without a name from SetBundleName the lesson's own is used, but only if it has a single
    // entry; with two there is no telling which one is meant.
    if (bundleName.empty() && lesson.Bundles.size() == 1)
        bundleName = XMLUtils::FixWhitespace(lesson.Bundles.front().BundleName);
    if (bundleName.empty()) {
        Error(LESSON_ASSET, 0,
              "the videos cannot be looked up on the content host: the bundle's name is not known (give "
              "--name, or name it in the lesson's <ModuleBundleData>)");
        return;
    }
    _videos = std::make_unique<LintVideos>(*_videoProbe, bundleName);
    // Instructions are looked up even when the lesson names none, under the name "instructions";
    // the flag tells the checker which of the two cases it has.
    bool named = !XMLUtils::IsBlank(lesson.InstructionalVideo);
    _videos->CheckInstructions(named ? lesson.InstructionalVideo : "instructions", named, LESSON_ASSET, line);
    TakeVideoProblems();
}

void LessonLinter::TakeVideoProblems() {
    if (!_videos)
        return;
    for (LintProblem& problem : _videos->TakeProblems())
        _problems.push_back(std::move(problem));
}

// Checks each name on its own, then the names together against the bundle. One matching entry is
// enough: for a bundle "farm", the entries "barn" and "farm" give no mismatch.
void LessonLinter::CheckBundleNames(const LessonSection& lesson, const std::vector<int>& lines) {
    _lessonBundles = lesson.Bundles;
    auto lineOf = [&](size_t i) { return i < lines.size() ? lines[i] : 0; };
    bool matched = false;
    for (size_t i = 0; i < lesson.Bundles.size(); ++i) {
        const ModuleBundleData& entry = lesson.Bundles[i];
        std::string name = XMLUtils::FixWhitespace(entry.BundleName);
        if (std::string why = bundle::BundleNames::Problem(name); !why.empty())
            Error(LESSON_ASSET, lineOf(i),
                  "the lesson's BundleName " + LintProblem::Quote(entry.BundleName) +
                      " is not a plain name: " + why);
        matched = matched || name == _bundleName;
    }
    // Skipped when the bundle's name was not given or the lesson has no entries, as there is then
    // nothing to compare.
    if (!_bundleName.empty() && !lesson.Bundles.empty() && !matched)
        Error(LESSON_ASSET, lineOf(0),
              "the lesson names its bundle " + LintProblem::Quote(lesson.Bundles.front().BundleName) +
                  ", but the bundle is " + LintProblem::Quote(_bundleName) +
                  "; the catalogue's BundleName, the bundle's name and the lesson's must agree");
}

void LessonLinter::LintNode(const Node& node) {
    std::optional<ActivityType> kind = ActivityTypeFromString(node.type);
    if (!kind) {
        Error(LESSON_ASSET, node.SourceLine,
              "unknown node type " + LintProblem::Quote(node.type) +
                  " (types are case-sensitive); the player reads it as DragAndDrop");
        // Carries on as the player would, so the node's document is still read and checked as a
        // drag-and-drop step.
        kind = ActivityType::DragAndDrop;
    }
    switch (*kind) {
        case ActivityType::Random:
            Error(LESSON_ASSET, node.SourceLine,
                  "Random placeholder " + LintProblem::Quote(node.instructions) +
                      " has no <RandomNodes> to replace it; the player skips it");
            break;
        case ActivityType::Video:
            // For a video node the path names the video itself, so there is no step document to
            // read. A blank path is reported even when videos are not being looked up.
            if (XMLUtils::IsBlank(node.path)) {
                Error(LESSON_ASSET, node.SourceLine,
                      "Video node " + LintProblem::Quote(node.instructions) + " names no video");
            } else if (_videos) {
                _videos->CheckVideo(node.path, LESSON_ASSET, node.SourceLine,
                                    "node " + LintProblem::Quote(node.instructions));
                TakeVideoProblems();
            }
            break;
        case ActivityType::PointAndClick:
        case ActivityType::PointAndVibrate:
        case ActivityType::MultiChoicePointAndClick:
            PointAndClickLint(*this).Run(node, *kind);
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

// Serves three kinds that share one document type. Point-and-hold has its own short set of checks
// and returns early; the two drag kinds go on to the cue points and items.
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
    // Text items have no picture index to check. This holds for plain drag-and-drop only; in the
    // multiple-choice kind each item's picture is checked even if the step has text options.
    bool textItems = s->UsesTextOptions() && kind == ActivityType::DragAndDrop;
    for (size_t i = 0; i < s->HitAreas.size(); ++i) {
        const AnotherDragAndDrop::HitArea& item = s->HitAreas[i];
        std::string which = "item " + std::to_string(i);
        // A collection judges every item by the first area (its zone); only placing needs one each.
        if (kind == ActivityType::DragAndDrop && i >= map.Areas.size())
            Error(asset, item.SourceLine,
                  which + " has no colour-map <Area> " + std::to_string(i) + " for its target");
        // Stands after the area check, because a text item still needs a place to be dropped.
        if (textItems)
            continue;
        CheckIndex(item.Image, s->HitImages, "<HitImages>", asset, item.SourceLine, which + " image");
        // The overlay uses the item's own index a second time, now into <Images>, so the index
        // must fit both lists. With placeholder images the areas give the indices into <Images>
        // instead, and these are checked after the loop.
        if (kind == ActivityType::DragAndDrop && !map.UsePlaceholderImages && s->UsesCorrectOverlays())
            CheckIndex(item.Image, s->Images, "<Images>", asset, item.SourceLine, which + " correct overlay");
    }
    if (map.UsePlaceholderImages) {
        // Pairs areas with items by position; areas beyond the last item are not looked at.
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
    // The remaining checks all read this record, so there is nothing more to do without it.
    if (!s->Slider) {
        Error(asset, s->SourceLine, "a slider step needs its <Slider> record");
        return;
    }
    const SliderSchema& slider = *s->Slider;
    if (s->Images.empty())
        Error(asset, slider.SourceLine, "a slider step needs the picture sequence in <Images>");
    // Both values are positions in the picture sequence: with 20 pictures they may be 0 to 19.
    // With no pictures both are reported, on top of the error above.
    for (auto [value, name] : {std::pair{slider.startSliderValue, "startSliderValue"},
                               std::pair{slider.correctEndSliderValue, "correctEndSliderValue"}}) {
        if (value < 0 || static_cast<size_t>(value) >= s->Images.size())
            Error(asset, slider.SourceLine,
                  std::string(name) + " " + std::to_string(value) + " is not an index of <Images> (" +
                      std::to_string(s->Images.size()) + " entries)");
    }
    // The comparison is exact, so "Horizontal" with a capital gets the warning too.
    if (slider.orientation != "horizontal" && slider.orientation != "vertical")
        Warning(asset, slider.SourceLine,
                "orientation " + LintProblem::Quote(slider.orientation) +
                    " is neither \"horizontal\" nor \"vertical\"");
    if (!XMLUtils::IsBlank(slider.BackgroundImage))
        CheckImageAsset(slider.BackgroundImage, asset, slider.SourceLine, "background image");
}

// A step takes its pictures either from colour-map slots or from generated steps. Each branch
// checks its own indices and adds them to `pictures`, so the final test of the numbering is the
// same for both.
void LessonLinter::LintImageSwap(const Node& node) {
    std::string asset;
    std::unique_ptr<ImageSwap> s = ReadStep<ImageSwap>(node.path, LESSON_ASSET, node.SourceLine, asset);
    if (!s)
        return;
    if (s->CuePoints.size() > 1)
        Error(asset, s->CuePoints[1].SourceLine,
              "an image-swap step asks one question, but this cue point starts a second (\"Image Swap does "
              "not support multiple activities yet!\")");
    // Index 18 is the nineteenth picture, the first without a place. With 20 steps the message
    // speaks of 2 after the first 18.
    if (!s->UsesColorMap() && s->GeneratedSteps.size() > 18)
        Warning(asset, s->GeneratedSteps[18].SourceLine,
                "the image-swap widget has places for 18 pictures; the " +
                    std::to_string(s->GeneratedSteps.size() - 18) +
                    " after them are laid out below its area");
    std::vector<int32_t> pictures;
    // Where the numbering error will point: the colour map if there is one, else the last
    // generated step, else the root.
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
    // After sorting, position i must hold i + 1. Indices 1, 2, 2 fail at the third place, where 3
    // is expected, and 0, 1, 2 fail at once. Index 0 is thus refused although CheckIndex accepts
    // it, and n buttons need at least n + 1 entries in <HitImages>.
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] != static_cast<int32_t>(i + 1)) {
            Error(asset, line,
                  "the picture indices of the " + std::to_string(sorted.size()) + " buttons must be 1 to " +
                      std::to_string(sorted.size()) + ", each once");
            // One wrong index usually shifts those after it, so a single message covers the whole
            // set.
            break;
        }
    }
}

// The pictures come from <HitImages>, as in an image swap, but here each index only has to address
// a filled entry: gaps and repeats are not reported.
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
