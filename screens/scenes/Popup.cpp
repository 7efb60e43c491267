/*
 * Builds a modal message as a full-size veil with a card on it, and returns the controller that
 * sits on the veil. The close button calls that controller. The pop-up starts inactive, so the
 * caller has to open it.
 */
#include "screens/scenes/Popup.h"

#include "screens/PopupController.h"
#include "screens/scenes/SceneKit.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;

PopupController* BuildPopup(engine::World& w, Object* parent, const std::string& name,
                            const std::string& text, const std::string& button) {
    Object* panel = Fill(w, name, parent);
    Paint(panel, palette::SCRIM, true);
    Object* card = Box(w, "Card", panel, {0.5f, 0.5f}, {0, 0}, {380, 170});
    Panel(card);
    // The text area starts 64 above the card's bottom and the button ends at 18 + 36 = 54, so long
    // text shrinks towards size 11 instead of reaching the button.
    ui::Text* label = Label(Area(w, "Text", card, {0, 0}, {1, 1}, {22, 64}, {-22, -18}), text, 15,
                            palette::INK, H::Center, V::Middle);
    label->SetWrapping(true);
    label->SetFontSizeRange(11, 15);
    label->SetAutoSizing(true);
    ui::Button* close = FlatButton(w, Box(w, "CloseButton", card, {0.5f, 0}, {0, 18}, {124, 36}), button, 14,
                                   palette::ACCENT, Color::White());
    auto* popup = panel->AddComponent<PopupController>();
    engine::Handle<PopupController> handle(popup);
    close->OnClick.Subscribe([handle] {
        if (handle)
            handle->Close();
    });
    panel->SetActive(false);
    return popup;
}

}  // namespace cueplay::screens
