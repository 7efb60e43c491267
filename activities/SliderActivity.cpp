/*
 * Lets the user choose one picture of a sequence with a slider and submit it. GenerateSliderUI
 * builds the pictures and, if the record asks for it, a slider widget, either at once or at the
 * cue point. UpdateActivity then follows the widget's value or, without a widget, maps a drag over
 * the record's rectangle to a picture. OnSubmit judges the picture reached, so both kinds of input
 * share one test. _interactable marks that the build has happened, and DestroyUI clears it for the
 * next run.
 */
#include "activities/SliderActivity.h"

#include <algorithm>
#include <cmath>

#include "activities/IActivitySkin.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "playback/shell/UIPrefabs.h"
#include "skin/base/UISkin.h"
#include "widgets/ActivityScreenHooks.h"
#include "widgets/CoordsUtils.h"
#include "widgets/TouchInput.h"

namespace cueplay::activities {

namespace {

// The empty record is static so that Record can return a reference to it that stays valid.
const XMLSchema::SliderSchema& NoSlider() {
    static const XMLSchema::SliderSchema none;
    return none;
}

// A free function on the schema, because the base constructor needs the result before _schema is
// set.
std::optional<std::string> Background(const XMLSchema::ImageSlider& schema) {
    if (!schema.Slider)
        return std::nullopt;
    return schema.Slider->BackgroundImage;
}

engine::Vec2 XmlOf(engine::Vec2 screen) {
    engine::Vec2Int xml = widgets::CoordsUtils::ScreenToXMLCoords(screen);
    return {static_cast<float>(xml.x), static_cast<float>(xml.y)};
}

}  // namespace

// The base is initialised before _schema, so both uses of *schema happen before the pointer is
// moved from.
SliderActivity::SliderActivity(std::string name, std::string feedback,
                               std::shared_ptr<const XMLSchema::ImageSlider> schema)
    : InteractiveActivity(std::move(name), std::move(feedback), ActivityType::Slider, *schema,
                          Background(*schema)),
      _schema(std::move(schema)) {
    if (!_schema->Slider)
        engine::Log::Error("Step '" + Name + "' has no <Slider> record; its slider cannot be moved");
}

// Callers can read fields without testing for a missing slider; they get the defaults of
// SliderSchema instead.
const XMLSchema::SliderSchema& SliderActivity::Record() const {
    return _schema->Slider ? *_schema->Slider : NoSlider();
}

bool SliderActivity::GenerateUIAtStart() const {
    if (Record().generateUI)
        return true;
    return !_schema->Instructions.empty();
}

void SliderActivity::GenerateUI(int cuePointInd) {
    if (cuePointInd > 0) {
        engine::Log::Error(std::string(MULTIPLE_QUESTIONS_ERROR) + " (step '" + Name + "', cue point " +
                           std::to_string(cuePointInd + 1) + ")");
        return;
    }
    // The flag also tells OnCuePoint whether the slider still has to be built. The instructions
    // below are shown in both cases.
    if (Record().generateSliderAtCuePoint) {
        _interactable = false;
    } else {
        _interactable = true;
        GenerateSliderUI();
    }
    if (!_schema->Instructions.empty()) {
        SetTextInstructions(_schema->Instructions);
        if (auto* prefabs = playback::UIPrefabs::Instance()) {
            prefabs->ShowSidePanel();
            prefabs->WaitAndRebuildSidePanelLayout();
        }
    }
}

void SliderActivity::OnCuePoint(int) {
    // The controller reports the cue point in every frame after the video's end; build once.
    if (!Record().generateSliderAtCuePoint || _interactable)
        return;
    // Set before building, so later reports of the cue point return early.
    _interactable = true;
    GenerateSliderUI();
}

// The pictures come first because their count sets the range of the widget.
void SliderActivity::GenerateSliderUI() {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* parent = prefabs ? prefabs->ContentParent.Get() : nullptr;
    const XMLSchema::SliderSchema& record = Record();
    BuildImageSequence(_images, _schema->Images, parent);

    if (record.generateUI && prefabs && parent) {
        if (engine::Object* sliderTemplate = prefabs->SliderPrefab.Get()) {
            engine::Object* clone = parent->GetWorld().Clone(sliderTemplate, parent);
            clone->SetActive(true);
            auto& rect = clone->Rect();
            rect.SetAnchoredPosition(widgets::CoordsUtils::XMLToUICoords({record.startX, record.startY}));
            // Only the length comes from the record; the thickness stays that of the template. A
            // vertical slider is the same widget turned by 90 degrees, so its width is still the
            // length of the track.
            rect.SetSizeDelta({record.width, rect.SizeDelta().y});
            if (record.orientation == "vertical")
                rect.SetRotation(90.0f);
            else if (record.orientation != "horizontal")
                engine::Log::Error("Could not read slider orientation: " + record.orientation);
            _slider = clone->GetComponent<ui::Slider>();
            if (ui::Slider* slider = _slider.Get()) {
                // The value is a picture index: five pictures give 0 to 4. With no pictures the
                // maximum is held at 0 instead of -1.
                slider->SetMaxValue(static_cast<float>(std::max(0, _images.Count() - 1)));
                slider->SetValueWithoutNotify(static_cast<float>(record.startSliderValue));
                slider->SetInteractable(true);
                const skin::UITextures& look = skin::UISkin::Skin();
                if (look.SliderHandleImage && slider->HandleRect())
                    if (auto* handle = slider->HandleRect()->GetComponent<ui::Image>())
                        handle->SetSprite(look.SliderHandleImage);
                if (engine::Object* track = clone->Find("Background"); track && look.SliderBGImage)
                    if (auto* image = track->GetComponent<ui::Image>())
                        image->SetSprite(look.SliderBGImage);
            } else {
                engine::Log::Error("The slider template has no Slider");
            }
            if (auto* skin = widgets::FindHook<IActivitySkin>())
                skin->ApplyTo(*clone);
        } else {
            engine::Log::Error("The activity screen has no SliderPrefab template");
        }
    }
    // The start picture is set here for both kinds of input, as the widget was given its value
    // without a notification.
    SetImage(record.startSliderValue);
    if (prefabs)
        prefabs->ShowSubmitButton([this] { OnSubmit(); });
}

// The edges do not count: with startX 100 and width 200, x must lie strictly between 100 and 300.
bool SliderActivity::IsInTouchArea(engine::Vec2 p) const {
    const XMLSchema::SliderSchema& r = Record();
    return r.startX < p.x && p.x < r.startX + r.width && r.startY < p.y && p.y < r.startY + r.height;
}

// Divides the slider's length into one equal part per picture and returns the part under the
// point, held to 0 to n - 1 so that a drag past either end rests on the end picture.
int SliderActivity::GetImageInd(engine::Vec2 p) const {
    const int n = static_cast<int>(_schema->Images.size());
    if (n <= 0)
        return 0;
    const XMLSchema::SliderSchema& r = Record();
    float v = 0.0f;
    if (r.orientation == "horizontal") {
        // With startX 100, width 200 and five pictures each part is 40 wide, so x = 190 gives 2.25
        // and picture 2.
        v = (p.x - r.startX) / (r.width / static_cast<float>(n));
    } else if (r.orientation == "vertical") {
        // The count runs backwards: with startY 100, height 200 and five pictures, y = 100 gives
        // 4, the last picture, and y = 260 gives 0.
        v = static_cast<float>(n - 1) - (p.y - r.startY) / (r.height / static_cast<float>(n));
    } else {
        engine::Log::Error("Could not read slider orientation: " + r.orientation);
    }
    // A zero width or height divides by zero and gives infinity or NaN, which becomes picture 0.
    if (!std::isfinite(v))
        v = 0.0f;
    // The inner clamp keeps the value within the range of int, since converting a larger float is
    // undefined.
    return std::clamp(static_cast<int>(std::trunc(std::clamp(v, -1e6f, 1e6f))), 0, n - 1);
}

void SliderActivity::UpdateActivity() {
    if (!_interactable)
        return;
    // A widget takes precedence: its value is polled, a fraction is cut off (2.7 means picture 2),
    // and the drag code below is not reached.
    if (ui::Slider* slider = _slider.Get()) {
        int ind = static_cast<int>(slider->Value());
        if (ind != _images.Current())
            SetImage(ind);
        return;
    }
    if (!IsUIOpen() && widgets::TouchInput::PointerDown()) {
        // A drag has to begin inside the rectangle but may leave it afterwards. The picture starts
        // to follow in the next update.
        if (IsInTouchArea(XmlOf(widgets::TouchInput::PointerPosition())))
            _isDragging = true;
        return;
    }
    if (!_isDragging)
        return;
    // The picture is moved before the release is looked at, so the place where the pointer goes up
    // still counts.
    int ind = GetImageInd(XmlOf(widgets::TouchInput::PointerPosition()));
    if (ind != _images.Current())
        SetImage(ind);
    if (!IsUIOpen() && widgets::TouchInput::PointerUp())
        _isDragging = false;
}

// The tolerance is inclusive: a correct value of 3 with a range of 1 accepts 2, 3 and 4.
bool SliderActivity::IsAnswerCorrect(int index) const {
    return std::abs(index - Record().correctEndSliderValue) <= Record().correctAnswerRange;
}

void SliderActivity::OnSubmit() {
    const XMLSchema::SliderSchema& record = Record();
    ui::Slider* slider = _slider.Get();
    if (IsAnswerCorrect(_images.Current())) {
        RegisterCompletion(_schema->GetExplanation(true));
        if (slider)
            slider->SetInteractable(false);
        if (record.hideImageAtEnd)
            _images.HideShown();
        return;
    }
    RegisterAttempt(false, _schema->GetExplanation(false));
    // Read after RegisterAttempt so that the try just made is included. Before the limit the
    // slider stays movable for another submit.
    if (IncorrectAttempts() != MaxAttempts)
        return;
    // The last allowed try: the right picture is shown and the widget rests on it.
    if (record.hideImageAtEnd)
        _images.HideShown();
    else
        SetImage(record.correctEndSliderValue);
    if (slider) {
        slider->SetInteractable(false);
        // UpdateActivity follows the widget whenever its value differs from the current picture,
        // so a widget left on the wrong value would bring the wrong picture back.
        slider->SetValueWithoutNotify(static_cast<float>(record.correctEndSliderValue));
    }
}

// _interactable stays set, so a cue point reported after the end does not build a second slider.
void SliderActivity::StopInteraction() {
    if (auto* prefabs = playback::UIPrefabs::Instance())
        prefabs->DisableSubmitButton();
    // Once the question is over the widget no longer moves the picture.
    if (ui::Slider* slider = _slider.Get())
        slider->SetInteractable(false);
    _isDragging = false;
}

void SliderActivity::DestroyUI() {
    _images.Clear();
    if (ui::Slider* slider = _slider.Get())
        slider->GetWorld().Destroy(slider->GetObject());
    _slider.Reset();
    _interactable = false;
    _isDragging = false;
    if (auto* prefabs = playback::UIPrefabs::Instance()) {
        // The side panel is hidden under the same condition that made GenerateUI show it.
        if (!_schema->Instructions.empty())
            prefabs->HideSidePanel();
        prefabs->HideSubmitButton();
    }
}

}  // namespace cueplay::activities
