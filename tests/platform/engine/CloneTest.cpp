/*
 * Checks what World::Clone makes of an object tree: the objects are new, field values are copied,
 * and handles into the tree point at the copies while handles leading out of it stay. Small
 * components defined here hold the handles and count their creation hooks. The clone starts with
 * the counts of its template, so the expected numbers depend on whether the template was active. A
 * component that cannot be copied is skipped with an error in the log.
 */
#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"
#include "tests/support/TestWorld.h"

using namespace cueplay::engine;
using cueplay::testing::TestWorld;

namespace {

class Label : public Component {
  public:
    std::string text;
};

// Holds references of every kind a screen component keeps.
class Wiring : public Component {
  public:
    Handle<Object> target;
    Handle<Label> label;
    std::vector<Handle<Object>> many;
    // An ordinary field, so a clone takes over the template's count and adds its own creation to
    // it.
    int createdCount = 0;
    bool sawLabelAtCreation = false;

  protected:
    void OnCreated() override {
        ++createdCount;
        // Records whether the handle led to a living label at the moment of the hook. If a clone
        // ran its hooks before its children existed, this would be false.
        sawLabelAtCreation = label.IsAlive();
    }
};

// With its copy constructor deleted, this type gives Clone nothing to copy it with. Declaring that
// constructor also removes the implicit default one, hence the line for it.
class NotCopyable : public Component {
  public:
    NotCopyable() = default;
    NotCopyable(const NotCopyable&) = delete;
};

TEST(CloneTest, ReferencesInsideTheSubtreeAreRemappedAndOutsideKept) {
    TestWorld tw;
    World& w = tw.World();
    Object* outside = w.CreateObject("Outside");
    auto* outsideLabel = outside->AddComponent<Label>();

    Object* templ = w.CreateObject("Template");
    // Switched off before Wiring is added, so its creation hook is held back and the count stays
    // 0.
    templ->SetActive(false);
    templ->Rect().SetSizeDelta({40, 20});
    templ->SetTag("Option");
    Object* text = w.CreateObject("Text", templ);
    auto* label = text->AddComponent<Label>();
    label->text = "hello";
    auto* wiring = templ->AddComponent<Wiring>();
    wiring->target = text;
    wiring->label = label;
    // One handle leads into the tree and one out of it, so both rules are tested within a single
    // vector.
    wiring->many = {Handle<Object>(text), Handle<Object>(outside)};

    Object* container = w.CreateObject("Container");
    Object* copy = w.Clone(templ, container);
    copy->SetActive(true);

    ASSERT_NE(copy, templ);
    EXPECT_EQ(copy->Parent(), container);
    EXPECT_EQ(copy->Tag(), "Option");
    EXPECT_EQ(copy->Rect().SizeDelta(), (Vec2{40, 20}));
    Object* copiedText = copy->Find("Text");
    ASSERT_NE(copiedText, nullptr);
    EXPECT_NE(copiedText, text);
    EXPECT_EQ(copiedText->GetComponent<Label>()->text, "hello");

    auto* copiedWiring = copy->GetComponent<Wiring>();
    EXPECT_EQ(copiedWiring->target.Get(), copiedText);
    EXPECT_EQ(copiedWiring->label.Get(), copiedText->GetComponent<Label>());
    EXPECT_EQ(copiedWiring->many[0].Get(), copiedText);
    EXPECT_EQ(copiedWiring->many[1].Get(), outside);
    // The template itself is untouched and was never created (it is inactive).
    EXPECT_EQ(wiring->target.Get(), text);
    EXPECT_EQ(wiring->createdCount, 0);
    // The copied count of 0 plus the copy's own creation.
    EXPECT_EQ(copiedWiring->createdCount, 1);
    EXPECT_TRUE(copiedWiring->sawLabelAtCreation);
    (void)outsideLabel;
}

TEST(CloneTest, ActiveCloneRunsHooksOnceWholeTreeExists) {
    TestWorld tw;
    Object* templ = tw.World().CreateObject("T");
    Object* child = tw.World().CreateObject("C", templ);
    // The template is active, so its hook runs inside this call, before the label is set, and
    // notes false. A true value in the clone can therefore only come from the clone's own hook.
    auto* wiring = templ->AddComponent<Wiring>();
    wiring->label = child->AddComponent<Label>();
    Object* copy = tw.World().Clone(templ);
    // Field values are copied (the template was created once), then the copy is created once.
    EXPECT_EQ(wiring->createdCount, 1);
    EXPECT_EQ(copy->GetComponent<Wiring>()->createdCount, 2);
    EXPECT_TRUE(copy->GetComponent<Wiring>()->sawLabelAtCreation);
    // The template and its clone are the two roots. Clone was given no parent here, and the
    // children are not counted.
    EXPECT_EQ(tw.World().ActiveScene()->RootCount(), 2u);
}

TEST(CloneTest, ComponentThatCannotBeCopiedIsReportedAndLeftOut) {
    TestWorld tw;
    Object* templ = tw.World().CreateObject("T");
    templ->AddComponent<NotCopyable>();
    templ->AddComponent<Label>();
    Object* copy = tw.World().Clone(templ);
    EXPECT_EQ(copy->GetComponent<NotCopyable>(), nullptr);
    EXPECT_NE(copy->GetComponent<Label>(), nullptr);
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, "cannot be copied"));
}

}  // namespace
