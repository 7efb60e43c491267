#pragma once

#include <memory>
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

    std::vector<LintProblem> Run();
    // Documents read by the last Run.
    int DocumentsRead() const { return _documentsRead; }

    // The asset a lesson path names: its last component.
    static std::string AssetName(const std::string& path);

  private:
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

    void LintNode(const Node& node);
    void LintPointAndClick(const Node& node, ActivityType kind);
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
};

}  // namespace cueplay::XMLSchema
