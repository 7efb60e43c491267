/*
 * Runs a question with several right answers, which is completed when the submitted names match
 * the schema's correct ones. Answers are either option buttons, toggled through OnClick, or
 * regions of the first colour map, toggled through PickAt by pointer release or keyboard stop.
 * Both ways keep their result in _selectedAnswers, which OnSubmit judges. GenerateUI builds the
 * choices at once or, when the schema waits for the cue point, leaves them to OnCuePoint. Buttons
 * and overlays are matched to options and structures by index alone. StopInteraction reveals the
 * answers and DestroyUI removes what was built.
 */
#include "activities/MultiChoicePaC.h"

#include <algorithm>

#include "content/schema/XMLUtils.h"
#include "platform/engine/Log.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/ImageActivityButton.h"
#include "widgets/TextActivityButton.h"
#include "widgets/TouchInput.h"

namespace cueplay::activities {

using XMLSchema::XMLUtils;

// _generateChoices is read from _schema because the parameter has been moved from by then. Members
// initialise in declaration order, so _schema must stay declared before the flag.
MultiChoicePaC::MultiChoicePaC(std::string name, std::string feedback, std::shared_ptr<const Schema> schema)
    : InteractiveActivity(std::move(name), std::move(feedback), ActivityType::MultiChoicePointAndClick,
                          *schema, std::nullopt),
      _schema(std::move(schema)),
      _generateChoices(!_schema->ChoicesList.empty()) {
    // A step with options never selects a map, even if its schema names one; the pointer code
    // returns early for such steps.
    if (_generateChoices || _schema->ColorMaps.empty())
        return;
    SelectColormap(_schema->ColorMaps.front().Map);
}

bool MultiChoicePaC::GenerateUIAtStart() const {
    return !FullscreenVideo || _schema->generateUIAtStart || _schema->InstructionList.has_value();
}

bool MultiChoicePaC::IsSelected(const std::string& name) const {
    return std::find(_selectedAnswers.begin(), _selectedAnswers.end(), name) != _selectedAnswers.end();
}

void MultiChoicePaC::GenerateUI(int cuePointInd) {
    if (cuePointInd > 0) {
        engine::Log::Error(std::string(MULTIPLE_QUESTIONS_ERROR) + " (step '" + Name + "', cue point " +
                           std::to_string(cuePointInd + 1) + ")");
        return;
    }
    _selectedAnswers.clear();
    // When the step waits, the panel and the submit button below still appear now, while the
    // options or regions come with OnCuePoint. Until then _interactable is false, which keeps
    // region input off.
    if (!_schema->waitForCuePoint) {
        GenerateInteractiveUI();
        _interactable = true;
    } else {
        _interactable = false;
    }
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs)
        return;
    // The flag is tested first because front() on an empty ChoicesList would be undefined; the
    // later uses of front() rely on the same order.
    const bool sidebarOptions = _generateChoices && _schema->ChoicesList.front().optionsInSidebar;
    if (_schema->InstructionList && !_schema->InstructionList->Instructions.empty())
        SetTextInstructions(_schema->InstructionList->Instructions.front());
    // Options in the side panel need the panel even when the step gives no instructions.
    if (_schema->InstructionList || sidebarOptions)
        prefabs->ShowSidePanel();
    prefabs->ShowSubmitButton([this] { OnSubmit(); });
    prefabs->RebuildSidePanelLayout();
    if (_generateChoices && _schema->ChoicesList.front().UsesTextButtons()) {
        std::vector<widgets::TextActivityButton*> texts;
        // The handles are of the base button type, so the cast picks out the text buttons and
        // drops empty entries; the sizing then gets them all as one group.
        for (auto& button : _buttons)
            if (auto* text = dynamic_cast<widgets::TextActivityButton*>(button.Get()))
                texts.push_back(text);
        widgets::TextActivityButton::AutoSizeText(texts);
    }
    prefabs->WaitAndRebuildSidePanelLayout();
}

void MultiChoicePaC::OnCuePoint(int) {
    // An interactable question already has its choices, so a cue point reached again, or one after
    // GenerateUI built them, must not add a second set.
    if (_interactable)
        return;
    GenerateInteractiveUI();
    _interactable = true;
}

// Returns null for a blank path. Callers store that null as well, so the overlay lists keep one
// entry per structure.
engine::Object* MultiChoicePaC::HiddenOverlay(const std::string& path, engine::Object* parent) const {
    if (XMLUtils::IsBlank(path))
        return nullptr;
    engine::Object* overlay = GenerateFullscreenOverlay(path, parent, false);
    SetVisible(overlay, false);
    return overlay;
}

void MultiChoicePaC::GenerateInteractiveUI() {
    const Schema& schema = *_schema;
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* parent = prefabs ? prefabs->ContentParent.Get() : nullptr;
    if (!schema.Images.empty() && !XMLUtils::IsBlank(schema.Images.front().path))
        _choicesOverlay = GenerateFullscreenOverlay(schema.Images.front().path, parent, false);

    if (_generateChoices) {
        const Schema::Choices& question = schema.ChoicesList.front();
        const int numOptions = static_cast<int>(question.Options.size());
        auto onClick = [this](int i) { OnClick(i); };
        for (int i = 0; i < numOptions; ++i) {
            const Schema::Choice& option = question.Options[static_cast<size_t>(i)];
            widgets::ActivityButton* button = nullptr;
            if (question.UsesImageButtons()) {
                std::string path =
                    ImagePathAt(schema.Images, option.ImageContent, "<Images>", "option " + option.name);
                button = MakeImageOption(path, i, question.optionsInSidebar, onClick);
            } else {
                widgets::TextActivityButton* text =
                    MakeTextOption(option.TextContent, i, question.optionsInSidebar, onClick);
                if (text && !question.optionsInSidebar)
                    text->Resize(numOptions);
                button = text;
            }
            // A null button is appended too: OnClick and StopInteraction use the same index for
            // _buttons and Options, so a skipped entry would shift every later option onto the
            // wrong button.
            _buttons.emplace_back(button);
        }
        if (prefabs && !question.optionsInSidebar)
            prefabs->RebuildContentPanelLayout();
        return;
    }

    if (schema.ColorMaps.empty()) {
        engine::Log::Error("Step '" + Name + "' has neither <Choices> nor a colour map: nothing to select");
        return;
    }
    // Each structure adds exactly one entry, possibly null, to each of the three overlay lists.
    // The structure index found from a colour can then address them directly: if structure 2 has
    // no select picture, _buttonOverlays[2] is empty and structure 3 still finds its own.
    for (const Schema::Structure& structure : schema.ColorMaps.front().Structures) {
        const std::string what = "region " + structure.name;
        _buttonOverlays.emplace_back(HiddenOverlay(structure.imgOnSelect, parent));
        // Image 0 is the picture every region lies on; an answer overlay of it would show nothing new.
        engine::Object* answer = nullptr;
        if (structure.HiddenImage != 0)
            answer =
                HiddenOverlay(ImagePathAt(schema.Images, structure.HiddenImage, "<Images>", what), parent);
        _answerOverlays.emplace_back(answer);
        engine::Object* hover = nullptr;
        // HiddenImage serves as the index here too, but into HitImages, where entry 0 is a usable
        // picture.
        if (schema.useHoverImages)
            hover = HiddenOverlay(ImagePathAt(schema.HitImages, structure.HiddenImage, "<HitImages>", what),
                                  parent);
        // The handle refers to the image component, not the object, so code that shows or hides a
        // hover overlay goes through GetObject().
        _hoverOverlays.emplace_back(hover ? hover->GetComponent<ui::Image>() : nullptr);
    }
    const ColorMapRegions* regions = Regions();
    if (!regions || !prefabs)
        return;
    std::vector<RegionStops::Stop> stops;
    // Stops are listed in structure order because the focus callback passes its index straight to
    // ShowHover, which takes it as an overlay index.
    for (const Schema::Structure& structure : schema.ColorMaps.front().Structures)
        stops.push_back({structure.name, structure.Color});
    _stops.Build(
        *regions, VisibleBandXML(), stops, prefabs->OverlayContentParent.Get(),
        [this](engine::Vec2 at) { PickAt(at); },
        [this](int index, bool focused) {
            // Losing focus hides the overlay only if it is still the one shown. If focus goes from
            // region 1 to 3 and the gain is reported first, ShowHover(3) has already hidden 1, and
            // the late loss of 1 must not hide 3.
            if (focused)
                ShowHover(index);
            else if (_lastHoveredInd == index)
                ShowHover(-1);
        },
        [this] { return _interactable && !IsUIOpen(); }, [](engine::Vec2 at) { return ShowsPicture(at); });
}

void MultiChoicePaC::OnClick(int i) {
    if (!_generateChoices || i < 0)
        return;
    const auto& options = _schema->ChoicesList.front().Options;
    if (static_cast<size_t>(i) >= options.size() || static_cast<size_t>(i) >= _buttons.size())
        return;
    const std::string& name = options[static_cast<size_t>(i)].name;
    widgets::ActivityButton* button = _buttons[static_cast<size_t>(i)].Get();
    // Selection is tracked by option name, not by index, since CorrectAnswers also lists names.
    if (IsSelected(name)) {
        std::erase(_selectedAnswers, name);
        if (button)
            button->HideHighlight();
    } else {
        _selectedAnswers.push_back(name);
        if (button)
            button->ShowHighlight();
    }
}

// Expects k to be a valid structure index of the first map; PickAt filters out -1 before calling.
// A region without a select picture still toggles its answer, because SetVisible ignores null.
void MultiChoicePaC::ToggleRegion(int32_t k) {
    const auto& structures = _schema->ColorMaps.front().Structures;
    const std::string& name = structures[static_cast<size_t>(k)].name;
    engine::Object* overlay = static_cast<size_t>(k) < _buttonOverlays.size()
                                  ? _buttonOverlays[static_cast<size_t>(k)].Get()
                                  : nullptr;
    if (IsSelected(name)) {
        std::erase(_selectedAnswers, name);
        SetVisible(overlay, false);
    } else {
        _selectedAnswers.push_back(name);
        SetVisible(overlay, true);
    }
}

// Keeps at most one hover overlay visible, with -1 standing for none. The index is recorded even
// when that region has no overlay, so repeated calls for the same region return at once.
void MultiChoicePaC::ShowHover(int32_t k) {
    if (k == _lastHoveredInd)
        return;
    auto at = [this](int32_t i) -> engine::Object* {
        if (i < 0 || static_cast<size_t>(i) >= _hoverOverlays.size() ||
            !_hoverOverlays[static_cast<size_t>(i)])
            return nullptr;
        return _hoverOverlays[static_cast<size_t>(i)]->GetObject();
    };
    SetVisible(at(_lastHoveredInd), false);
    SetVisible(at(k), true);
    _lastHoveredInd = k;
}

void MultiChoicePaC::UpdateActivity() {
    if (_generateChoices || IsUIOpen() || !_interactable || !HasColormap())
        return;
    const bool released = widgets::TouchInput::PointerUp();
    // A release counts as the pick, and the hover overlay is taken away for that frame; hovering
    // is worked out again on the next update.
    if (released) {
        ShowHover(-1);
        PickAt(widgets::TouchInput::PointerPosition());
        return;
    }
    // A region with the keyboard focus keeps its hover overlay as the focus mark.
    if (!_schema->useHoverImages || _stops.FocusedIndex() >= 0)
        return;
    // No colour is judged where the picture is covered, and a colour may belong to no structure;
    // both give -1 and so clear the hover.
    std::optional<std::string> color = ColorJudgedAt(widgets::TouchInput::PointerPosition());
    ShowHover(color ? GetPACStructureIndAtColor(*_schema, 0, *color) : -1);
}

void MultiChoicePaC::PickAt(engine::Vec2 screenPos) {
    // These conditions repeat those of UpdateActivity because the keyboard stops call this method
    // directly.
    if (_generateChoices || IsUIOpen() || !_interactable || !HasColormap())
        return;
    std::optional<std::string> color = ColorJudgedAt(screenPos);
    int32_t k = color ? GetPACStructureIndAtColor(*_schema, 0, *color) : -1;
    if (k >= 0)
        ToggleRegion(k);
}

// Compares the names regardless of order. Toggling keeps the selected names distinct, so equal
// sizes plus membership suffice: for correct answers {A, B}, the selection {B, A} passes, {A}
// fails on size and {A, C} fails on C.
bool MultiChoicePaC::SelectionIsCorrect() const {
    const auto& correct = _schema->CorrectAnswers;
    if (_selectedAnswers.size() != correct.size())
        return false;
    return std::all_of(_selectedAnswers.begin(), _selectedAnswers.end(), [&](const std::string& name) {
        return std::find(correct.begin(), correct.end(), name) != correct.end();
    });
}

// The names and their visible marks have to be cleared together; otherwise a region could look
// selected while its next click selected it again.
void MultiChoicePaC::ClearSelection() {
    _selectedAnswers.clear();
    for (auto& overlay : _buttonOverlays)
        SetVisible(overlay.Get(), false);
    for (auto& button : _buttons)
        if (button)
            button->HideHighlight();
}

void MultiChoicePaC::OnSubmit() {
    if (SelectionIsCorrect()) {
        RegisterCompletion(_schema->GetExplanation(true));
        return;
    }
    // A wrong submission counts as one attempt however many names were wrong, and the learner
    // starts again from an empty selection. A right one keeps its marks until StopInteraction.
    RegisterAttempt(false, _schema->GetExplanation(false));
    ClearSelection();
}

void MultiChoicePaC::StopInteraction() {
    _interactable = false;
    _stops.Destroy();
    if (auto* prefabs = playback::UIPrefabs::Instance())
        prefabs->DisableSubmitButton();
    if (_generateChoices) {
        const auto& options = _schema->ChoicesList.front().Options;
        const auto& correct = _schema->CorrectAnswers;
        for (size_t i = 0; i < _buttons.size(); ++i) {
            widgets::ActivityButton* button = _buttons[i].Get();
            if (!button)
                continue;
            // Every option is marked right or wrong, whether or not the learner chose it.
            bool right = i < options.size() &&
                         std::find(correct.begin(), correct.end(), options[i].name) != correct.end();
            // Disabling runs the pointer-exit look, which repaints the background; the answer goes on after.
            button->Disable();
            button->ShowAnswer(right);
        }
    }
    for (auto& overlay : _buttonOverlays)
        SetVisible(overlay.Get(), false);
    // Reveals the answer overlay of each structure that has one, regardless of what was selected;
    // structures with HiddenImage 0 have none.
    for (auto& overlay : _answerOverlays)
        SetVisible(overlay.Get(), true);
    ShowHover(-1);
    for (auto& hover : _hoverOverlays)
        if (hover)
            SetVisible(hover->GetObject(), false);
}

void MultiChoicePaC::DestroyUI() {
    // The stops go first because their callbacks reach the overlays through ShowHover and PickAt.
    _stops.Destroy();
    DestroyList(_buttonOverlays);
    DestroyList(_answerOverlays);
    DestroyList(_hoverOverlays);
    DestroyList(_buttons);
    // This overlay is held outside the lists, so it is destroyed by hand; the null test lets the
    // method run before any UI was built, or twice.
    if (engine::Object* overlay = _choicesOverlay.Get())
        overlay->GetWorld().Destroy(overlay);
    _choicesOverlay.Reset();
    _interactable = false;
    // ShowHover skips an unchanged index, so a leftover 2 would keep region 2 of the next
    // question's UI from showing its hover overlay at first.
    _lastHoveredInd = -1;
    if (auto* prefabs = playback::UIPrefabs::Instance()) {
        prefabs->HideSidePanel();
        prefabs->HideSubmitButton();
    }
}

}  // namespace cueplay::activities
