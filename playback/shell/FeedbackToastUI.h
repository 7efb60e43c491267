#pragma once

#include <array>
#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SingleInstance.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Text.h"

namespace cueplay::playback {

// The activity screen's one pop-up message strip: a judgement (correct or incorrect icon) or an
// information message, shown for a time that grows with the text, then slid away. Pressing it
// dismisses it. A new toast always replaces the current one.
class FeedbackToastUI : public engine::SingleInstance<FeedbackToastUI, false>,
                        public ui::IPointerDownHandler {
  public:
    static constexpr int MAX_CHARS_PER_LINE = 60;

    struct Elements {
        engine::Object* incorrectImage = nullptr;
        engine::Object* correctImage = nullptr;
        engine::Object* infoImage = nullptr;
        engine::Object* collapseButton = nullptr;
        engine::Object* nextButton = nullptr;
        ui::Text* text = nullptr;
        ui::Animator* animator = nullptr;
        engine::Object* toastRoot = nullptr;
    };
    void SetElements(const Elements& elements);
    void SetTiming(float baseToastTime, float timePerCharacter, float maxToastTime);

    void Response(const std::string& text, bool wasCorrect, bool showNextButton, bool longResponse);
    void Info(const std::string& text, bool longResponse);
    void Hide();
    void OnClick();
    void OnPointerDown(const ui::PointerEventData& data) override;

    float ToastTimeRemaining() const;
    bool IsVisible() const { return ToastTimeRemaining() > 0; }
    // A touch has just ended inside the toast (on a device without touch input, the mouse button
    // was released there: it is the finger there). Never while the toast is away.
    bool MouseOverToast() const;

    static std::string FormatText(const std::string& text);
    static std::string InsertNewLines(const std::string& text);

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;

  private:
    void StartToastRoutine(const std::string& text, int iconInd, bool longResponse, bool nextButton);
    engine::Routine ToastRoutine(std::string text, int iconInd, bool wait, bool nextButton);
    void SetAnimatorVisible(bool visible);
    // At rest out of view the strip draws nothing and takes no pointer: how far it slides is a
    // design value, and a long message can be taller than that.
    void ShowStrip(bool shown);
    void FitText();

    float _baseToastTime = 2.0f;
    float _timePerCharacter = 0.05f;
    float _maxToastTime = 8.0f;
    engine::Handle<engine::Object> _incorrectImage;
    engine::Handle<engine::Object> _correctImage;
    engine::Handle<engine::Object> _infoImage;
    engine::Handle<engine::Object> _collapseButton;
    engine::Handle<engine::Object> _nextButton;
    engine::Handle<ui::Text> _text;
    engine::Handle<ui::Animator> _animator;
    engine::Handle<engine::Object> _toastRootTransform;
    std::array<engine::Handle<engine::Object>, 3> _icons;
    engine::RoutineHandle _toastRoutine;
    double _toastStart = -1.0e9;  // long ago: no toast has been shown
    float _toastLength = 0.0f;
    bool _stripShown = true;
};

}  // namespace cueplay::playback
