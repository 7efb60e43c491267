#include "platform/ui/GridLayoutGroup.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/SceneKit.h"
#include "widgets/CoordsUtils.h"
#include "widgets/ImageActivityButton.h"
#include "widgets/ImageSwapButtonSlot.h"
#include "widgets/ImageSwapUIController.h"
#include "widgets/OrderStepsUIController.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;
using widgets::CoordsUtils;

namespace {

constexpr Color WIDGET_BACK = Color::Rgba8(0x0b, 0x11, 0x18, 245);
constexpr Color SLOT_BACK = Color::Rgba8(0xf4, 0xf6, 0xf9);
constexpr Shade TARGET_BACK{skin::UISkin::MAIN_COLOR_2_TAG, 45};
constexpr Color ROW_BACK = Color::Rgba8(0xd9, 0xe0, 0xe8);
constexpr Color EMPTY_CELL = Color::Rgba8(0xc9, 0xd2, 0xdc);

// A tip line on a white strip: one line of text, sized down to fit the longest text it shows.
ui::Text* TipLine(engine::World& w, Object* parent, Vec2 offsetMin, Vec2 offsetMax, const std::string& text) {
    Object* strip = Area(w, "Tip", parent, {0, 1}, {1, 1}, offsetMin, offsetMax);
    Paint(strip, palette::PANEL);
    ui::Text* tip = Label(Area(w, "TipText", strip, {0, 0}, {1, 1}, {12, 4}, {-12, -4}), text, 17,
                          palette::INK, H::Center, V::Middle, true);
    tip->SetFontSizeRange(11, 18);
    return tip;
}

}  // namespace

widgets::ImageSwapUIController* BuildImageSwapWidget(engine::World& w, Object* parent, float tipRightInset) {
    // Fills the content area like the container the picture buttons go in, and is drawn before
    // it, so the slots lie under the pictures and the returned positions are that container's.
    Object* root = Fill(w, "ImageSwapUI", parent);
    Paint(root, WIDGET_BACK);
    ui::Text* tip = TipLine(w, root, {12, -50}, {-tipRightInset, -10},
                            "Tap two pictures to swap them. Tap a picture twice once it is in its place.");
    tip->SetAutoSizing(true);
    Object* buttons = Area(w, "ButtonsParent", root, {0, 0}, {1, 1}, {12, 12}, {-12, -58});

    // The slot template, inactive under the widget; its clones go into the buttons' area.
    Object* slot = Box(w, "ImageSwapButtonSlot", root, {0, 1}, {0, 0}, {180, 160});
    slot->SetActive(false);
    Paint(slot, SLOT_BACK);
    Object* badge = Box(w, "Number", slot, {0, 1}, {6, -6}, {24, 24});
    Paint(badge, palette::TOP_BAR);
    ui::Text* number =
        Label(Fill(w, "Label", badge), "", 14, palette::TOP_BAR_TEXT, H::Center, V::Middle, true);
    // The picture's top-left corner, below the number.
    Object* buttonPos = Box(w, "ButtonPos", slot, {0, 1}, {8, -36}, {0, 0});
    auto* slotComponent = slot->AddComponent<widgets::ImageSwapButtonSlot>();
    slotComponent->label = number;
    slotComponent->rect = slot;
    slotComponent->buttonPos = buttonPos;

    auto* widget = root->AddComponent<widgets::ImageSwapUIController>();
    widget->SetElements({slot, tip, buttons});
    return widget;
}

widgets::OrderStepsUIController* BuildOrderStepsWidget(engine::World& w, Object* screen) {
    // Covers the band below the top bar, from the game area's bottom-left corner, which makes its
    // drag layer's anchored positions the UI positions a dragged icon follows the finger with.
    Object* root =
        Box(w, "OrderStepsUI", screen, {0, 0}, {0, 0},
            {static_cast<float>(CoordsUtils::GAME_WIDTH), static_cast<float>(CoordsUtils::CONTENT_HEIGHT)});
    // Opaque and light, so the dark hover frame of an option stands out.
    Paint(root, palette::BACKDROP, true);
    ui::Text* tip =
        TipLine(w, root, {16, -58}, {-16, -12}, "Drag the steps onto the target in the right order.");

    Object* options = Area(w, "Options", root, {0, 0}, {1, 1}, {16, 196}, {-16, -70});
    auto* grid = options->AddComponent<ui::GridLayoutGroup>();
    grid->SetSpacing({18, 18});
    grid->SetChildAlignment(ui::Alignment::MiddleCenter);

    Object* finishedPanel = Area(w, "FinishedPanel", root, {0, 0}, {1, 0}, {16, 16}, {-16, 184});
    Paint(finishedPanel, ROW_BACK);
    Label(Area(w, "Header", finishedPanel, {0, 1}, {1, 1}, {12, -28}, {-12, -4}), "Finished", 13,
          palette::INK_MUTED, H::Left, V::Middle, true);
    Object* finished = Area(w, "Finished", finishedPanel, {0, 0}, {1, 1}, {10, 10}, {-10, -32});
    auto* finishedGrid = finished->AddComponent<ui::GridLayoutGroup>();
    finishedGrid->SetSpacing({8, 8});
    finishedGrid->SetChildAlignment(ui::Alignment::MiddleLeft);
    Object* target = Box(w, "Target", finished, {0, 1}, {0, 0}, {100, 100});
    Paint(target, TARGET_BACK);
    Object* frame = Fill(w, "Frame", target);
    Paint(frame, palette::ACCENT)->SetSprite(FrameSprite(64, 3));
    Label(Area(w, "Caption", target, {0, 0}, {1, 1}, {4, 4}, {-4, -4}), "Drop the next step here", 12,
          palette::ACCENT, H::Center, V::Middle, true)
        ->SetFontSizeRange(8, 12);

    Object* placeholder = Box(w, "Placeholder", options, {0, 1}, {0, 0}, {130, 130});
    Paint(placeholder, EMPTY_CELL);
    Object* drag = Fill(w, "DragLayer", root);

    auto* widget = root->AddComponent<widgets::OrderStepsUIController>();
    widget->SetElements({finished, options, drag, target, placeholder, tip, grid, finishedGrid});
    return widget;
}

Object* OrderStepsOption(engine::World& w, Object* parent) {
    // A card with the step's picture; the frame lights up in the main colour under the pointer.
    Object* o = Box(w, "OSOptionsPrefab", parent, {0, 0}, {0, 0}, {130, 130});
    o->Rect().SetPivot({0.5f, 0.5f});
    Paint(o, palette::PANEL, true);
    ui::Image* picture = Paint(Area(w, "Picture", o, {0, 0}, {1, 1}, {7, 7}, {-7, -7}), Color::White());
    picture->SetPreserveAspect(true);
    Object* highlight = Fill(w, "Highlight", o);
    ui::Image* frame = Paint(highlight, Color::Clear());
    frame->SetSprite(FrameSprite(64, 3));
    o->AddComponent<widgets::ImageActivityButton>()->SetElements(picture, frame);
    return o;
}

}  // namespace cueplay::screens
