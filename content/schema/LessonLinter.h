#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/schema/ActivityType.h"
#include "content/schema/AnotherDragAndDrop.h"
#include "content/schema/AnotherPointAndClick.h"
#include "content/schema/IContentSource.h"
#include "content/schema/ImageSlider.h"
#include "content/schema/ImageSwap.h"
#include "content/schema/LessonSection.h"
#include "content/schema/LintImages.h"
#include "content/schema/LintProblem.h"
#include "content/schema/LintVideos.h"
#include "content/schema/OrderSteps.h"
#include "content/schema/SchemaReader.h"
#include "platform/engine/Log.h"

namespace cueplay::XMLSchema {

// Reads a module's lesson and every step document the way the player does (tokens, binding,
// finishing steps, placeholder expansion) and reports what would fail or misbehave at play time:
// documents, images and colour maps that are named but absent, image indices out of range, questions
// a video reaches without the entries the activity reads, questions a video left paused can never
// reach, unknown node types and placeholders left unexpanded.
class LessonLinter {
  public:
    static constexpr const char* LESSON_ASSET = "AllSteps_Nodes.xml";

    LessonLinter(IContentSource& source, std::string moduleType, std::string moduleRegion);

    // The name the module's bundle has (or will have): the lesson's BundleName must be it.
    void SetBundleName(std::string name) { _bundleName = std::move(name); }
    // Also look every video up where the player streams it from (none: the videos are not checked).
    void SetVideoProbe(IVideoProbe* probe) { _videoProbe = probe; }
    // Videos looked up by the last Run.
    int VideosProbed() const { return _videosProbed; }

    std::vector<LintProblem> Run();
    // Documents read by the last Run.
    int DocumentsRead() const { return _documentsRead; }
    // Every asset the last Run looked for: the lesson, the documents and pictures it names.
    const std::set<std::string>& NamedAssets() const { return _named; }
    // The lesson's own ModuleBundleData entries, as the last Run read them.
    const std::vector<ModuleBundleData>& LessonBundles() const { return _lessonBundles; }

    // The asset a lesson path names: its last component.
    static std::string AssetName(const std::string& path);

  private:
    // The checks of the point-and-click kinds, which read documents and report through this.
    friend class PointAndClickLint;

    void Add(LintProblem::Severity level, const std::string& asset, int line, const std::string& message);
    void Error(const std::string& asset, int line, const std::string& message) {
        Add(LintProblem::Severity::Error, asset, line, message);
    }
    void Warning(const std::string& asset, int line, const std::string& message) {
        Add(LintProblem::Severity::Warning, asset, line, message);
    }
    // What the player logged as errors while reading `asset`, other than what lint reports itself.
    void TakeLogs(const std::string& asset);
    void ScanTokens(const std::string& asset, const std::string& processed);

    // The text of a document a node or index names; reports it when absent.
    std::optional<std::string> LoadDocument(const std::string& path, const std::string& fromAsset,
                                            int fromLine, const std::string& what);
    // A lesson or step document read as the player reads it, with what it holds that the read
    // never looked at; none (reported) when it does not read.
    template <class T>
    std::unique_ptr<T> ReadChecked(const std::string& text, const std::string& asset);
    void CheckUnread(const std::string& processed, const xml::ReadTrace& trace, const std::string& asset);
    template <class T>
    std::unique_ptr<T> ReadStep(const std::string& path, const std::string& fromAsset, int fromLine,
                                std::string& asset);

    // An image the player loads from the bundle: present and decodable as PNG or JPEG.
    const LintImages::Result* CheckImageAsset(const std::string& path, const std::string& asset, int line,
                                              const std::string& what, bool colorMap = false);
    // A region colour must be written 0xRRGGBB and stand in its colour map, or no pointer can hit it.
    void CheckRegionColor(const std::string& color, const LintImages::Result* map, const std::string& mapPath,
                          const std::string& asset, int line, const std::string& what);
    void CheckImages(const NodeBase& step, const std::string& asset);
    // Whether `index` addresses a non-blank entry of an image list; reports it otherwise.
    bool CheckIndex(int32_t index, const std::vector<Image>& list, const std::string& listName,
                    const std::string& asset, int line, const std::string& what);
    int QuestionLine(const NodeBase& step, size_t question, int rootLine) const;

    // `lines`: where each of the lesson's ModuleBundleData entries stands.
    void CheckBundleNames(const LessonSection& lesson, const std::vector<int>& lines);
    // `line`: of the lesson's InstructionalVideo, 0 when it has none.
    void StartVideoChecks(const LessonSection& lesson, int line);
    // Moves what the video checks found to the problems, in the order of the documents.
    void TakeVideoProblems();
    void LintNode(const Node& node);
    void LintDragAndDrop(const Node& node, ActivityType kind);
    void LintSlider(const Node& node);
    void LintImageSwap(const Node& node);
    void LintOrderSteps(const Node& node);

    IContentSource& _source;
    std::string _moduleType;
    std::string _moduleRegion;
    std::vector<LintProblem> _problems;
    std::unique_ptr<engine::LogCapture> _logs;
    int _documentsRead = 0;
    LintImages _images;
    std::string _bundleName;
    std::set<std::string> _named;
    std::vector<ModuleBundleData> _lessonBundles;
    IVideoProbe* _videoProbe = nullptr;
    std::unique_ptr<LintVideos> _videos;
    int _videosProbed = 0;
};

}  // namespace cueplay::XMLSchema
