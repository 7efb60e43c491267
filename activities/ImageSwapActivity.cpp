/*
 * Runs the swap puzzle on lists that share the button index: _buttons, _imageInds and _tipInds. A
 * swap exchanges the pictures, their numbers and their tips, while the buttons stay where they
 * are. GenerateUI fills the lists and shuffles them, then OnClick drives selection, swapping, the
 * IsCorrect check, locking and the inherited attempt counting. IsCorrect compares a picture's
 * number with the place PlaceOf finds under its button. DestroyUI removes the buttons and empties
 * the index lists.
 */
#include "activities/ImageSwapActivity.h"

#include <algorithm>

#include "content/loading/ContentLoader.h"
#include "platform/engine/Log.h"
#include "platform/storage/Random.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/CoordsUtils.h"
#include "widgets/ImageSwapUIController.h"

namespace cueplay::activities {

namespace {

constexpr engine::Color LOCKED_COLOR{1, 1, 1, 0.5f};
constexpr engine::Color ANSWER_COLOR{0, 1, 0, 1};

}  // namespace

ImageSwapActivity::ImageSwapActivity(std::string name, std::string feedback,
                                     std::shared_ptr<const Schema> schema)
    : InteractiveActivity(std::move(name), std::move(feedback), ActivityType::ImageSwap, *schema,
                          FirstImagePath(*schema)),
      _schema(std::move(schema)) {
    // This only records which map to use. The decoding is left to PrepareColormaps or to the first
    // colour lookup, so constructing the activity does not wait for it.
    if (_schema->UsesColorMap() && _schema->InteractiveMap)
        SelectColormap(_schema->InteractiveMap->Map);
}

std::optional<std::string> ImageSwapActivity::FirstImagePath(const Schema& schema) {
    return schema.Images.empty() ? std::string() : schema.Images.front().path;
}

// An index outside HitImages is logged by ImagePathAt and gives a null sprite. GenerateUI still
// creates the button then, so the later buttons keep their indexes.
std::shared_ptr<render::Sprite> ImageSwapActivity::HitImage(int32_t index) const {
    std::string path = ImagePathAt(_schema->HitImages, index, "<HitImages>", "a picture");
    return path.empty() ? nullptr : LoadSprite(path);
}

// Null covers both an index outside the list and an entry whose button could not be made or is
// gone, so callers test the result before using it.
widgets::ImageActivityButton* ImageSwapActivity::Button(int b) const {
    return b >= 0 && static_cast<size_t>(b) < _buttons.size() ? _buttons[static_cast<size_t>(b)].Get()
                                                              : nullptr;
}

widgets::ImageActivityButton* ImageSwapActivity::MakeButton() {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* parent = prefabs ? prefabs->ContentParent.Get() : nullptr;
    engine::Object* item = prefabs ? prefabs->DaDImageItem.Get() : nullptr;
    if (!parent || !item) {
        engine::Log::Error("The activity screen has no ContentParent or DaDImageItem for image swap");
        return nullptr;
    }
    engine::Object* clone = parent->GetWorld().Clone(item, parent);
    clone->SetActive(true);
    auto* button = clone->GetComponent<widgets::ImageActivityButton>();
    if (!button) {
        engine::Log::Error("The DaDImageItem template has no ImageActivityButton");
        // The clone is already in the scene under ContentParent, and with null returned nobody
        // would hold it to remove it later.
        parent->GetWorld().Destroy(clone);
        return nullptr;
    }
    return button;
}

// Only the first cue point is supported; a later one is refused before any state changes.
// Otherwise the selection, the locks and the index lists are reset first, because the loops below
// append to the index lists and expect them to start empty.
void ImageSwapActivity::GenerateUI(int cuePointInd) {
    if (cuePointInd > 0) {
        engine::Log::Error(MULTIPLE_CUE_POINTS_ERROR);
        return;
    }
    _interactable = true;
    _selectedInd = -1;
    _fixedInds.clear();
    _imageInds.clear();
    _tipInds.clear();
    HideFailureMarkers();
    widgets::ActivityButton::Reset();

    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    ui::Image* highlight = prefabs ? prefabs->ISHighlight.Get() : nullptr;
    // Tips are pictures of the whole band, laid at the lesson's scale where the picture's overlays go
    // (the content area alone would squeeze them).
    engine::Object* tipParent = prefabs ? prefabs->OverlayContentParent.Get() : nullptr;
    // Makes the tap handler of button i. The index is copied into the handler and the tap position
    // is ignored. The handler also holds a plain pointer to this activity, so the buttons must not
    // outlive it.
    auto onClick = [this](int i) { return [this, i](engine::Vec2) { OnClick(i); }; };

    if (_schema->UsesColorMap()) {
        for (size_t i = 0; i < _schema->HitAreas.size(); ++i) {
            const Schema::HitArea& area = _schema->HitAreas[i];
            // The numbers are recorded whether or not the button can be made, so entry i of each
            // list still describes hit area i.
            _imageInds.push_back(area.Image);
            _tipInds.push_back(area.HiddenImage);
            widgets::ImageActivityButton* button = MakeButton();
            if (button)
                button->Init(HitImage(area.Image), {area.XCoord, area.YCoord}, false,
                             onClick(static_cast<int>(i)), highlight != nullptr, nullptr, true, true);
            _buttons.emplace_back(button);
            std::string tip = ImagePathAt(_schema->HitImages, area.HiddenImage, "<HitImages>", "a tip");
            engine::Object* info = tip.empty() ? nullptr : GenerateFullscreenOverlay(tip, tipParent, false);
            if (info)
                info->SetActive(false);
            // A null entry is added when there is no tip, which keeps _infos[k] the overlay of
            // HitAreas[k], as ToggleTip expects.
            _infos.emplace_back(info);
        }
    } else {
        auto* widget = prefabs ? prefabs->ISUIController.Get() : nullptr;
        int n = static_cast<int>(_schema->GeneratedSteps.size());
        std::vector<engine::Vec2> slots;
        if (widget)
            slots = widget->InitUI(n);
        else
            engine::Log::Error("The activity screen has no image-swap widget");
        for (int i = 0; i < n; ++i) {
            const Schema::GeneratedStep& step = _schema->GeneratedSteps[static_cast<size_t>(i)];
            _imageInds.push_back(step.Image);
            // Here the entry is the step's own index, whereas the colour-map layout stores an
            // image number.
            _tipInds.push_back(i);
            widgets::ImageActivityButton* button = MakeButton();
            if (button) {
                // A step without a slot, because the widget is missing or returned too few, gets a
                // default position instead of reading past the list.
                engine::Vec2 at =
                    static_cast<size_t>(i) < slots.size() ? slots[static_cast<size_t>(i)] : engine::Vec2{};
                button->Init(HitImage(step.Image), at, false, onClick(i), false,
                             highlight ? highlight->Sprite() : nullptr, false, false);
                // The highlight takes the shell's highlight picture with its look, and shows on selection.
                if (highlight)
                    button->SetHighlightTint(highlight->GetColor());
                button->HideHighlight();
            }
            _buttons.emplace_back(button);
        }
    }
    // Comes last because the swaps exchange sprites and entries of both index lists, which must be
    // complete for all buttons.
    Shuffle();
}

// Three buttons holding 1, 2, 3 with draws of 0 and 0 first swap buttons 2 and 0, giving 3, 2, 1,
// and then buttons 1 and 0, giving 2, 3, 1. A single button is left as it is, since the loop does
// not run.
void ImageSwapActivity::Shuffle() {
    UnlockAll();
    // Sattolo's shuffle: j never equals i, so the pictures end in one cycle and, for two or more,
    // none stays on the button it started on.
    for (int i = static_cast<int>(_buttons.size()) - 1; i >= 1; --i)
        SwapImages(i, storage::Random::Range(0, i));
}

// Both indexes must be valid for the index lists, which are accessed without a check. The sprites
// change hands only when both buttons have an image, but the numbers are swapped in either case,
// so the correctness check does not depend on what could be drawn.
void ImageSwapActivity::SwapImages(int a, int b) {
    widgets::ImageActivityButton* ba = Button(a);
    widgets::ImageActivityButton* bb = Button(b);
    if (ba && bb && ba->Image() && bb->Image()) {
        std::shared_ptr<render::Sprite> picture = ba->Image()->Sprite();
        ba->Image()->SetSprite(bb->Image()->Sprite());
        bb->Image()->SetSprite(std::move(picture));
    }
    std::swap(_imageInds[static_cast<size_t>(a)], _imageInds[static_cast<size_t>(b)]);
    std::swap(_tipInds[static_cast<size_t>(a)], _tipInds[static_cast<size_t>(b)]);
}

bool ImageSwapActivity::IsCorrect(int b) const {
    if (b < 0 || static_cast<size_t>(b) >= _imageInds.size())
        return false;
    int32_t place = PlaceOf(b);
    // Places count from 0 and pictures from 1, so place 2 wants picture 3. The test for a negative
    // place matters: without it, a picture numbered 0 over no area would count as right, as -1 + 1
    // is 0.
    return place >= 0 && _imageInds[static_cast<size_t>(b)] == place + 1;
}

int32_t ImageSwapActivity::PlaceOf(int b) const {
    if (b < 0 || static_cast<size_t>(b) >= _imageInds.size())
        return -1;
    if (!_schema->UsesColorMap())
        return b;
    widgets::ImageActivityButton* button = Button(b);
    if (!button || !_schema->InteractiveMap)
        return -1;
    engine::Vec2 centre = button->GetObject()->Rect().AnchoredPosition();
    // 520, not 480: the lessons' colour maps are painted for a lookup 40 units below the
    // button's centre.
    std::optional<std::string> color =
        GetColorAtXMLPos({centre.x, static_cast<float>(widgets::CoordsUtils::GAME_HEIGHT) - centre.y});
    // A centre outside the map reads as black and not as no colour, so it can match only an area
    // that is itself black. The first area with the colour wins.
    if (color) {
        for (const Schema::Area& area : _schema->InteractiveMap->Areas) {
            if (CompareHexColors(area.Color, *color))
                return area.CorrectHit;
        }
    }
    return -1;
}

bool ImageSwapActivity::IsLocked(int b) const {
    return std::find(_fixedInds.begin(), _fixedInds.end(), b) != _fixedInds.end();
}

// Must be called only for a button that is not yet locked. OnClick compares the length of
// _fixedInds with the number of buttons, so a duplicate entry would complete the question too
// early.
void ImageSwapActivity::LockButton(int b) {
    _fixedInds.push_back(b);
    if (widgets::ImageActivityButton* button = Button(b)) {
        // Disabled too, so hovering a locked picture cannot paint it opaque again.
        button->Disable();
        if (button->Image())
            button->Image()->SetColor(LOCKED_COLOR);
    }
}

void ImageSwapActivity::UnlockAll() {
    for (int32_t b : _fixedInds) {
        if (widgets::ImageActivityButton* button = Button(b)) {
            button->Enable();
            if (button->Image())
                button->Image()->SetColor(engine::Color::White());
        }
    }
    _fixedInds.clear();
}

void ImageSwapActivity::ToggleTip(int b, bool selected) {
    if (_schema->UsesColorMap()) {
        // The tip of the picture on the button is the overlay built from its hidden image; with
        // the hidden images numbered after the pictures (n + 1 + k for hit area k) that is
        // overlay k, and any other numbering still finds the overlay made from that image.
        int32_t tip = _tipInds[static_cast<size_t>(b)];
        for (size_t k = 0; k < _schema->HitAreas.size() && k < _infos.size(); ++k) {
            // The first match is taken for showing and hiding alike, so hit areas that share a
            // hidden image toggle the same overlay.
            if (_schema->HitAreas[k].HiddenImage == tip) {
                SetVisible(_infos[k].Get(), selected);
                break;
            }
        }
        return;
    }
    auto* prefabs = playback::UIPrefabs::Instance();
    widgets::ImageSwapUIController* widget = prefabs ? prefabs->ISUIController.Get() : nullptr;
    if (!widget)
        return;
    // The description is looked up by button index, so it belongs to the place and not to the
    // picture standing there.
    widget->SetTip(selected ? _schema->GeneratedSteps[static_cast<size_t>(b)].Description : std::string());
}

// Markers count from 0. A failure beyond the last marker on the screen shows nothing more.
void ImageSwapActivity::ShowFailureMarker(int k) const {
    auto* prefabs = playback::UIPrefabs::Instance();
    if (prefabs && k >= 0 && static_cast<size_t>(k) < prefabs->ISExs.size())
        SetVisible(prefabs->ISExs[static_cast<size_t>(k)].Get(), true);
}

void ImageSwapActivity::HideFailureMarkers() const {
    if (auto* prefabs = playback::UIPrefabs::Instance()) {
        for (const auto& marker : prefabs->ISExs)
            SetVisible(marker.Get(), false);
    }
}

void ImageSwapActivity::OnClick(int ind) {
    // Locked buttons are refused for both taps, so a placed picture can be neither selected nor
    // swapped away.
    if (!_interactable || IsUIOpen() || IsLocked(ind) || !Button(ind))
        return;
    if (_selectedInd < 0) {
        _selectedInd = ind;
        Button(ind)->ShowHighlight();
        ToggleTip(ind, true);
    } else if (_selectedInd == ind) {
        Button(ind)->HideHighlight();
        ToggleTip(ind, false);
        _selectedInd = -1;
        // Confirming a picture in the wrong place costs no attempt; it just clears the selection.
        if (IsCorrect(ind)) {
            LockButton(ind);
            RegisterAttempt(true, std::nullopt);
        }
    } else {
        int s = _selectedInd;
        SwapImages(s, ind);
        if (widgets::ImageActivityButton* selected = Button(s))
            selected->HideHighlight();
        // The selected picture, and its tip, now stand on `ind`.
        ToggleTip(ind, false);
        // One swap can put both pictures right, so both buttons are checked and locked, yet the
        // swap counts as one correct attempt. With pictures 2 and 1 on buttons 0 and 1 of the
        // generated-steps layout, a single swap locks both.
        bool indRight = IsCorrect(ind);
        if (indRight)
            LockButton(ind);
        if (IsCorrect(s)) {
            LockButton(s);
            RegisterAttempt(true, std::nullopt);
        } else if (indRight) {
            RegisterAttempt(true, std::nullopt);
        } else {
            // The marker is chosen before the attempt is counted, so the first failure lights
            // marker 0. The limit is tested after counting: with three attempts allowed, the third
            // failure lights marker 2 and reveals the answer.
            ShowFailureMarker(IncorrectAttempts());
            RegisterAttempt(false, std::nullopt);
            if (IncorrectAttempts() >= MaxAttempts)
                ShowAnswer();
        }
        _selectedInd = -1;
    }
    // The check for an empty list is needed because zero locks would equal zero buttons.
    if (!_buttons.empty() && _fixedInds.size() == _buttons.size())
        RegisterCompletion(std::nullopt);
}

void ImageSwapActivity::ShowAnswer() {
    for (auto& handle : _buttons) {
        if (widgets::ImageActivityButton* button = handle.Get()) {
            button->SetHighlightTint(ANSWER_COLOR);
            button->ShowHighlight();
        }
    }
    int n = static_cast<int>(_imageInds.size());
    for (int i = 0; i < n; ++i) {
        // A cycle sort: each swap puts one more picture on its own button. Pictures numbered
        // other than 1..n, each once, cannot all be placed; sorting stops at the first of them.
        while (_imageInds[static_cast<size_t>(i)] != i + 1) {
            int j = _imageInds[static_cast<size_t>(i)] - 1;
            // Stops when the target already holds its own number. With 2, 2 the swap would
            // exchange equal numbers and the loop would never end.
            if (j < 0 || j >= n || _imageInds[static_cast<size_t>(j)] == j + 1)
                break;
            // From 2, 3, 1 at i = 0, the swap with button 1 gives 3, 2, 1 and the swap with button
            // 2 gives 1, 2, 3.
            SwapImages(i, j);
        }
    }
}

void ImageSwapActivity::StopInteraction() {
    // OnClick tests this flag first, so taps are ignored while the pictures and locks stay visible
    // until DestroyUI.
    _interactable = false;
}

void ImageSwapActivity::DestroyUI() {
    DestroyList(_buttons);
    HideFailureMarkers();
    // Tip overlays are built only in the colour-map layout. The other layout uses the screen's
    // shared widget, which is told to clear its own parts and is not destroyed.
    if (_schema->UsesColorMap()) {
        DestroyList(_infos);
    } else if (auto* prefabs = playback::UIPrefabs::Instance()) {
        if (auto* widget = prefabs->ISUIController.Get())
            widget->DestroyUI();
    }
    _selectedInd = -1;
    _fixedInds.clear();
    _imageInds.clear();
    _tipInds.clear();
    _interactable = false;
}

}  // namespace cueplay::activities
