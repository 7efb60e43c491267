/*
 * Lays out a 44-unit playback bar along the bottom edge of `content` and attaches the component
 * that runs it. The parts are made first, then collected in an Elements value together with the
 * player, and passed to the StreamVideoUI on the bar in a single SetElements call. No click or
 * drag handler is connected here, so a new control has to be added to the Elements as well as to
 * the layout.
 */
#include "screens/scenes/VideoControls.h"

#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "screens/scenes/SceneKit.h"
#include "video/StreamVideoUI.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;

video::StreamVideoUI* BuildVideoControls(engine::World& w, Object* content,
                                         video::StreamVideoController* player) {
    Object* bar = Area(w, "VideoControls", content, {0, 0}, {1, 0}, {0, 0}, {0, 44});
    Paint(bar, Color::Rgba8(0x0b, 0x11, 0x18, 200), true);
    const Color ink = Color::White();
    // The play and pause buttons take the same anchor, offset and size, so they overlap exactly
    // and only one should show at a time.
    ui::Button* play = FlatButton(w, Box(w, "PlayButton", bar, {0, 0.5f}, {24, 0}, {36, 32}), "\xE2\x96\xB6",
                                  16, Color::Rgba8(0, 0, 0, 0), ink);
    ui::Button* pause = FlatButton(w, Box(w, "PauseButton", bar, {0, 0.5f}, {24, 0}, {36, 32}),
                                   "\xE2\x9D\x9A\xE2\x9D\x9A", 12, Color::Rgba8(0, 0, 0, 0), ink);
    ui::Text* current = Label(Box(w, "CurrentTime", bar, {0, 0.5f}, {64, 0}, {48, 20}), "00:00", 12, ink,
                              H::Center, V::Middle);

    // The slider stretches with the bar between fixed margins: on a bar 800 wide it runs from 120
    // to 650, leaving room for the labels and the mute toggle.
    Object* seek = Area(w, "SeekSlider", bar, {0, 0}, {1, 1}, {120, 8}, {-150, -8});
    auto* slider = Timeline<ui::Slider>(w, seek);

    ui::Text* duration =
        Label(Box(w, "Duration", bar, {1, 0.5f}, {-94, 0}, {48, 20}), "00:00", 12, ink, H::Center, V::Middle);
    Object* muteObject = Box(w, "MuteToggle", bar, {1, 0.5f}, {-40, 0}, {44, 30});
    ui::Image* muteBack = Paint(muteObject, palette::TOP_BAR, true);
    Label(Fill(w, "Caption", muteObject), "\xE2\x99\xAA", 15, ink, H::Center, V::Middle, true);
    // A thin strike across the note, 10% of the toggle's height. As the check graphic, it marks
    // the "on" state, which means muted.
    Object* muteMark = Area(w, "Muted", muteObject, {0, 0.45f}, {1, 0.55f}, {6, 0}, {-6, 0});
    ui::Image* muteLine = Paint(muteMark, palette::INCORRECT);
    auto* mute = muteObject->AddComponent<ui::Toggle>();
    mute->SetTargetGraphic(muteBack);
    mute->SetCheckGraphic(muteLine);
    mute->SetIsOnWithoutNotify(false);

    auto* overlay = bar->AddComponent<video::StreamVideoUI>();
    video::StreamVideoUI::Elements e;
    e.videoController = player;
    e.controls = bar;
    e.videoSeekSlider = slider;
    e.currentTimestamp = current;
    e.durationTimestamp = duration;
    e.muteToggle = mute;
    e.playButton = play;
    e.pauseButton = pause;
    overlay->SetElements(e);
    return overlay;
}

}  // namespace cueplay::screens
