/*
 * Chooses one picture number of a sequence and brings the activity to it, by slider or by hold.
 * Each constructor sets just one of _slider and _hold, and the shared methods branch on which it
 * is. PrepareRight checks the step's records and stores the right number, plus the place to press
 * for a hold; PrepareWrong runs it first and then stores a number outside the right range.
 * GiveRight and GiveWrong hand the stored number to Give, so the matching prepare call must have
 * succeeded before them.
 */
#include "app/ValueAnswerer.h"

#include <algorithm>
#include <cmath>

#include "activities/PaHActivity.h"
#include "activities/SliderActivity.h"
#include "app/RegionPoints.h"
#include "app/ScreenObjects.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::app {

namespace {

// Points looked at along a slider to find where each picture lies.
constexpr int SLIDER_SAMPLES = 600;
// Game seconds a hold may run past the moment its picture should show before it counts as stuck.
constexpr double HOLD_SLACK = 2.0;

}  // namespace

// The activity is kept twice: as the common base, which the search for a place to press takes, and
// as a typed pointer that also tells which kind of step this is.
ValueAnswerer::ValueAnswerer(const Context& context, activities::SliderActivity& activity)
    : Answerer(context), _activity(activity), _slider(&activity) {}

ValueAnswerer::ValueAnswerer(const Context& context, activities::PaHActivity& activity)
    : Answerer(context), _activity(activity), _hold(&activity) {}

bool ValueAnswerer::Ready(int) const {
    return _slider ? _slider->IsInteractable() : true;
}

int ValueAnswerer::Pictures() const {
    return static_cast<int>(_slider ? _slider->GetSchema().Images.size() : _hold->GetSchema().Images.size());
}

// The slider record may be absent, and this line is needed to report other problems too, so the
// step's own line stands in for it.
int ValueAnswerer::Line() const {
    if (_slider)
        return _slider->GetSchema().Slider ? _slider->GetSchema().Slider->SourceLine
                                           : _slider->GetSchema().SourceLine;
    return _hold->GetSchema().ColorMap.SourceLine;
}

// The sign of the range is ignored, and both ends are cut to the sequence. Centre 5 with range -2
// among 7 pictures gives 3 to 6; centre 9 with range 1 among 6 gives 8 to 5, which is empty. With
// no record both values stay 0, so the range would be picture 0 alone.
std::pair<int, int> ValueAnswerer::RightRange() const {
    int centre = 0;
    int range = 0;
    if (_slider && _slider->GetSchema().Slider) {
        centre = _slider->GetSchema().Slider->correctEndSliderValue;
        range = _slider->GetSchema().Slider->correctAnswerRange;
    } else if (_hold && _hold->GetSchema().PointAndHold) {
        centre = _hold->GetSchema().PointAndHold->correctIndex;
        range = _hold->GetSchema().PointAndHold->correctRange;
    }
    return {std::max(0, centre - std::abs(range)), std::min(Pictures() - 1, centre + std::abs(range))};
}

// Searches by asking the slider or strip what it would show at many points, rather than working
// back from its layout. The strip half reads the Slider record without a test, so PrepareRight
// must have found one first.
std::optional<engine::Vec2> ValueAnswerer::SliderPoint(int value, std::string& why) const {
    if (ui::Slider* widget = _slider->SliderWidget()) {
        // Along the slider from one corner to the other: the middle of where it reads `value`.
        auto corners = ui::Canvas::ScreenCorners(*widget->GetObject());
        int first = -1;
        int last = -1;
        for (int k = 0; k <= SLIDER_SAMPLES; ++k) {
            engine::Vec2 p =
                corners[0] + (corners[2] - corners[0]) * (static_cast<float>(k) / SLIDER_SAMPLES);
            // The reading is cut to a whole number, so anything from 3 up to just below 4 counts
            // as 3. That makes a stretch of samples per value, of which the first and last are
            // kept.
            if (static_cast<int>(widget->ValueAtScreenPoint(p)) == value) {
                first = first < 0 ? k : first;
                last = k;
            }
        }
        if (first < 0) {
            why = "the slider never reads " + std::to_string(value);
            return std::nullopt;
        }
        // Aims at the middle of the stretch, away from the neighbouring values. If samples 120 to
        // 239 read the value, t is 179.5 / 600, about 0.3 of the way from corner to corner.
        float t = static_cast<float>(first + last) * 0.5f / SLIDER_SAMPLES;
        return corners[0] + (corners[2] - corners[0]) * t;
    }
    // The invisible strip: the middle of the stretch that shows the picture, on the strip's axis.
    const auto& r = *_slider->GetSchema().Slider;
    const bool vertical = r.orientation == "vertical";
    std::optional<float> from;
    float to = 0;
    const float length = vertical ? r.height : r.width;
    // Goes along the strip in half units, leaving out both ends. A picture shown from 20.5 to 39.5
    // is later aimed at 30.
    for (float d = 0.5f; d < length; d += 0.5f) {
        engine::Vec2 p = vertical ? engine::Vec2{r.startX + r.width * 0.5f, r.startY + d}
                                  : engine::Vec2{r.startX + d, r.startY + r.height * 0.5f};
        if (_slider->IsInTouchArea(p) && _slider->GetImageInd(p) == value) {
            from = from.value_or(d);
            to = d;
        }
    }
    if (!from) {
        why = "no point of the slider's touch strip shows picture " + std::to_string(value);
        return std::nullopt;
    }
    float d = (*from + to) * 0.5f;
    engine::Vec2 xml = vertical ? engine::Vec2{r.startX + r.width * 0.5f, r.startY + d}
                                : engine::Vec2{r.startX + d, r.startY + r.height * 0.5f};
    // The scan used lesson coordinates, so the middle point is turned into a screen point only
    // now. It must have one, lie left of the content's right edge and pass the picture test there,
    // or the step is refused.
    std::optional<engine::Vec2> screen = ScreenObjects::ScreenOfXML(_world, xml);
    if (!screen || xml.x >= widgets::CoordsUtils::CONTENT_WIDTH ||
        !activities::InteractiveActivity::ShowsPicture(*screen)) {
        why = "the slider's touch strip shows picture " + std::to_string(value) +
              " only where the learner cannot reach it";
        return std::nullopt;
    }
    return screen;
}

bool ValueAnswerer::PrepareRight(int, Finding& why) {
    const int n = Pictures();
    if (n == 0) {
        why = At(Line(), "the step has no pictures to choose among");
        return false;
    }
    // Missing records are refused before RightRange is asked, because its default would make
    // picture 0 look like a right answer.
    if (_slider && !_slider->GetSchema().Slider) {
        why = At(_slider->GetSchema().SourceLine, "the step has no <Slider> record");
        return false;
    }
    if (_hold && !_hold->GetSchema().PointAndHold) {
        why = At(Line(), "the step has no <PointAndHold> record");
        return false;
    }
    auto [first, last] = RightRange();
    if (first > last) {
        why = At(Line(), "no picture of the " + std::to_string(n) + " is a right one");
        return false;
    }
    // Whole-number division rounds down: a range of 3 to 6 gives picture 4.
    _right = (first + last) / 2;
    if (_slider) {
        std::string reason;
        // Only a trial that the value can be reached. The point is dropped, and SetSlider works it
        // out again when the answer is given.
        if (!SliderPoint(_right, reason)) {
            why = At(Line(), reason);
            return false;
        }
        _rightText = "the slider at " + std::to_string(_right) + ", then Submit";
        return true;
    }
    const auto& areas = _hold->GetSchema().ColorMap.Areas;
    if (areas.empty()) {
        why = At(Line(), "the colour map has no <Area> giving the place to press");
        return false;
    }
    // The first area of the colour map is the place to press; the point found in it is kept for
    // Hold.
    RegionPoints::Result place = RegionPoints::Find(_activity, _world, areas.front().Color);
    if (!place.Screen) {
        why = At(areas.front().SourceLine,
                 "the place to press (" + areas.front().Color + ") cannot be reached: " + place.WhyNone());
        return false;
    }
    _place = place.Screen;
    _rightText = "held until picture " + std::to_string(_right) + " shows";
    return true;
}

bool ValueAnswerer::PrepareWrong(int q, std::string& none) {
    Finding why;
    // Run for its checks and for _place, which a wrong hold presses as well. What stops a right
    // answer is passed on as the reason there is no wrong one.
    if (!PrepareRight(q, why)) {
        none = why.Message;
        return false;
    }
    auto [first, last] = RightRange();
    const int n = Pictures();
    // The slider's own start value is preferred, then the first picture, then the last. With 8
    // pictures, right ones 0 to 2 and a start of 1, both the start and picture 0 are right, so 7
    // is taken. A hold counts as starting at 0.
    int start = _slider && _slider->GetSchema().Slider ? _slider->GetSchema().Slider->startSliderValue : 0;
    if (start >= 0 && start < n && (start < first || start > last))
        _wrong = start;
    else if (first > 0)
        _wrong = 0;
    else if (last < n - 1)
        _wrong = n - 1;
    else {
        none = "every picture is a right one";
        return false;
    }
    _wrongText = _slider ? "the slider at " + std::to_string(_wrong) + ", then Submit"
                         : "held until picture " + std::to_string(_wrong) + " shows";
    return true;
}

// Looks at the picture after each try and gives up after three. A slider already showing the value
// is left alone, so a wrong answer equal to the start value needs no drag.
engine::Routine ValueAnswerer::SetSlider(int value) {
    for (int tries = 0; tries < 3 && _slider->CurrentImage() != value; ++tries) {
        std::string why;
        std::optional<engine::Vec2> to = SliderPoint(value, why);
        if (!to) {
            NoteTrouble(Line(), why);
            co_return;
        }
        if (ui::Slider* widget = _slider->SliderWidget()) {
            // A visible slider is dragged from where its handle is now, which changes from one try
            // to the next.
            engine::Object* handle = widget->HandleRect();
            std::optional<engine::Vec2> from = handle ? ScreenObjects::PressPoint(*handle) : std::nullopt;
            if (!from) {
                NoteTrouble(Line(), "the slider's handle cannot be grabbed");
                co_return;
            }
            co_await _hand.Drag(*from, *to);
        } else {
            // The invisible strip has no handle to grab, so the press goes straight to the target
            // point.
            co_await _hand.Press(*to);
            co_await _hand.MoveTo(*to, 0.1);
            co_await _hand.Release();
        }
        // Lets a frame run before the loop condition reads the picture again.
        co_await engine::NextFrame{};
    }
    if (_slider->CurrentImage() != value)
        NoteTrouble(Line(), "the slider could not be set to " + std::to_string(value) + " (it shows " +
                                std::to_string(_slider->CurrentImage()) + ")");
}

engine::Routine ValueAnswerer::Hold(int value) {
    // No place is known until PrepareRight has found one for a hold.
    if (!_place)
        co_return;
    co_await _hand.Press(*_place);
    // Let go once the picture shows: the hold steps one picture every half second.
    const double until =
        engine::Time::TimeSinceStart() + value * activities::PaHActivity::HOLD_RATE + HOLD_SLACK;
    // Checks once a frame for exactly this picture. At half a second a picture, picture 6 is due
    // after 3 seconds and given up on after 5, so a hold that stops short cannot wait forever.
    while (_hold->HoldIndex() != value && engine::Time::TimeSinceStart() < until)
        co_await engine::NextFrame{};
    if (_hold->HoldIndex() != value)
        NoteTrouble(Line(), "holding never showed picture " + std::to_string(value) + " (it stopped at " +
                                std::to_string(_hold->HoldIndex()) + ")");
    // Released on failure as well, so the pointer is not left pressed. The index is read for the
    // message before letting go.
    co_await _hand.Release();
}

// A hold is answered by letting go, so only the slider goes on to Submit.
engine::Routine ValueAnswerer::Give(int value) {
    if (_hold) {
        co_await Hold(value);
        co_return;
    }
    co_await SetSlider(value);
    co_await ClickSubmit();
}

engine::Routine ValueAnswerer::GiveRight(int) {
    co_await Give(_right);
}

engine::Routine ValueAnswerer::GiveWrong(int) {
    co_await Give(_wrong);
}

VerifyReport::Reveal ValueAnswerer::CheckReveal(int, std::string& note) const {
    if (_hold) {
        note = "a point-and-hold step shows no answer when it is failed";
        return VerifyReport::Reveal::NotApplicable;
    }
    const auto& record = *_slider->GetSchema().Slider;
    // Tested before the picture is looked for, as a picture hidden on purpose would otherwise be
    // reported as missing.
    if (record.hideImageAtEnd) {
        note = "the step hides its picture at the end (hideImageAtEnd)";
        return VerifyReport::Reveal::NotApplicable;
    }
    // Compares with the record's own centre value, not with _right, which is the middle of the cut
    // range and can differ from it.
    if (!_slider->Images().IsShown(record.correctEndSliderValue)) {
        note = "picture " + std::to_string(record.correctEndSliderValue) +
               " is not shown after the last failure";
        return VerifyReport::Reveal::Missing;
    }
    // A touch strip has no widget to rest anywhere, so for it the picture alone decides.
    if (ui::Slider* widget = _slider->SliderWidget();
        widget && static_cast<int>(widget->Value()) != record.correctEndSliderValue) {
        note = "the slider does not rest at " + std::to_string(record.correctEndSliderValue);
        return VerifyReport::Reveal::Missing;
    }
    return VerifyReport::Reveal::Shown;
}

}  // namespace cueplay::app
