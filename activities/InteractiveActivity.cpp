/*
 * Gives the question kinds their common ground: loading a step's media, counting attempts, reading
 * answers from a colour map, and cloning screen templates into overlays and option buttons. A map
 * is selected by path, may be decoded ahead by PrepareColormaps, and is waited for when a lookup
 * or Regions calls ResolveColormap. Lookups use XML units with y running down, while the canvas
 * has y running up, so the conversions subtract from the band height. Screen objects come from the
 * UIPrefabs instance, which is tested for null so that an activity can exist without a screen.
 */
#include "activities/InteractiveActivity.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "activities/ColorMapRegions.h"
#include "activities/IActivitySkin.h"
#include "activities/ImageSequence.h"
#include "content/loading/ContentLoader.h"
#include "content/schema/XMLUtils.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UISystem.h"
#include "playback/shell/ActivityUI.h"
#include "playback/shell/FeedbackToastUI.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/ActivityScreenHooks.h"
#include "widgets/CoordsUtils.h"
#include "widgets/ImageActivityButton.h"
#include "widgets/TextActivityButton.h"
#include "widgets/UIUtils.h"

namespace cueplay::activities {

using XMLSchema::AnotherPointAndClick;
using XMLSchema::XMLUtils;

namespace {

constexpr float BAND_WIDTH = 854.0f;
constexpr float BAND_HEIGHT = 480.0f;
// The reading for "no area here": points outside the band or the map and fully transparent pixels
// all give this colour.
constexpr const char* BLACK = "0x000000";

// Blank paths and textures that do not load are left out, so the result can be shorter than
// `images` and its indexes need not match the schema's. Code that follows a schema index uses the
// schema's list, as ImagePathAt does.
std::vector<std::shared_ptr<render::Texture>> LoadTextures(const std::vector<XMLSchema::Image>& images) {
    std::vector<std::shared_ptr<render::Texture>> textures;
    auto* loader = loading::ContentLoader::Instance();
    for (const XMLSchema::Image& image : images) {
        if (XMLUtils::IsBlank(image.path) || !loader)
            continue;
        if (auto texture = loader->LoadAsset<render::Texture>(image.path))
            textures.push_back(std::move(texture));
    }
    return textures;
}

// Trims and lowercases, so " 0xFF00AA " and "0xff00aa" compare equal. Text of nothing but white
// space becomes empty. The unsigned char parameter is required, because std::tolower is undefined
// for negative char values.
std::string Normalized(const std::string& color) {
    size_t first = color.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return {};
    size_t last = color.find_last_not_of(" \t\r\n\v\f");
    std::string s = color.substr(first, last - first + 1);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The skin is looked up at each call, since it is registered only while it is alive; without one
// the clone is left unchanged.
void ApplySkin(engine::Object& object) {
    if (auto* skin = widgets::FindHook<IActivitySkin>())
        skin->ApplyTo(object);
}

}  // namespace

InteractiveActivity::InteractiveActivity(std::string name, std::string feedback, ActivityType type,
                                         const XMLSchema::NodeBase& schema,
                                         const std::optional<std::string>& bgImgPath)
    : ActivityBase(std::move(name), type, schema.Videos, bgImgPath),
      Feedback(std::move(feedback)),
      MaxAttempts(schema.attempts) {
    // Only the first video decides the skip settings, and only the first cue point decides the
    // start time. A step without them leaves the members at their defaults.
    if (!schema.Videos.empty()) {
        WaitForVideoEnd = !schema.Videos.front().skipVideoEnd;
        _skipVideoStart = schema.Videos.front().skipVideoStart;
    }
    Images = LoadTextures(schema.Images);
    HitImages = LoadTextures(schema.HitImages);
    CuePoints.reserve(schema.CuePoints.size());
    for (const XMLSchema::CuePoint& cue : schema.CuePoints)
        CuePoints.push_back({cue.Time, cue.looping, cue.loopStart});
    if (!schema.CuePoints.empty())
        _videoStartTime = schema.CuePoints.front().videoStart;
}

// ---------------------------------------------------------------- attempts

void InteractiveActivity::RegisterAttempt(bool wasCorrect, std::optional<std::string> explanation) {
    // The explanation belongs to the latest attempt; passing none clears the previous one.
    _explanation = std::move(explanation);
    if (wasCorrect)
        ++_correctAttempts;
    else
        ++_incorrectAttempts;
}

// Finishing the question also counts as a correct attempt, so callers need no separate
// RegisterAttempt for the completion itself.
void InteractiveActivity::RegisterCompletion(std::optional<std::string> explanation) {
    _explanation = std::move(explanation);
    _isCompleted = true;
    ++_correctAttempts;
}

void InteractiveActivity::ResetAttempts() {
    _correctAttempts = 0;
    _incorrectAttempts = 0;
    _isCompleted = false;
}

// ---------------------------------------------------------------- colour maps

void InteractiveActivity::InitColormap(std::shared_ptr<render::Texture> colormap) {
    // The regions were computed from the old pixels, so they are dropped when the texture changes
    // and kept when the same one is set again.
    if (colormap != _colormap)
        _regions.reset();
    _colormap = std::move(colormap);
    // A map given as a texture has no path. With the path cleared and the map marked resolved,
    // ResolveColormap returns at once and never looks for a file.
    _colormapPath.reset();
    _colormapResolved = true;
}

// Unlike SelectColormap, this waits for the decoded map, so a read failure is reported here and
// not at the first click.
void InteractiveActivity::InitColormap(const std::string& mapPath) {
    SelectColormap(mapPath);
    ResolveColormap();
}

void InteractiveActivity::SelectColormap(const std::string& mapPath) {
    DeclareColormap(mapPath);
    // The regions can stay, because Regions compares the map's serial before using them.
    _colormap.reset();
    _colormapPath = mapPath;
    _colormapResolved = false;
}

// Each path is kept once and remains listed after another map is selected, so PrepareColormaps can
// decode the maps of all cue points declared so far.
void InteractiveActivity::DeclareColormap(const std::string& mapPath) {
    if (std::find(_declaredColormaps.begin(), _declaredColormaps.end(), mapPath) == _declaredColormaps.end())
        _declaredColormaps.push_back(mapPath);
}

// Null means there is nothing to wait for: no loader, or a blank path. ResolveColormap treats it
// as having no map.
std::shared_ptr<bundle::PendingImage> InteractiveActivity::DecodeColormap(const std::string& mapPath) const {
    auto* loader = loading::ContentLoader::Instance();
    if (!loader || XMLUtils::IsBlank(mapPath))
        return nullptr;
    return loader->DecodeTextureAsync(mapPath);
}

void InteractiveActivity::PrepareColormaps() {
    for (const std::string& path : _declaredColormaps) {
        // Tests for the key and not for a usable value, so a path already being decoded, or one
        // that gave null, is not started again until ReleaseColormaps empties the cache.
        if (!_decodedColormaps.contains(path))
            _decodedColormaps[path] = DecodeColormap(path);
    }
}

void InteractiveActivity::ReleaseColormaps() {
    _decodedColormaps.clear();
    // Only a map with a path can be decoded again, so only that one is dropped and marked
    // unresolved. A map handed over as a texture is kept, as there would be no way to get it back.
    if (_colormapPath) {
        _colormap.reset();
        _colormapResolved = false;
    }
}

void InteractiveActivity::ResolveColormap() const {
    if (_colormapResolved)
        return;
    // Set before the work, so a map that cannot be read is tried and reported once and not at
    // every click. The flag may be false only while _colormapPath holds a value, since the path is
    // dereferenced below without a check.
    _colormapResolved = true;
    auto found = _decodedColormaps.find(*_colormapPath);
    std::shared_ptr<bundle::PendingImage> pending =
        found != _decodedColormaps.end() ? found->second : DecodeColormap(*_colormapPath);
    // Remembered even when it was not prepared ahead, so selecting this map again finds the
    // decoding already done.
    _decodedColormaps[*_colormapPath] = pending;
    // Blocks until the decoding has finished. PrepareColormaps shortens this wait by starting the
    // decoding early.
    _colormap = pending ? pending->Wait() : nullptr;
    // Without a pending image there is no error text to show, so only a decoding that was started
    // and failed reaches the log and the toast.
    if (_colormap || !pending)
        return;
    engine::Log::Error(pending->Error());
    if (auto* toast = playback::FeedbackToastUI::Instance())
        toast->Info("This question cannot be answered: its colour map '" + *_colormapPath +
                        "' could not be read. Please tell the module's author.",
                    true);
}

std::optional<std::string> InteractiveActivity::GetColorAtScreenPos(engine::Vec2 screenPos) const {
    engine::Vec2Int xml = widgets::CoordsUtils::ScreenToXMLCoords(screenPos);
    return GetColorAtXMLPos({static_cast<float>(xml.x), static_cast<float>(xml.y)});
}

// No value here can mean that the click did not reach the picture, and so is no answer. That
// differs from black, which is the reading for a visible point that belongs to no area.
std::optional<std::string> InteractiveActivity::ColorJudgedAt(engine::Vec2 screenPos) const {
    if (!ShowsPicture(screenPos))
        return std::nullopt;
    return GetColorAtScreenPos(screenPos);
}

bool InteractiveActivity::ShowsPicture(engine::Vec2 screenPos) {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* overlays = prefabs ? prefabs->OverlayContentParent.Get() : nullptr;
    ui::Canvas* canvas = overlays ? ui::Canvas::Of(overlays) : nullptr;
    if (!canvas)
        return true;  // no screen around the activity: nothing hides the picture
    // The overlays show through the window of the active layout, which is where the picture shows.
    if (!ui::RectMask::Shows(*overlays, canvas->ScreenToCanvas(screenPos)))
        return false;
    // A panel, a button or the toast drawn over the picture is what a click there is meant for.
    ui::UISystem* system = ui::UISystem::Find();
    return !system || !ui::EventSystem::Raycast(*system, screenPos);
}

// The regions are computed on first use and kept while the map's serial stays the same. The
// returned pointer is borrowed: a change of map can replace the object behind it, so callers
// should ask again and not store it.
const ColorMapRegions* InteractiveActivity::Regions() const {
    ResolveColormap();
    if (!_colormap)
        return nullptr;
    // A map decoded for another step may reuse a freed one's memory; its serial tells them apart.
    if (!_regions || _regionsSerial != _colormap->Serial()) {
        _regions =
            std::make_shared<ColorMapRegions>(_colormap->Data(), _colormap->Width(), _colormap->Height());
        _regionsSerial = _colormap->Serial();
    }
    return _regions.get();
}

engine::Rect InteractiveActivity::VisibleBandXML() {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* overlays = prefabs ? prefabs->OverlayContentParent.Get() : nullptr;
    // The windows the overlays show through, in canvas units (the band's bottom-left is the
    // canvas origin, so XML y is the band's height less canvas y).
    float x0 = 0, y0 = 0, x1 = BAND_WIDTH, y1 = BAND_HEIGHT;
    // Starts at the overlay container itself and goes up through its parents, narrowing the band
    // by each enabled mask. What remains is the area that all of them let through.
    for (engine::Object* o = overlays; o; o = o->Parent()) {
        auto* mask = o->GetComponent<ui::RectMask>();
        if (!mask || !mask->IsEnabled())
            continue;
        engine::Rect r = mask->CanvasRect();
        x0 = std::max(x0, r.x);
        x1 = std::min(x1, r.x + r.width);
        y0 = std::max(y0, r.y);
        y1 = std::min(y1, r.y + r.height);
    }
    // Masks that do not overlap would give a negative width or height, so an empty rectangle is
    // returned instead.
    if (x1 <= x0 || y1 <= y0)
        return {0, 0, 0, 0};
    // The upper canvas edge becomes the XML top: a window from canvas y 100 to 400 gives XML y 80
    // and height 300.
    return {x0, BAND_HEIGHT - y1, x1 - x0, y1 - y0};
}

engine::Vec2 InteractiveActivity::CanvasOfXML(engine::Vec2 xml) {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* overlays = prefabs ? prefabs->OverlayContentParent.Get() : nullptr;
    // The band's bottom-left corner, and up from it (y up).
    engine::Vec2 origin = overlays ? overlays->Rect().WorldCorners()[0] : engine::Vec2{0, 0};
    // XML (100, 80) lies 100 to the right of the band's bottom-left corner and 400 above it.
    // Without a screen, that corner is taken as (0, 0).
    return origin + engine::Vec2{xml.x, BAND_HEIGHT - xml.y};
}

engine::Vec2 InteractiveActivity::ScreenOfXML(engine::Vec2 xml) {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* overlays = prefabs ? prefabs->OverlayContentParent.Get() : nullptr;
    ui::Canvas* canvas = overlays ? ui::Canvas::Of(overlays) : nullptr;
    engine::Vec2 at = CanvasOfXML(xml);
    // With no canvas there is no scale to apply, so the canvas position is returned unchanged.
    return canvas ? canvas->CanvasToScreen(at) : at;
}

std::optional<std::string> InteractiveActivity::GetColorAtXMLPos(engine::Vec2 xmlPos) const {
    ResolveColormap();
    if (!_colormap) {
        engine::Log::Error("Colormap not initialized!");
        return std::nullopt;
    }
    // Tested on the floats, before the casts below: -0.5 would be cut to 0 and count as inside the
    // band.
    if (xmlPos.x < 0 || xmlPos.y < 0 || xmlPos.y >= BAND_HEIGHT || xmlPos.x >= BAND_WIDTH)
        return BLACK;
    auto x = static_cast<int64_t>(xmlPos.x);
    auto y = static_cast<int64_t>(xmlPos.y);
    // Row H - y from the bottom, not H - 1 - y: maps are authored against this rule, so XML row 0
    // falls past the last row and reads as outside.
    const int64_t width = _colormap->Width();
    const int64_t height = _colormap->Height();
    // One XML unit is one map pixel; nothing is scaled. On an 854 by 480 map, XML (10, 1) gives 10
    // + 479 * 854, which is row 479 from the bottom and so texture row 0, column 10. XML row 0
    // gives at least 480 * 854, which is past the end and reads as black.
    int64_t index = x + (height - y) * width;
    if (index < 0 || index >= width * height)
        return BLACK;
    // From the bottom-first index to the texture's rows, which run top first.
    int64_t row = height - 1 - index / width;
    const uint8_t* pixel = _colormap->Data() + (row * width + index % width) * 4;
    // A fully transparent pixel may still carry colour values, which must not match an area.
    // Pixels with any other alpha are read by their colour alone.
    if (pixel[3] == 0)
        return BLACK;
    // Two characters of prefix, six hex digits and the terminating zero make nine.
    char text[9];
    std::snprintf(text, sizeof text, "0x%02X%02X%02X", pixel[0], pixel[1], pixel[2]);
    return std::string(text);
}

bool InteractiveActivity::CompareHexColors(const std::string& c1, const std::string& c2) {
    return Normalized(c1) == Normalized(c2);
}

// Returns the first structure with this colour, so of two structures sharing one, the later is
// never found. A cue point without a colour map gives -1, just like an unknown colour.
int32_t InteractiveActivity::GetPACStructureIndAtColor(const AnotherPointAndClick& schema, int cuePointInd,
                                                       const std::string& color) {
    if (cuePointInd < 0 || static_cast<size_t>(cuePointInd) >= schema.ColorMaps.size())
        return -1;
    const auto& structures = schema.ColorMaps[static_cast<size_t>(cuePointInd)].Structures;
    for (size_t i = 0; i < structures.size(); ++i) {
        if (CompareHexColors(structures[i].Color, color))
            return static_cast<int32_t>(i);
    }
    return -1;
}

const AnotherPointAndClick::Structure* InteractiveActivity::GetPACStructureAtColor(
    const AnotherPointAndClick& schema, int cuePointInd, const std::string& color) {
    int32_t ind = GetPACStructureIndAtColor(schema, cuePointInd, color);
    if (ind < 0)
        return nullptr;
    // The pointer refers into `schema` and is valid only as long as the schema lives and its lists
    // are unchanged.
    return &schema.ColorMaps[static_cast<size_t>(cuePointInd)].Structures[static_cast<size_t>(ind)];
}

// ---------------------------------------------------------------- the screen

std::shared_ptr<render::Sprite> InteractiveActivity::LoadSprite(const std::string& path) {
    auto* loader = loading::ContentLoader::Instance();
    return loader ? loader->LoadAsset<render::Sprite>(path) : nullptr;
}

bool InteractiveActivity::IsUIOpen() {
    playback::ActivityUI* ui = playback::ActivityUI::Instance();
    // Without an activity screen the UI counts as closed, so it does not block clicks.
    return ui && ui->IsUIOpen();
}

engine::Object* InteractiveActivity::GenerateFullscreenOverlay(const std::string& imgPath,
                                                               engine::Object* parent, bool grayscale) const {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs || !parent)
        return nullptr;
    engine::Object* overlayTemplate =
        grayscale ? prefabs->PaCGrayscaleOverlay.Get() : prefabs->PaCOverlay.Get();
    if (!overlayTemplate) {
        engine::Log::Error(std::string("The activity screen has no ") +
                           (grayscale ? "PaCGrayscaleOverlay" : "PaCOverlay") + " template");
        return nullptr;
    }
    // The size comes from the container's own parent when there is one, so the overlay fills the
    // area around the container and not just the container.
    engine::Vec2 size =
        parent->Parent() ? parent->Parent()->Rect().ResolvedSize() : parent->Rect().ResolvedSize();
    std::shared_ptr<render::Sprite> sprite = LoadSprite(imgPath);
    engine::Object* overlay = parent->GetWorld().Clone(overlayTemplate, parent);
    overlay->SetActive(true);
    overlay->Rect().SetAnchors({0, 0}, {0, 0});
    overlay->Rect().SetPivot({0.5f, 0.5f});
    // Anchored at the bottom-left with a centred pivot, the overlay needs its centre at half the
    // size: for 854 by 480 that is (427, 240), which covers (0, 0) to (854, 480).
    overlay->Rect().SetAnchoredPosition(size * 0.5f);
    overlay->Rect().SetSizeDelta(size);
    if (auto* image = overlay->GetComponent<ui::Image>())
        image->SetSprite(std::move(sprite));
    return overlay;
}

void InteractiveActivity::BuildImageSequence(ImageSequence& into, const std::vector<XMLSchema::Image>& images,
                                             engine::Object* parent) const {
    for (const XMLSchema::Image& image : images) {
        engine::Object* overlay = GenerateFullscreenOverlay(image.path, parent, false);
        SetVisible(overlay, false);
        // Added even when the overlay could not be made, so picture i of the sequence remains
        // image i of the list.
        into.Add(overlay);
    }
}

// Indexes count from 0. One outside the list is logged with the step's name, and the empty path
// returned tells the caller to go without the picture.
std::string InteractiveActivity::ImagePathAt(const std::vector<XMLSchema::Image>& images, int32_t index,
                                             const char* listName, const std::string& what) const {
    if (index >= 0 && static_cast<size_t>(index) < images.size())
        return images[static_cast<size_t>(index)].path;
    engine::Log::Error("Step '" + Name + "': " + what + " names image " + std::to_string(index) + " of " +
                       listName + ", which has " + std::to_string(images.size()) + " entries");
    return {};
}

void InteractiveActivity::SetTextInstructions(const std::string& text) const {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs || !prefabs->TextInstructions)
        return;
    size_t first = text.find_first_not_of(" \t\r\n\v\f");
    size_t last = text.find_last_not_of(" \t\r\n\v\f");
    // Text that is blank throughout clears the label, so instructions from an earlier question do
    // not stay on the screen.
    prefabs->TextInstructions->SetText(first == std::string::npos ? std::string()
                                                                  : text.substr(first, last - first + 1));
}

widgets::TextActivityButton* InteractiveActivity::MakeTextOption(const std::string& text, int ind,
                                                                 bool inSidebar,
                                                                 std::function<void(int)> onClick) const {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs)
        return nullptr;
    engine::Object* buttonTemplate;
    engine::Object* parent;
    if (inSidebar) {
        // Length is counted in UTF-16 units and not in bytes, so an accented letter that takes two
        // bytes in UTF-8 counts once. A text exactly at the limit gets the large button.
        bool small = widgets::UIUtils::Utf16Length(text) < static_cast<size_t>(NUM_CHARS_FOR_LARGE_BTN);
        buttonTemplate = small ? prefabs->TextPaCButton.Get() : prefabs->TextPaCButtonLarge.Get();
        parent = prefabs->SidePanelLayout.Get();
    } else {
        buttonTemplate = prefabs->TextPaCButtonLeft.Get();
        parent = prefabs->TextOptionsFlowLayout.Get();
    }
    if (!buttonTemplate || !parent) {
        engine::Log::Error("The activity screen has no template or container for text options");
        return nullptr;
    }
    engine::Object* clone = parent->GetWorld().Clone(buttonTemplate, parent);
    clone->SetActive(true);
    auto* button = clone->GetComponent<widgets::TextActivityButton>();
    if (!button) {
        engine::Log::Error("The text option template " + buttonTemplate->Name() +
                           " has no TextActivityButton");
        return nullptr;
    }
    // The handler owns the callback and a copy of the index, so it does not depend on this call's
    // arguments. The test inside is needed because calling an empty std::function throws.
    button->Init(text, false, [onClick = std::move(onClick), ind](engine::Vec2) {
        if (onClick)
            onClick(ind);
    });
    ApplySkin(*clone);
    return button;
}

widgets::ImageActivityButton* InteractiveActivity::MakeImageOption(const std::string& imgPath, int ind,
                                                                   bool inSidebar,
                                                                   std::function<void(int)> onClick) const {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs)
        return nullptr;
    // Both placements use the same template; only the container differs, unlike text options,
    // which have a template for each case.
    engine::Object* buttonTemplate = prefabs->ImagePaCButton.Get();
    engine::Object* parent =
        inSidebar ? prefabs->SidePanelLayout.Get() : prefabs->ImageOptionsFlowLayout.Get();
    if (!buttonTemplate || !parent) {
        engine::Log::Error("The activity screen has no template or container for image options");
        return nullptr;
    }
    engine::Object* clone = parent->GetWorld().Clone(buttonTemplate, parent);
    clone->SetActive(true);
    auto* button = clone->GetComponent<widgets::ImageActivityButton>();
    if (!button) {
        engine::Log::Error("The image option template has no ImageActivityButton");
        return nullptr;
    }
    // The callback is wrapped as for text options: the tap position is dropped and the option's
    // index is passed on.
    button->Init(LoadSprite(imgPath), [onClick = std::move(onClick), ind](engine::Vec2) {
        if (onClick)
            onClick(ind);
    });
    return button;
}

}  // namespace cueplay::activities
