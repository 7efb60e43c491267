/*
 * Builds the objects that activities copy at run time: text and picture options, drag items,
 * overlays, a slider and a selection-list row. Each builder makes a box, paints it, gives it
 * layout sizes where a layout will place it, and hands the child labels and images to the
 * component that drives them. The entry point gathers them under one parent and switches that
 * parent off, so the templates are not shown while their copies can be.
 */
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Slider.h"
#include "playback/shell/ActivitySelectionButton.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/SceneKit.h"
#include "widgets/ImageActivityButton.h"
#include "widgets/TextActivityButton.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;

namespace {

// Mind the order of the arguments: heights come first and the width last, the reverse of a Vec2
// size. A 120 x 90 picture is passed as (60, 90, 120).
ui::LayoutElement* Sizing(Object* o, float minHeight, float preferredHeight, float preferredWidth = -1) {
    auto* element = o->AddComponent<ui::LayoutElement>();
    element->minHeight = minHeight;
    element->preferredHeight = preferredHeight;
    element->preferredWidth = preferredWidth;
    return element;
}

// A text option: a tinted card with an inset label; the label's size is settled per question.
Object* TextOption(engine::World& w, const std::string& name, Object* parent, Vec2 size, float minHeight,
                   float fontSize, H align) {
    Object* o = Box(w, name, parent, {0, 0}, {0, 0}, size);
    // With the pivot in the middle the option is placed, and scales or turns, about its centre.
    o->Rect().SetPivot({0.5f, 0.5f});
    ui::Image* back = Paint(o, palette::OPTION, true);
    Sizing(o, minHeight, size.y, size.x);
    ui::Text* label = Label(Area(w, "Label", o, {0, 0}, {1, 1}, {14, 8}, {-14, -8}), "", fontSize,
                            palette::INK, align, V::Middle);
    // The size passed in is the upper limit; long text may shrink from it down to 11.
    label->SetFontSizeRange(11, fontSize);
    // The second element is the shadow label, which DragTextItem supplies; these options have
    // none.
    o->AddComponent<widgets::TextActivityButton>()->SetElements(label, nullptr, back);
    return o;
}

Object* ImageOption(engine::World& w, const std::string& name, Object* parent, bool draggable) {
    Object* o = Box(w, name, parent, {0, 0}, {0, 0}, {120, 90});
    o->Rect().SetPivot({0.5f, 0.5f});
    // Hit-tested as a whole. A parent is drawn before its children, so the frame and the picture
    // are both children, the frame first: it shows around the picture, not over it.
    Paint(o, Color::Clear(), true);
    // The frame reaches 3 units past the box on each side, so a 120 x 90 option has a 126 x 96
    // frame and a rim shows around the picture.
    Object* highlightObject = Area(w, "Highlight", o, {0, 0}, {1, 1}, {-3, -3}, {3, 3});
    // The two kinds hide their frame differently. A draggable item's frame is active but clear, so
    // it appears once it is given a colour; the other has the accent colour already and appears
    // once its object is activated.
    ui::Image* highlight = Paint(highlightObject, draggable ? Color::Clear() : palette::ACCENT);
    if (!draggable)
        highlightObject->SetActive(false);
    ui::Image* image = Paint(Fill(w, "Picture", o), Color::White());
    // The picture keeps its proportions inside the box: a square one is drawn 90 x 90 in the 120 x
    // 90 option.
    image->SetPreserveAspect(true);
    Sizing(o, 60, 90, 120);
    o->AddComponent<widgets::ImageActivityButton>()->SetElements(image, highlight);
    return o;
}

Object* DragTextItem(engine::World& w, Object* parent) {
    Object* o = Box(w, "DaDTextItem", parent, {0, 0}, {0, 0}, {220, 48});
    o->Rect().SetPivot({0.5f, 0.5f});
    ui::Image* back = Paint(o, palette::OPTION, true);
    Sizing(o, 40, 48, 220);
    // Created before the label so that it is drawn beneath it. Its offsets are the label's moved
    // by one unit right and one down, so both have the same size and wrap alike. It stays
    // invisible until it is given a colour.
    ui::Text* shadow = Label(Area(w, "Shadow", o, {0, 0}, {1, 1}, {15, 7}, {-13, -9}), "", 15, Color::Clear(),
                             H::Center, V::Middle, true);
    ui::Text* label = Label(Area(w, "Label", o, {0, 0}, {1, 1}, {14, 8}, {-14, -8}), "", 15, palette::INK,
                            H::Center, V::Middle, true);
    o->AddComponent<widgets::TextActivityButton>()->SetElements(label, shadow, back);
    return o;
}

// Placed by its start end (value 0): the activity puts that end on the lesson's start point and
// turns the slider about it for a vertical one.
Object* SliderWidget(engine::World& w, Object* parent) {
    Object* o = Box(w, "SliderPrefab", parent, {0, 0}, {0, 0}, {420, 36});
    o->Rect().SetPivot({0, 0.5f});
    Object* background = Area(w, "Background", o, {0, 0.5f}, {1, 0.5f}, {0, -4}, {0, 4});
    Paint(background, Color::Rgba8(0xd5, 0xdc, 0xe5));
    Object* fillArea = Area(w, "Fill Area", o, {0, 0.5f}, {1, 0.5f}, {9, -4}, {-9, 4});
    // The areas are inset by 9 units and the fill and handle reach 9 past them, half the handle's
    // width of 18. On the 420 track the handle's centre therefore runs from 9 to 411 and its edges
    // stay within 0 to 420.
    Object* fill = Area(w, "Fill", fillArea, {0, 0}, {0, 1}, {-9, 0}, {9, 0});
    Paint(fill, palette::ACCENT);
    Object* handleArea = Area(w, "Handle Slide Area", o, {0, 0}, {1, 1}, {9, 0}, {-9, 0});
    Object* handle = Area(w, "Handle", handleArea, {0, 0}, {0, 1}, {-9, 0}, {9, 0});
    ui::Image* knob = Paint(handle, Color::White(), true);
    // A visible, touchable track behind the thin bar, so the control reads as one and takes a
    // finger anywhere along it.
    Paint(o, Shade(skin::UISkin::MAIN_COLOR_TAG, 150), true);
    auto* slider = o->AddComponent<ui::Slider>();
    slider->SetWholeNumbers(true);
    slider->SetTargetGraphic(knob);
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    return o;
}

Object* SelectionEntry(engine::World& w, Object* parent) {
    Object* o = Box(w, "ActivitySelectionEntry", parent, {0, 0}, {0, 0}, {284, 40});
    ui::Image* back = Paint(o, palette::PANEL, true);
    auto* button = o->AddComponent<ui::Button>();
    button->SetTargetGraphic(back);
    // Just the highlighted tint is replaced; the other states keep the defaults. The tint acts on
    // the row's background, the button's target graphic, and leaves the icon and name alone.
    ui::ColorBlock tints;
    tints.highlighted = skin::UISkin::Skin().ButtonHover;
    button->SetColors(tints);
    Sizing(o, 40, 40);
    Object* iconObject = Box(w, "Icon", o, {0, 0.5f}, {12, 0}, {20, 20});
    ui::Image* icon = Paint(iconObject, palette::ACCENT);
    ui::Text* name = Label(Area(w, "Name", o, {0, 0}, {1, 1}, {42, 0}, {-10, 0}), "", 14, palette::INK);
    o->AddComponent<playback::ActivitySelectionButton>()->SetElements(icon, name);
    return o;
}

}  // namespace

Object* BuildActivityTemplates(engine::World& w, Object* parent) {
    Object* templates = w.CreateObject("Templates", parent);
    templates->Rect().Stretch();
    // The three text options differ in size, minimum height, font size and alignment, and share
    // all their structure.
    TextOption(w, "TextPaCButton", templates, {220, 56}, 44, 16, H::Center);
    TextOption(w, "TextPaCButtonLarge", templates, {220, 84}, 56, 14, H::Center);
    TextOption(w, "TextPaCButtonLeft", templates, {184, 120}, 60, 16, H::Left);
    ImageOption(w, "ImagePaCButton", templates, false);
    ImageOption(w, "DaDImageItem", templates, true);
    DragTextItem(w, templates);
    // Has the size and layout values of DaDTextItem but no paint, so it can hold that item's room
    // in a layout without being seen.
    Object* placeholder = Box(w, "DaDPlaceholderItem", templates, {0, 0}, {0, 0}, {220, 48});
    Sizing(placeholder, 40, 48, 220);
    Object* overlay = Fill(w, "PaCOverlay", templates);
    Paint(overlay, Color::White());
    Object* grey = Fill(w, "PaCGrayscaleOverlay", templates);
    // An alpha of 170 out of 255 lets about a third of what lies beneath show through.
    Paint(grey, Color::Rgba8(0x80, 0x86, 0x8e, 170));
    SliderWidget(w, templates);
    OrderStepsOption(w, templates);
    SelectionEntry(w, templates);
    // Switching off the parent hides the whole set while each template's own active flag stays on.
    // A clone placed under an active parent is thus visible at once, with no call to activate it.
    templates->SetActive(false);
    return templates;
}

}  // namespace cueplay::screens
