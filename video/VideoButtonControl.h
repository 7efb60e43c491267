#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "video/StreamVideoController.h"

namespace cueplay::video {

class StreamVideoController;

// One clip of a video-choice question: a clickable thumbnail that shows its own looping clip, a
// play overlay and button over it, a placeholder picture that can cover the clip, and optional
// marks that say in words and shapes, not by colour alone, which clip is chosen and whether a
// judged one was right.
class VideoButtonControl : public engine::Component {
  public:
    struct Elements {
        ui::Button* videoButton = nullptr;
        engine::Object* playButtonOverlay = nullptr;
        engine::Object* playButton = nullptr;
        ui::Image* placeholder = nullptr;
        StreamVideoController* videoController = nullptr;
        engine::Object* selectedMark = nullptr;
        engine::Object* correctMark = nullptr;
        engine::Object* incorrectMark = nullptr;
    };
    void SetElements(const Elements& elements);
    // The component that receives clicks; it must implement IVideoButtonHandler.
    void SetInteractiveController(engine::Component* controller);

    ui::Button* VideoButton() const { return _videoButton.Get(); }
    StreamVideoController* VideoController() const { return _videoController.Get(); }
    bool IsDisabled() const { return _disabled; }
    bool IsSelected() const { return _selected; }
    bool IsPlayerInitialized() const;
    bool IsVideoLoaded() const;
    int ButtonIndex() const { return _btnInd; }

    void Init(int btnInd);
    void LoadVideo(const std::string& url, bool autoPlay);
    void SelectButton();
    void DeselectButton();
    void OnClick();
    void OnPlayClick();
    void HidePlayButton();
    void ShowPlayButton();
    void DisableButton(bool wasCorrect);
    void ResetButton(bool clickable);
    void SetPlaceholderImage(std::shared_ptr<render::Sprite> image);

  protected:
    void OnCreated() override;

  private:
    void SetGraphic(const engine::Color& color);
    void ShowVerdict(bool shown, bool wasCorrect);
    void ShowSelected(bool shown);
    void Notify();

    engine::Handle<ui::Button> _videoButton;
    engine::Handle<engine::Object> _playButtonOverlay;
    engine::Handle<engine::Object> _playButton;
    engine::Handle<engine::Component> _interactiveController;
    engine::Handle<ui::Image> _placeholder;
    engine::Handle<StreamVideoController> _videoController;
    engine::Handle<engine::Object> _selectedMark;
    engine::Handle<engine::Object> _correctMark;
    engine::Handle<engine::Object> _incorrectMark;
    int _btnInd = 0;
    bool _disabled = false;
    bool _selected = false;
};

}  // namespace cueplay::video
