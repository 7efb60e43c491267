#include "screens/scenes/VideoControls.h"

#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "screens/scenes/SceneKit.h"
#include "video/CaptionsUI.h"
#include "video/StreamVideoUI.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;

namespace {

struct BarItem {
    const char* name;
    const char* caption;
    float size;
    const char* accessibleName;
    float x;  // from the bar's right end
};
struct Mark {
    Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
};

// A small square toggle at the bar's right: its symbol, and a mark drawn while it is on.
ui::Toggle* BarToggle(engine::World& w, Object* bar, const BarItem& item, const char* markName, const Mark& m,
                      Shade markColor) {
    Object* o = Box(w, item.name, bar, {1, 0.5f}, {item.x, 0}, {44, 30});
    ui::Image* back = Paint(o, palette::TOP_BAR, true);
    Label(Fill(w, "Caption", o), item.caption, item.size, Color::White(), H::Center, V::Middle, true);
    ui::Image* mark =
        Paint(Area(w, markName, o, m.anchorMin, m.anchorMax, m.offsetMin, m.offsetMax), markColor);
    auto* toggle = o->AddComponent<ui::Toggle>();
    toggle->SetAccessibleName(item.accessibleName);
    toggle->SetTargetGraphic(back);
    toggle->SetCheckGraphic(mark);
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

}  // namespace

video::StreamVideoUI* BuildVideoControls(engine::World& w, Object* content,
                                         video::StreamVideoController* player, Object* captionArea) {
    Object* bar = Area(w, "VideoControls", content, {0, 0}, {1, 0}, {0, 0}, {0, 44});
    Paint(bar, Color::Rgba8(0x0b, 0x11, 0x18, 200), true);
    const Color ink = Color::White();
    ui::Button* play = FlatButton(w, Box(w, "PlayButton", bar, {0, 0.5f}, {24, 0}, {36, 32}), "\xE2\x96\xB6",
                                  16, Color::Rgba8(0, 0, 0, 0), ink);
    ui::Button* pause = FlatButton(w, Box(w, "PauseButton", bar, {0, 0.5f}, {24, 0}, {36, 32}),
                                   "\xE2\x9D\x9A\xE2\x9D\x9A", 12, Color::Rgba8(0, 0, 0, 0), ink);
    play->SetAccessibleName("Play");
    pause->SetAccessibleName("Pause");
    ui::Text* current = Label(Box(w, "CurrentTime", bar, {0, 0.5f}, {64, 0}, {48, 20}), "00:00", 12, ink,
                              H::Center, V::Middle);

    Object* seek = Area(w, "SeekSlider", bar, {0, 0}, {1, 1}, {120, 8}, {-230, -8});
    auto* slider = Timeline<ui::Slider>(w, seek);
    slider->SetAccessibleName("Position in the video");

    ui::Text* duration =
        Label(Box(w, "Duration", bar, {1, 0.5f}, {-94, 0}, {48, 20}), "00:00", 12, ink, H::Center, V::Middle);
    ui::Toggle* mute = BarToggle(w, bar, {"MuteToggle", "\xE2\x99\xAA", 15, "Mute", -40}, "Muted",
                                 {{0, 0.45f}, {1, 0.55f}, {6, 0}, {-6, 0}}, palette::INCORRECT);

    Object* rateObject = Box(w, "RateButton", bar, {1, 0.5f}, {-152, 0}, {52, 30});
    ui::Button* rate = FlatButton(w, rateObject, "1\xC3\x97", 13, palette::TOP_BAR, ink);
    rate->SetAccessibleName("Playback speed");

    // Captions: a toggle in the bar, the text over the picture just above it, on a dark backing so
    // it reads over any frame.
    ui::Toggle* ccToggle = BarToggle(w, bar, {"CaptionsToggle", "CC", 12, "Captions", -204}, "On",
                                     {{0, 0}, {1, 0}, {6, 2}, {-6, 5}}, palette::ACCENT);
    Object* captions =
        Area(w, "Captions", captionArea ? captionArea : content, {0.04f, 0}, {0.96f, 0}, {0, 52}, {0, 116});
    Object* captionPanel = Fill(w, "CaptionPanel", captions);
    Paint(captionPanel, palette::SCRIM);
    ui::Text* captionText = Label(Area(w, "CaptionText", captionPanel, {0, 0}, {1, 1}, {12, 4}, {-12, -4}),
                                  "", 17, palette::TOP_BAR_TEXT, H::Center, V::Middle, true);
    captionText->SetWrapping(true);
    captionText->SetFontSizeRange(11, 17);
    captionText->SetAutoSizing(true);
    captionPanel->SetActive(false);
    auto* captionsUI = captions->AddComponent<video::CaptionsUI>();
    captionsUI->SetElements({player, captionPanel, captionText, ccToggle});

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
    e.rateButton = rate;
    e.rateLabel = rateObject->GetComponentInChildren<ui::Text>(true);
    overlay->SetElements(e);
    return overlay;
}

}  // namespace cueplay::screens
