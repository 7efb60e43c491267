/*
 * Feeds raw SDL events to a real renderer and checks what the engine makes of them: touches,
 * pointer, focus, quitting and typed text. Push() only queues an event; the next tw.Step() handles
 * the queue, so several events pushed before one step arrive in the same frame. SDL counts y
 * downwards from the top, and the expected positions count it upwards on the 854 x 520 screen.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestWorld.h"

namespace cueplay::render {
namespace {

// A real SDL window (in the dummy video driver, so no display is needed) fed with the events
// a desktop or a touch screen would send.
class SdlEventsTest : public ::testing::Test {
  protected:
    SdlEventsTest() {
        // Both variables must be in place before Create() starts SDL, which reads them while it
        // initialises.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // No session bus: SDL would start one through the X display for its input-method
        // support, and libdbus keeps that connection's buffers until the process ends.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/cueplay-test-bus", 1);
        SdlRendererOptions options;
        options.software = true;
        std::string error;
        sdl = std::shared_ptr<SdlRenderer>(SdlRenderer::Create(options, error).release());
        if (!sdl) {
            // A failure added here does not keep the test body from running, so the tests first
            // assert that `sdl` is set.
            ADD_FAILURE() << error;
            return;
        }
        ui::UISystem::Get().SetRenderer(sdl);
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }

    cueplay::testing::TestWorld tw;
    std::shared_ptr<SdlRenderer> sdl;
};

TEST_F(SdlEventsTest, TouchesAndMouseArriveInScreenPixelsWithYUp) {
    ASSERT_TRUE(sdl);
    EXPECT_EQ(tw.World().Screen().width, 854);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 987654;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    Push(e);
    tw.Step();
    ASSERT_EQ(engine::Input::TouchCount(), 1);
    engine::Touch t = engine::Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);  // numbered from 0 like a touch screen's fingers
    EXPECT_EQ(t.phase, engine::TouchPhase::Began);
    // Finger positions are fractions of the window: x is 0.25 * 854 = 213.5, and y is turned over,
    // (1 - 0.25) * 520 = 390.
    EXPECT_FLOAT_EQ(t.position.x, 213.5f);
    EXPECT_FLOAT_EQ(t.position.y, 390.0f);

    // The event is reused, so finger and y stay the same. Motion and release fall into one step,
    // yet the touch is still listed there, as ended and at its last place, 0.5 * 854 = 427. It
    // also keeps number 0 for that step, so the new finger gets 1.
    e.type = SDL_FINGERMOTION;
    e.tfinger.x = 0.5f;
    Push(e);
    e.type = SDL_FINGERUP;
    Push(e);
    SDL_Event second{};
    second.type = SDL_FINGERDOWN;
    second.tfinger.fingerId = 55;
    Push(second);
    tw.Step();
    ASSERT_EQ(engine::Input::TouchCount(), 2);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).position.x, 427.0f);
    EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 1);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 100;
    Push(click);
    tw.Step();
    EXPECT_TRUE(engine::Input::GetPrimaryButtonDown());
    // Mouse positions come in pixels, not fractions: 520 - 100 = 420.
    EXPECT_FLOAT_EQ(engine::Input::PointerPosition().y, 420.0f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    tw.Step();
    EXPECT_TRUE(tw.World().QuitRequested());
}

TEST_F(SdlEventsTest, WindowFocusChangesReachTheWorldsFocusEvent) {
    ASSERT_TRUE(sdl);
    std::vector<bool> seen;
    tw.World().OnApplicationFocus.Subscribe([&](bool focused) { seen.push_back(focused); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(e);
    tw.Step();
    // Both changes were queued before a single step and must come through one by one, in order;
    // reporting just the final state would give a lone `true`.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(SdlEventsTest, TypedTextAndEditingKeysReachTheFocusedField) {
    ASSERT_TRUE(sdl);
    engine::Object* root = tw.World().CreateObject("Canvas");
    root->AddComponent<ui::Canvas>();
    engine::Object* o = tw.World().CreateObject("Field", root);
    o->Rect().Stretch();
    o->AddComponent<ui::Image>();
    auto* field = o->AddComponent<ui::InputField>();
    field->SetTextComponent(o->AddComponent<ui::Text>());
    // SDL's text input follows the focus of the field: off before, on while it is focused, off
    // again once Return has ended the editing.
    EXPECT_FALSE(SDL_IsTextInputActive());
    field->Focus();
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The accented letter takes two bytes in UTF-8. Backspace must remove the "!" and leave both
    // bytes whole.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Zoë!");
    Push(text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    Push(key);
    key.key.keysym.sym = SDLK_RETURN;
    Push(key);
    tw.Step();
    EXPECT_EQ(field->GetText(), "Zoë");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace cueplay::render
