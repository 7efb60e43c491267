/*
 * Pins down the order in which a component's hooks run and when changes to the world take effect.
 * Recorder components append their hooks to a shared journal, which a test clears to isolate a
 * phase and then compares with the exact expected sequence. Creation and enabling happen inside
 * the call that causes them, while destruction and scene changes wait for the current frame to
 * finish. Handles show whether an object is still there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"
#include "tests/support/TestWorld.h"

using namespace cueplay::engine;
using cueplay::testing::TestWorld;

namespace {

// Points at the journal of the running test and is null between tests. Hooks that run without a
// journal are not recorded.
std::vector<std::string>* g_journal = nullptr;

// Writes every hook it receives into the journal as "name.hook".
class Recorder : public Component {
  public:
    explicit Recorder(std::string name) : _name(std::move(name)) {}
    std::string _name;
    // Runs after the hook is noted, so effects caused by the callback follow the "frame" entry in
    // the journal.
    std::function<void()> onFrame;
    std::function<void()> onCreated;

  protected:
    void Note(const char* hook) {
        if (g_journal)
            g_journal->push_back(_name + "." + hook);
    }
    void OnCreated() override {
        Note("created");
        if (onCreated)
            onCreated();
    }
    void OnEnabled() override { Note("enabled"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override {
        Note("frame");
        if (onFrame)
            onFrame();
    }
    void OnLateFrame() override { Note("late"); }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_journal = &journal; }
    // This runs before the members are destroyed, so hooks caused by tearing down the world write
    // nothing.
    void TearDown() override { g_journal = nullptr; }
    std::vector<std::string> journal;
    // Declared after the journal and therefore destroyed before it.
    TestWorld tw;
};

using Journal = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInDocumentedOrderAndFirstFrameOnce) {
    Object* o = tw.World().CreateObject("A");
    o->AddComponent<Recorder>("a");
    EXPECT_EQ(journal, (Journal{"a.created", "a.enabled"}));
    journal.clear();
    tw.Step(2);
    // The first-frame hook waits for the first step and runs just ahead of the frame hook. The
    // second step does not repeat it.
    EXPECT_EQ(journal, (Journal{"a.first", "a.frame", "a.late", "a.frame", "a.late"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersCreationUntilActivated) {
    Object* o = tw.World().CreateObject("A");
    o->SetActive(false);
    o->AddComponent<Recorder>("a");
    // Even a full frame passes without a hook while the object is inactive.
    tw.Step();
    EXPECT_TRUE(journal.empty());
    o->SetActive(true);
    EXPECT_EQ(journal, (Journal{"a.created", "a.enabled"}));
    journal.clear();
    o->SetActive(false);
    o->SetActive(true);
    // Creation happens once in a lifetime. Switching off and on again brings only the disabled and
    // enabled hooks.
    EXPECT_EQ(journal, (Journal{"a.disabled", "a.enabled"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringFrameStartsNextFrame) {
    Object* o = tw.World().CreateObject("A");
    auto* a = o->AddComponent<Recorder>("a");
    // The flag lives inside the mutable lambda and keeps its value between frames, so "b" is added
    // once and not in each frame.
    a->onFrame = [&, added = false]() mutable {
        if (!added) {
            added = true;
            o->AddComponent<Recorder>("b");
        }
    };
    tw.Step();
    // Drops the entries of the frame in which "b" was added, including its creation, which runs
    // inside AddComponent.
    journal.clear();
    tw.Step();
    // Waiting first-frame hooks run before the frame pass begins, so "b.first" comes ahead of
    // "a.frame" although "a" is older.
    EXPECT_EQ(journal, (Journal{"b.first", "a.frame", "b.frame", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, SceneLoadUnloadsOldSceneBeforeBuildingNewAndStartsItNextFrame) {
    auto& scenes = tw.World().Scenes();
    scenes.Register("First", [](World& w) { w.CreateObject("F")->AddComponent<Recorder>("f"); });
    scenes.Register("Second", [](World& w) {
        Object* root = w.CreateObject("S");
        root->AddComponent<Recorder>("s");
        w.CreateObject("Child", root)->AddComponent<Recorder>("c");
    });
    scenes.LoadSceneAsync("First");
    tw.Step();
    EXPECT_EQ(tw.World().ActiveScene()->Name(), "First");
    tw.Step();
    journal.clear();

    Recorder* f = tw.World().FindComponent<Recorder>();
    // The request comes in the middle of a frame. The late hook of "f" still runs before the scene
    // is replaced.
    f->onFrame = [&] { tw.World().Scenes().LoadSceneAsync("Second"); };
    tw.Step();
    // The old component is fully gone before the new ones appear. "s" is created and enabled
    // before "c" exists, because the builder adds them one after the other to active objects.
    EXPECT_EQ(journal, (Journal{"f.frame", "f.late", "f.disabled", "f.destroyed", "s.created", "s.enabled",
                                "c.created", "c.enabled"}));
    journal.clear();
    tw.Step();
    // Each kind of hook goes through the components in order of creation before the next kind
    // starts.
    EXPECT_EQ(journal, (Journal{"s.first", "c.first", "s.frame", "c.frame", "s.late", "c.late"}));
    EXPECT_EQ(tw.World().ActiveScene()->Name(), "Second");
    // Indexes follow the order of registration from zero, so the second scene has 1.
    EXPECT_EQ(tw.World().ActiveScene()->BuildIndex(), 1);
}

TEST_F(LifecycleTest, LoadByIndexAndUnknownSceneIsAnErrorNotACrash) {
    auto& scenes = tw.World().Scenes();
    scenes.Register("Only", [](World& w) { w.CreateObject("Root"); });
    auto op = scenes.LoadSceneAsync(0);
    // The load is only queued here; the next step carries it out and marks the operation as done.
    EXPECT_FALSE(op.IsDone());
    tw.Step();
    EXPECT_TRUE(op.IsDone());
    EXPECT_NE(tw.World().Find("Root"), nullptr);
    auto bad = scenes.LoadSceneAsync("Missing");
    // An unknown name is done at once, so a caller waiting on the operation does not wait forever.
    // The loaded scene stays, as the check after the next step shows.
    EXPECT_TRUE(bad.IsDone());
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, "Missing"));
    tw.Step();
    EXPECT_NE(tw.World().Find("Root"), nullptr);
}

TEST_F(LifecycleTest, DeferredDestroyKeepsObjectForRestOfFrameChildrenFirst) {
    Object* parent = tw.World().CreateObject("P");
    parent->AddComponent<Recorder>("p");
    Object* child = tw.World().CreateObject("C", parent);
    child->AddComponent<Recorder>("c");
    Object* other = tw.World().CreateObject("O");
    auto* o = other->AddComponent<Recorder>("o");
    tw.Step();
    journal.clear();

    Handle<Object> parentHandle(parent);
    bool seenDuringFrame = false;
    // "o" is created after "p" and "c", so it runs after them in the same pass and still finds them.
    auto* first = parent->GetComponent<Recorder>();
    // The parent destroys itself from within its own frame hook, so the object must outlive the
    // call.
    first->onFrame = [&] { tw.World().Destroy(parent); };
    o->onFrame = [&] { seenDuringFrame = parentHandle.IsAlive() && tw.World().Find("P/C") != nullptr; };
    tw.Step();
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_FALSE(parentHandle.IsAlive());
    EXPECT_EQ(tw.World().Find("P"), nullptr);
    // p's frame ran (it destroyed), c got no more hooks, then the flush: child before parent.
    EXPECT_EQ(journal, (Journal{"p.frame", "o.frame", "o.late", "c.disabled", "c.destroyed", "p.disabled",
                                "p.destroyed"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    Object* obj = tw.World().CreateObject("A");
    auto* r = obj->AddComponent<Recorder>("a");
    Handle<Recorder> h(r);
    tw.World().Destroy(r);
    EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);  // already gone for lookups
    // The component is only marked so far. Its memory stays valid until the end of the frame, so a
    // handle still reaches it although lookups on the object do not.
    EXPECT_TRUE(h.IsAlive());
    tw.Step();
    EXPECT_FALSE(h.IsAlive());
    EXPECT_EQ(obj->Components().size(), 0u);
    // A frame ran in between, yet the marked component got no first-frame or frame hook.
    EXPECT_EQ(journal, (Journal{"a.created", "a.enabled", "a.disabled", "a.destroyed"}));
}

TEST_F(LifecycleTest, StaleHandleAfterDestroyEvenWhenSlotIsReused) {
    Object* a = tw.World().CreateObject("A");
    Handle<Object> stale(a);
    tw.World().Destroy(a);
    // The slot is freed at the end of this frame. Without the step, "B" would get another slot and
    // the comparison below would fail.
    tw.Step();
    Object* b = tw.World().CreateObject("B");  // reuses the freed slot
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(Handle<Object>(b).Id().index, stale.Id().index);
    // The slot number is the same, so the generation is what tells the old handle from the new
    // object.
    EXPECT_NE(Handle<Object>(b).Id().generation, stale.Id().generation);
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisablesAndRejectsCycles) {
    Object* inactive = tw.World().CreateObject("Hidden");
    inactive->SetActive(false);
    Object* a = tw.World().CreateObject("A");
    Object* child = tw.World().CreateObject("Child", a);
    child->AddComponent<Recorder>("c");
    journal.clear();
    // "A" itself was never switched off. Being under an inactive parent is enough to disable the
    // component further down, and nothing is destroyed.
    a->SetParent(inactive);
    EXPECT_EQ(journal, (Journal{"c.disabled"}));
    EXPECT_EQ(a->Parent(), inactive);
    a->SetParent(child);  // would be a cycle
    // The refused move leaves the earlier parent in place.
    EXPECT_EQ(a->Parent(), inactive);
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, "own subtree"));
}

TEST_F(LifecycleTest, SiblingIndexControlsDrawingOrder) {
    Object* root = tw.World().CreateObject("R");
    Object* a = tw.World().CreateObject("a", root);
    Object* b = tw.World().CreateObject("b", root);
    Object* c = tw.World().CreateObject("c", root);
    c->SetAsFirstSibling();
    EXPECT_EQ(root->Children(), (std::vector<Object*>{c, a, b}));
    // An index past the end is cut to the last place: c, a, b becomes c, b, a, which leaves "b" at
    // 1.
    a->SetSiblingIndex(99);
    EXPECT_EQ(root->Children(), (std::vector<Object*>{c, b, a}));
    EXPECT_EQ(b->SiblingIndex(), 1);
}

}  // namespace
