#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/ActivityBase.h"
#include "activities/CuePoint.h"
#include "content/schema/AnotherPointAndClick.h"
#include "content/schema/NodeBase.h"
#include "platform/bundle/PendingImage.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/render/Texture.h"

namespace cueplay::widgets {
class TextActivityButton;
class ImageActivityButton;
}  // namespace cueplay::widgets

namespace cueplay::activities {

class ColorMapRegions;
class ImageSequence;

// The abstract root of every answerable step: attempts and completion of the current question, the
// explanation of the last attempt, the step's cue points and pictures, the current colour map with
// its lookup, and the helpers that put overlays, option buttons and instructions on the activity
// screen. The interactive controller drives it: GenerateUI at a question's start (or at once when
// GenerateUIAtStart), OnCuePoint whenever the video reaches the cue point, UpdateActivity every
// frame while the question stands, StopInteraction once it is completed or failed for the last
// time, DestroyUI at its end; it reads the attempt counters after every UpdateActivity.
class InteractiveActivity : public ActivityBase {
  public:
    static constexpr int32_t NUM_CHARS_FOR_LARGE_BTN = 25;

    std::string Feedback;
    int32_t MaxAttempts = 0;
    // No lesson field sets it; the controller hands it to the attempt record.
    bool IsCritical = false;
    std::vector<std::shared_ptr<render::Texture>> Images;
    std::vector<std::shared_ptr<render::Texture>> HitImages;
    std::vector<CuePoint> CuePoints;
    bool WaitForVideoEnd = false;

    // One cue point at a negative time: the video loops and the question stays open while it runs.
    bool AutoLoop() const { return CuePoints.size() == 1 && CuePoints.front().Time < 0.0f; }
    int32_t IncorrectAttempts() const { return _incorrectAttempts; }
    int32_t CorrectAttempts() const { return _correctAttempts; }
    const std::optional<std::string>& Explanation() const { return _explanation; }
    bool IsCompleted() const { return _isCompleted; }
    bool SkipVideoOnFailure() const { return _skipVideoOnFailure; }
    bool SkipVideoStart() const { return _skipVideoStart; }
    float VideoStartTime() const { return _videoStartTime; }

    virtual bool GenerateUIAtStart() const { return false; }
    virtual bool LongResponseToast() const { return false; }
    virtual void GenerateUI(int cuePointInd) = 0;
    // What the controller calls: GenerateUI, then the question's colour map taken (from the decode
    // its step's start began), so a map that cannot be read is told as the question opens rather
    // than at the learner's first answer.
    void OpenQuestion(int cuePointInd) {
        GenerateUI(cuePointInd);
        ResolveColormap();
    }
    // Must tolerate being called without a GenerateUI before it, and twice.
    virtual void DestroyUI() = 0;
    virtual void UpdateActivity() {}
    virtual void OnCuePoint(int /*cuePointInd*/) {}

    // Clears both counters and the completion; the explanation stays.
    void ResetAttempts();

    // Colour maps are large pictures that are read, not drawn. A module build only notes them;
    // the controller has a step's maps decoded off the main thread when the step starts, seconds
    // before a question needs one, and lets go of them when the step is left.
    void PrepareColormaps();
    void ReleaseColormaps();

    // The path of entry `index` of one of the step's image lists; empty, and logged as a content
    // error naming `what`, when the list has no such entry.
    std::string ImagePathAt(const std::vector<XMLSchema::Image>& images, int32_t index, const char* listName,
                            const std::string& what) const;
    // A picture of the open bundle, or null (logged by the content loader).
    static std::shared_ptr<render::Sprite> LoadSprite(const std::string& path);
    // The colour of the current map that a click at a screen point is judged by: none when no map
    // is set, or when the point does not show the step's picture (a panel, a button or the toast is
    // drawn there, or the layout does not show that part of the band).
    std::optional<std::string> ColorJudgedAt(engine::Vec2 screenPos) const;
    // Whether the step's picture is what shows at a screen point (see ColorJudgedAt).
    static bool ShowsPicture(engine::Vec2 screenPos);
    // The colour of the current map at a point of the lesson's picture; none (logged) before any
    // colour map was set.
    std::optional<std::string> GetColorAtXMLPos(engine::Vec2 xmlPos) const;
    // Whether the current question has a colour map to look colours up in.
    bool HasColormap() const {
        ResolveColormap();
        return _colormap != nullptr;
    }

    // Colour texts are equal after lower-casing and trimming; there is no tolerance.
    static bool CompareHexColors(const std::string& c1, const std::string& c2);
    // The first structure of question `cuePointInd` whose colour is `color`, -1 when none is.
    static int32_t GetPACStructureIndAtColor(const XMLSchema::AnotherPointAndClick& schema, int cuePointInd,
                                             const std::string& color);
    static const XMLSchema::AnotherPointAndClick::Structure* GetPACStructureAtColor(
        const XMLSchema::AnotherPointAndClick& schema, int cuePointInd, const std::string& color);

    // Destroys every element, last first, and leaves the list empty; absent entries are dropped.
    template <class T>
    static void DestroyList(std::vector<engine::Handle<T>>& list) {
        while (!list.empty()) {
            engine::Handle<T> last = std::move(list.back());
            list.pop_back();
            T* element = last.Get();
            if (!element)
                continue;
            if constexpr (std::is_same_v<T, engine::Object>)
                element->GetWorld().Destroy(element);
            else if (element->GetObject())
                element->GetWorld().Destroy(element->GetObject());
        }
    }

  protected:
    InteractiveActivity(std::string name, std::string feedback, ActivityType type,
                        const XMLSchema::NodeBase& schema, const std::optional<std::string>& bgImgPath);

    // An attempt that did not complete the question: a wrong pick, or one of several right ones.
    void RegisterAttempt(bool wasCorrect, std::optional<std::string> explanation);
    void RegisterCompletion(std::optional<std::string> explanation);

    void InitColormap(std::shared_ptr<render::Texture> colormap);
    // The colour map named by a step document becomes the current one, taken now from the decode
    // PrepareColormaps began (waiting for its end if need be) or decoded now. A map that cannot be
    // read is logged and told to the learner on the toast, and the step then finds no region.
    void InitColormap(const std::string& mapPath);
    // The same, decoded only when first looked at: for a step built with its one map.
    void SelectColormap(const std::string& mapPath);
    // A map the step's questions use, so that PrepareColormaps decodes it ahead.
    void DeclareColormap(const std::string& mapPath);
    // Colour texts "0xRRGGBB"; none (logged) before any colour map was set.
    std::optional<std::string> GetColorAtScreenPos(engine::Vec2 screenPos) const;

    // An image overlay covering the container above `parent`, cloned from the overlay template.
    engine::Object* GenerateFullscreenOverlay(const std::string& imgPath, engine::Object* parent,
                                              bool grayscale) const;
    // One hidden full overlay per entry of `images` under `parent`, appended to `into` in order.
    void BuildImageSequence(ImageSequence& into, const std::vector<XMLSchema::Image>& images,
                            engine::Object* parent) const;
    void SetTextInstructions(const std::string& text) const;
    widgets::TextActivityButton* MakeTextOption(const std::string& text, int ind, bool inSidebar,
                                                std::function<void(int)> onClick) const;
    widgets::ImageActivityButton* MakeImageOption(const std::string& imgPath, int ind, bool inSidebar,
                                                  std::function<void(int)> onClick) const;

    // Whether an overlay of the activity screen (settings, selection list, pause) takes the input.
    static bool IsUIOpen();
    static void SetVisible(engine::Object* object, bool visible) {
        if (object)
            object->SetActive(visible);
    }
    // Where the current map's colours lie, worked out once per map; null without a map.
    const ColorMapRegions* Regions() const;
    // The part of the band the layout shows now (XML units), where a region can be picked.
    static engine::Rect VisibleBandXML();
    // The canvas and screen points where a point of the band is drawn.
    static engine::Vec2 CanvasOfXML(engine::Vec2 xml);
    static engine::Vec2 ScreenOfXML(engine::Vec2 xml);

    bool _skipVideoOnFailure = false;

  private:
    int32_t _incorrectAttempts = 0;
    int32_t _correctAttempts = 0;
    std::optional<std::string> _explanation;
    bool _isCompleted = false;
    bool _skipVideoStart = false;
    float _videoStartTime = 0.0f;
    // The current map is read straight from its RGBA texture (rows top first); the lookup counts
    // rows from the bottom as the maps are authored.
    void ResolveColormap() const;
    std::shared_ptr<bundle::PendingImage> DecodeColormap(const std::string& mapPath) const;
    mutable std::shared_ptr<render::Texture> _colormap;
    std::optional<std::string> _colormapPath;  // the current map, when named by path
    mutable bool _colormapResolved = true;
    std::vector<std::string> _declaredColormaps;
    mutable std::map<std::string, std::shared_ptr<bundle::PendingImage>> _decodedColormaps;
    // Where each colour lies, for the keyboard; made from the current map when first asked for.
    mutable std::shared_ptr<const ColorMapRegions> _regions;
    mutable uint64_t _regionsSerial = 0;
};

}  // namespace cueplay::activities
