/*
 * Shows one message strip at a time and controls how long it stays. Response and Info both go
 * through StartToastRoutine, which breaks the text into lines, works out the time on screen and
 * starts ToastRoutine. That routine sets icon, buttons and text, slides the strip in, waits and
 * slides it out; the animator's report of the hidden state then switches the drawing off. The
 * start time and length also feed ToastTimeRemaining, so ending a toast early means resetting the
 * length as well as stopping the routine.
 */
#include "playback/shell/FeedbackToastUI.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "widgets/CoordsUtils.h"
#include "widgets/TouchInput.h"
#include "widgets/UIUtils.h"

namespace cueplay::playback {

using widgets::UIUtils;

// How long the previous toast gets to slide out before a replacing one slides in.
constexpr float REPLACE_DELAY = 0.5f;

void FeedbackToastUI::SetElements(const Elements& e) {
    _incorrectImage = e.incorrectImage;
    _correctImage = e.correctImage;
    _infoImage = e.infoImage;
    _collapseButton = e.collapseButton;
    _nextButton = e.nextButton;
    _text = e.text;
    _animator = e.animator;
    _toastRootTransform = e.toastRoot;
    // A toast may be asked for before the first frame builds the array.
    _icons = {_incorrectImage, _correctImage, _infoImage};
}

void FeedbackToastUI::SetTiming(float baseToastTime, float timePerCharacter, float maxToastTime) {
    _baseToastTime = baseToastTime;
    _timePerCharacter = timePerCharacter;
    _maxToastTime = maxToastTime;
}

void FeedbackToastUI::OnCreated() {
    ClaimInstance();
}

void FeedbackToastUI::OnFirstFrame() {
    _icons = {_incorrectImage, _correctImage, _infoImage};
    for (size_t i = 0; i < _icons.size(); ++i) {
        if (_icons[i])
            _icons[i]->SetActive(i == 0);
    }
    if (_nextButton)
        _nextButton->SetActive(true);
    if (_collapseButton)
        _collapseButton->SetActive(false);
    if (ui::Animator* animator = _animator.Get()) {
        engine::Handle<FeedbackToastUI> self(this);
        // The graphics go off once the hidden state is reached, since switching them off at the
        // start of the slide would hide the movement. The handle keeps a late report from reaching
        // a destroyed toast.
        animator->OnStateReached.Subscribe([self](bool visible) {
            if (self && !visible)
                self->ShowStrip(false);
        });
    }
}

void FeedbackToastUI::ShowStrip(bool shown) {
    _stripShown = shown;
    // Only the graphics are switched, not the objects, so the active states ToastRoutine gives the
    // icons and buttons are left alone. The lambda is held in a std::function so that it can call
    // itself for each child.
    std::function<void(engine::Object&)> walk = [&](engine::Object& o) {
        for (auto& c : o.Components())
            if (auto* graphic = dynamic_cast<ui::Graphic*>(c.get()))
                graphic->SetEnabled(shown);
        for (engine::Object* child : o.Children())
            walk(*child);
    };
    if (engine::Object* root = _toastRootTransform.Get())
        walk(*root);
}

void FeedbackToastUI::FitText() {
    // Lines are broken by FormatText; the label must not break them again ("your hand / is on /
    // the belt."), so a label that does not wrap takes the largest size of its range at which its
    // longest line fits.
    ui::Text* label = _text.Get();
    if (!label || label->IsWrapping() || label->IsAutoSizing())
        return;
    float width = label->GetObject()->Rect().ResolvedSize().x;
    // The text has to be set by now, as PreferredWidth measures it. For a width of 400 and a
    // longest line of 430 at size 24, 412 at 23 and 394 at 22, the label ends at 22. If no size
    // fits, the loop runs out and the minimum is used.
    float size = std::floor(label->FontSizeMax());
    for (; size > label->FontSizeMin(); size -= 1.0f) {
        label->SetFontSize(size);
        if (label->PreferredWidth() <= width)
            break;
    }
    label->SetFontSize(std::max(size, label->FontSizeMin()));
}

// Counts in UTF-16 units and turns the first space at or after offset 60 of a line into the break,
// so words stay whole and a line can run past 60. For 100 units with a space at 64, the first line
// takes units 0 to 63 and the next starts at 65 with 35 left, which ends the loop. Because start
// never exceeds the size, the unsigned subtraction cannot wrap.
std::string FeedbackToastUI::InsertNewLines(const std::string& text) {
    std::u16string units = UIUtils::ToUtf16(text);
    std::u16string out;
    size_t start = 0;
    while (units.size() - start > static_cast<size_t>(MAX_CHARS_PER_LINE)) {
        size_t space = units.find(u' ', start + MAX_CHARS_PER_LINE);
        if (space == std::u16string::npos)
            break;
        out.append(units, start, space - start);
        out.push_back(u'\n');
        start = space + 1;
    }
    out.append(units, start, std::u16string::npos);
    return UIUtils::FromUtf16(out);
}

// Breaks each line of the text separately, so line breaks already in it are kept. Each line, the
// last included, gets a closing newline; an empty text becomes a single newline.
std::string FeedbackToastUI::FormatText(const std::string& text) {
    std::string formatted;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        formatted +=
            InsertNewLines(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        formatted += '\n';
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return formatted;
}

void FeedbackToastUI::Response(const std::string& text, bool wasCorrect, bool showNextButton,
                               bool longResponse) {
    // The icon number is an index into _icons: 0 incorrect, 1 correct, 2 information, in the order
    // SetElements fills it.
    StartToastRoutine(text, wasCorrect ? 1 : 0, longResponse, showNextButton);
}

void FeedbackToastUI::Info(const std::string& text, bool longResponse) {
    StartToastRoutine(text, 2, longResponse, false);
}

void FeedbackToastUI::StartToastRoutine(const std::string& text, int iconInd, bool longResponse,
                                        bool nextButton) {
    std::string formatted = FormatText(text);
    float length = static_cast<float>(UIUtils::Utf16Length(formatted));
    // With the default timing, "Well done" counts 9 units plus its closing newline and stays 2.0 +
    // 0.05 * 10 = 2.5 s; from 120 units on, the 8 s cap applies.
    _toastLength =
        longResponse ? _maxToastTime : std::min(_baseToastTime + _timePerCharacter * length, _maxToastTime);
    bool wait = false;
    if (_toastRoutine.IsRunning()) {
        StopRoutine(_toastRoutine);
        SetAnimatorVisible(false);
        wait = true;
    }
    _toastRoutine = {};
    _toastRoutine = StartRoutine(ToastRoutine(std::move(formatted), iconInd, wait, nextButton));
}

// The text is taken by value because the routine goes on after StartToastRoutine has returned; a
// reference to its local string would dangle after a wait.
engine::Routine FeedbackToastUI::ToastRoutine(std::string text, int iconInd, bool wait, bool nextButton) {
    _toastStart = engine::Time::TimeSinceStart();
    if (wait) {
        _toastLength += REPLACE_DELAY;
        co_await engine::WaitSeconds{REPLACE_DELAY};
    }
    for (size_t i = 0; i < _icons.size(); ++i) {
        if (_icons[i])
            _icons[i]->SetActive(static_cast<int>(i) == iconInd);
    }
    if (_nextButton)
        _nextButton->SetActive(nextButton);
    if (_collapseButton)
        _collapseButton->SetActive(!nextButton);
    if (_text)
        _text->SetText(text);
    FitText();
    ShowStrip(true);
    SetAnimatorVisible(true);
    if (_toastRootTransform)
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*_toastRootTransform);
    if (!nextButton) {
        co_await engine::WaitSeconds{_toastLength};
    } else {
        // A learner at the keyboard finds the way on under the focus once the toast is in view.
        float slideIn = std::min(_animator ? _animator->Duration() + 0.05f : 0.0f, _toastLength);
        // The two waits add up to _toastLength, and capping the first at that length keeps the
        // second from going negative: a 0.3 s slide and a 2.5 s toast give 0.35 s and 2.15 s.
        co_await engine::WaitSeconds{slideIn};
        if (ui::UISystem* system = ui::UISystem::Find(); system && _nextButton)
            system->Focus().OfferFocus(_nextButton->GetComponent<ui::Button>());
        co_await engine::WaitSeconds{_toastLength - slideIn};
    }
    SetAnimatorVisible(false);
    _toastLength = 0;
    _toastRoutine = {};
}

void FeedbackToastUI::SetAnimatorVisible(bool visible) {
    if (_animator)
        _animator->SetBool("isVisible", visible);
}

void FeedbackToastUI::Hide() {
    if (_toastRoutine.IsRunning()) {
        StopRoutine(_toastRoutine);
        SetAnimatorVisible(false);
    }
    _toastRoutine = {};
    _toastLength = 0;
}

void FeedbackToastUI::OnClick() {
    _toastLength = 0;
    Hide();
}

void FeedbackToastUI::OnPointerDown(const ui::PointerEventData&) {
    OnClick();
}

float FeedbackToastUI::ToastTimeRemaining() const {
    double now = engine::Time::TimeSinceStart();
    // The extra delay leaves room for the slide-out: a 4 s toast started at 10 s has 4 + 0.5 - 2 =
    // 2.5 s left at 12 s.
    double remaining = _toastLength + REPLACE_DELAY - (now - _toastStart);
    return static_cast<float>(std::max(remaining, 0.0));
}

bool FeedbackToastUI::MouseOverToast() const {
    if (widgets::TouchInput::TouchCount() < 1 || !_toastRootTransform || !_stripShown)
        return false;
    engine::Touch touch = widgets::TouchInput::GetTouch(0);
    return touch.phase == engine::TouchPhase::Ended &&
           widgets::CoordsUtils::RectContainsScreenPos(*_toastRootTransform, touch.position);
}

}  // namespace cueplay::playback
