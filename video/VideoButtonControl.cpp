/*
 * Shows one answer clip in its idle, selected, judged or locked look and passes clicks on with the
 * clip's index. A click does not select anything here: Notify tells the handler, and the look
 * changes when SelectButton, DeselectButton, DisableButton or ResetButton is called. The _disabled
 * flag outranks deselection, so a judged or locked clip stays unclickable until ResetButton(true).
 */
#include "video/VideoButtonControl.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "skin/base/UISkin.h"
#include "video/IVideoButtonHandler.h"
#include "video/StreamVideoController.h"

namespace cueplay::video {

void VideoButtonControl::SetElements(const Elements& e) {
    _videoButton = e.videoButton;
    _playButtonOverlay = e.playButtonOverlay;
    _playButton = e.playButton;
    _placeholder = e.placeholder;
    _videoController = e.videoController;
    _selectedMark = e.selectedMark;
    _correctMark = e.correctMark;
    _incorrectMark = e.incorrectMark;
}

// Subscribes to the buttons stored by then, so SetElements has to run before this for clicks to
// arrive.
void VideoButtonControl::OnCreated() {
    if (_videoButton)
        _videoButton->OnClick.Subscribe([self = engine::Handle<VideoButtonControl>(this)] {
            if (self)
                self->OnClick();
        });
    if (_playButton) {
        if (auto* play = _playButton->GetComponent<ui::Button>())
            play->OnClick.Subscribe([self = engine::Handle<VideoButtonControl>(this)] {
                if (self)
                    self->OnPlayClick();
            });
    }
}

void VideoButtonControl::SetInteractiveController(engine::Component* controller) {
    _interactiveController = controller;
}

bool VideoButtonControl::IsPlayerInitialized() const {
    return _videoController && _videoController->IsInitialized();
}

bool VideoButtonControl::IsVideoLoaded() const {
    return _videoController && _videoController->IsFirstFrameReady();
}

void VideoButtonControl::SetGraphic(const engine::Color& color) {
    if (_videoButton && _videoButton->TargetGraphic())
        _videoButton->TargetGraphic()->SetColor(color);
}

namespace {

// Marks are painted when shown, so a skin applied after the screen was built colours them too.
void ShowMark(engine::Object* mark, bool active, const engine::Color& color) {
    // A mark without an image is still switched on and off; it just gets no colour.
    if (!mark)
        return;
    if (auto* image = mark->GetComponent<ui::Image>(); image && active)
        image->SetColor(color);
    mark->SetActive(active);
}

}  // namespace

void VideoButtonControl::ShowVerdict(bool shown, bool wasCorrect) {
    const skin::UITextures& look = skin::UISkin::Skin();
    // At most one of the two marks is on: (true, true) shows the correct one, (true, false) the
    // incorrect one, and shown = false hides both.
    ShowMark(_correctMark.Get(), shown && wasCorrect, look.CorrectColor);
    ShowMark(_incorrectMark.Get(), shown && !wasCorrect, look.IncorrectColor);
}

void VideoButtonControl::ShowSelected(bool shown) {
    ShowMark(_selectedMark.Get(), shown, skin::UISkin::Skin().MainColor);
}

void VideoButtonControl::Init(int btnInd) {
    _btnInd = btnInd;
    if (!_videoButton)
        return;
    if (ui::Graphic* graphic = _videoButton->TargetGraphic()) {
        // The graphic's present colour becomes the highlight before it is painted white. Run this
        // once and before any selection or verdict: later it would pick up their tint, or plain
        // white on a second call.
        ui::ColorBlock colors = _videoButton->Colors();
        colors.highlighted = graphic->GetColor();
        _videoButton->SetColors(colors);
        graphic->SetColor(engine::Color::White());
    }
}

void VideoButtonControl::LoadVideo(const std::string& url, bool autoPlay) {
    engine::Log::Info(std::string("Loading video, autoplay: ") + (autoPlay ? "True" : "False"));
    if (_videoController)
        _videoController->LoadVideo(url, autoPlay, true);
}

void VideoButtonControl::SelectButton() {
    _selected = true;
    HidePlayButton();
    // A chosen clip takes no further clicks until DeselectButton or ResetButton(true) makes it
    // clickable again.
    if (_videoButton)
        _videoButton->SetInteractable(false);
    SetGraphic(skin::UISkin::Skin().MainColor);
    ShowSelected(true);
    if (_videoController)
        _videoController->Play();
}

void VideoButtonControl::DeselectButton() {
    _selected = false;
    ShowSelected(false);
    // A judged clip keeps its verdict colour and stays locked. Its selection mark still goes, and
    // its playback is still paused below.
    if (!_disabled) {
        ShowPlayButton();
        if (_videoButton)
            _videoButton->SetInteractable(true);
        SetGraphic(engine::Color::White());
    }
    if (_videoController && _videoController->IsPlaying())
        _videoController->Pause();
}

void VideoButtonControl::Notify() {
    // The cast yields null when the controller is unset, gone or does not implement the interface,
    // and the click is then dropped.
    if (auto* handler = dynamic_cast<IVideoButtonHandler*>(_interactiveController.Get()))
        handler->PlayVideoButton(_btnInd);
}

void VideoButtonControl::OnClick() {
    engine::Log::Info("On click");
    Notify();
}

void VideoButtonControl::OnPlayClick() {
    // The placeholder would go on covering the clip that is about to play. OnClick, by contrast,
    // leaves it in place.
    if (_placeholder)
        _placeholder->GetObject()->SetActive(false);
    Notify();
}

void VideoButtonControl::HidePlayButton() {
    if (_playButtonOverlay)
        _playButtonOverlay->SetActive(false);
}

void VideoButtonControl::ShowPlayButton() {
    if (_playButtonOverlay)
        _playButtonOverlay->SetActive(true);
}

void VideoButtonControl::DisableButton(bool wasCorrect) {
    // Keeps a later DeselectButton from making the clip clickable again. _selected is left as it
    // was, so IsSelected still tells whether the judged clip was the chosen one.
    _disabled = true;
    if (_playButton)
        _playButton->SetActive(false);
    if (_videoButton)
        _videoButton->SetInteractable(false);
    // The overlay stays over a wrong clip and is taken off the right one.
    if (_playButtonOverlay)
        _playButtonOverlay->SetActive(!wasCorrect);
    SetGraphic(wasCorrect ? skin::UISkin::Skin().CorrectColor : skin::UISkin::Skin().IncorrectColor);
    // Judged, the verdict is what the clip says now.
    ShowSelected(false);
    ShowVerdict(true, wasCorrect);
}

void VideoButtonControl::ResetButton(bool clickable) {
    if (_placeholder)
        _placeholder->GetObject()->SetActive(false);
    _selected = false;
    if (clickable) {
        _disabled = false;
        ShowPlayButton();
        if (_playButton)
            _playButton->SetActive(true);
        if (_videoButton)
            _videoButton->SetInteractable(true);
    } else {
        // A locked clip counts as disabled, so DeselectButton will not unlock it. The play overlay
        // is left as it is in this branch.
        _disabled = true;
        if (_playButton)
            _playButton->SetActive(false);
        if (_videoButton)
            _videoButton->SetInteractable(false);
    }
    SetGraphic(engine::Color::White());
    ShowSelected(false);
    ShowVerdict(false, false);
}

// The picture covers the clip until OnPlayClick or ResetButton hides it, so set it after a reset,
// not before.
void VideoButtonControl::SetPlaceholderImage(std::shared_ptr<render::Sprite> image) {
    if (!_placeholder)
        return;
    _placeholder->SetSprite(std::move(image));
    _placeholder->GetObject()->SetActive(true);
}

}  // namespace cueplay::video
