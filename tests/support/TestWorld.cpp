/*
 * Drives an engine world by hand: simulated time moves only when a step advances the manual clock,
 * after which the world runs one frame. The input helpers feed events and step by themselves, so
 * callers need no extra step for them to be seen.
 */
#include "tests/support/TestWorld.h"

#include <functional>

namespace cueplay::testing {

TestWorld::TestWorld(double frameSeconds) : _frameSeconds(frameSeconds) {
    auto clock = std::make_unique<engine::ManualClock>();
    // Keeps a raw pointer before ownership moves into the world, so it is valid only while _world
    // lives.
    _clock = clock.get();
    _world = std::make_unique<engine::World>(std::move(clock));
}

TestWorld::~TestWorld() = default;

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        _clock->Advance(_frameSeconds);
        _world->Frame();
    }
}

void TestWorld::StepSeconds(double seconds) {
    // Rounds to the nearest frame but runs at least one: with 0.05 s frames, 2.9 s gives 58 and
    // 0.01 s gives 1.
    int frames = static_cast<int>(seconds / _frameSeconds + 0.5);
    Step(frames < 1 ? 1 : frames);
}

void TestWorld::PressKey(engine::Key key, bool shift) {
    Input().KeyDown(key, shift);
    Input().KeyUp(key);
    Step();
}

void TestWorld::Click(engine::Vec2 screenPosition) {
    Input().PrimaryDown(screenPosition);
    Step();
    Input().PrimaryUp(screenPosition);
    Step();
}

std::string TestWorld::DumpTree() const {
    std::string out;
    std::function<void(const engine::Object*, int)> dump = [&](const engine::Object* o, int depth) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + o->Name();
        if (!o->IsActiveSelf())
            out += " [inactive]";
        out += "\n";
        for (size_t i = 0; i < o->ChildCount(); ++i)
            dump(o->GetChild(i), depth + 1);
    };
    for (engine::Scene* scene : _world->LoadedScenes()) {
        out += "# " + (scene->Name().empty() ? std::string("(start)") : scene->Name()) + "\n";
        for (engine::Object* root : scene->Roots())
            dump(root, 0);
    }
    return out;
}

}  // namespace cueplay::testing
