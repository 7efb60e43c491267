/*
 * Checks where layout groups place their children and what sizes they report, against numbers
 * worked out by hand. A test builds a parent of known size, gives it a group component and
 * children, runs a layout and reads the result through In, which measures from the parent's
 * bottom-left, so children stacked from the top have falling y values. Where
 * ForceRebuildLayoutImmediate is used, it has to be called again after a change before new
 * positions can be read. The tests about timing call tw.Step instead and so go through the layout
 * pass of a frame.
 */
#include <gtest/gtest.h>

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/FlowLayoutGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace cueplay::ui {
namespace {

using engine::Vec2;

class LayoutTest : public testing::UiTest {
  protected:
    // The child only states a preferred size through LayoutElement; its rectangle is left for the
    // parent's group to set. Use Box where the group has to take the size from the rectangle
    // itself.
    engine::Object* Child(engine::Object* parent, const std::string& name, float prefW, float prefH) {
        engine::Object* o = world().CreateObject(name, parent);
        auto* e = o->AddComponent<LayoutElement>();
        e->preferredWidth = prefW;
        e->preferredHeight = prefH;
        return o;
    }
    // The rectangle in its parent's space (origin at the parent's bottom-left).
    static engine::Rect In(const engine::Object* o) {
        // The object must have a parent, whose resolved size is needed to turn anchors into a
        // position.
        return o->Rect().RectIn(o->Parent()->Rect().ResolvedSize());
    }
};

TEST_F(LayoutTest, VerticalColumnStacksPreferredHeightsFromTheTop) {
    engine::Object* column = Box("Column", {0, 0}, {200, 500});
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->SetPadding({10, 10, 5, 5});
    v->SetSpacing(4);
    v->SetChildForceExpand(true, false);
    engine::Object* a = Child(column, "A", 50, 120);
    engine::Object* b = Child(column, "B", 50, 80);
    engine::Object* c = Child(column, "C", 50, 200);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    // Widths are 200 - 10 - 10 = 180 rather than the preferred 50, because expansion is forced
    // across the column. Along the column it is off, so heights stay as preferred although 82
    // units are left over. The bottoms come to 375 for A, 291 for B and 87 for C.
    EXPECT_EQ(In(a), (engine::Rect{10, 500 - 5 - 120, 180, 120}));
    EXPECT_EQ(In(b), (engine::Rect{10, 500 - 5 - 120 - 4 - 80, 180, 80}));
    EXPECT_EQ(In(c), (engine::Rect{10, 500 - 5 - 120 - 4 - 80 - 4 - 200, 180, 200}));
    // Axis 1 is the vertical one. Both paddings and the two gaps count, which makes 418.
    EXPECT_FLOAT_EQ(v->PreferredSize(1), 5 + 120 + 4 + 80 + 4 + 200 + 5);

    // Hidden children leave no gap.
    b->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    // B takes its height of 80 and one gap of 4 with it, so C rises from 87 to 171.
    EXPECT_FLOAT_EQ(In(c).y, 500 - 5 - 120 - 4 - 200);
}

TEST_F(LayoutTest, VerticalColumnSqueezesTowardsMinimumsAndSharesExtraByFlexibility) {
    engine::Object* column = Box("Column", {0, 0}, {100, 100});
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->SetChildForceExpand(true, false);
    engine::Object* a = Child(column, "A", 10, 100);
    engine::Object* b = Child(column, "B", 10, 100);
    // The column offers 100, which is 40 more than the minimums (20 + 40) in a span of 140 up to
    // the preferred 200. So a child gets its minimum plus 40 / 140 = 0.2857 of its own way to the
    // preferred height.
    a->GetComponent<LayoutElement>()->minHeight = 20;
    b->GetComponent<LayoutElement>()->minHeight = 40;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    // Halfway between the minimums (60) and the preferred sizes (200) is 100.
    EXPECT_NEAR(In(a).height, 20 + 0.2857f * 80, 0.01f);
    // A gets about 42.86 and B 40 + 0.2857 * 60, about 57.14; together they fill the column
    // exactly.
    EXPECT_NEAR(In(a).height + In(b).height, 100, 0.01f);

    column->Rect().SetSizeDelta({100, 300});
    // At 300 there are 100 units beyond the preferred sizes. Only B is flexible, so it takes them
    // all and A stays at 100.
    b->GetComponent<LayoutElement>()->flexibleHeight = 1;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    EXPECT_FLOAT_EQ(In(a).height, 100);
    EXPECT_FLOAT_EQ(In(b).height, 200);
}

TEST_F(LayoutTest, HorizontalRowAlignsUncontrolledChildren) {
    engine::Object* row = Box("Row", {0, 0}, {300, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->SetChildControlSize(false, false);
    h->SetChildForceExpand(false, false);
    h->SetChildAlignment(Alignment::MiddleCenter);
    h->SetSpacing(10);
    // The group does not control sizes here, so these come from the rectangles, and the positions
    // given to Box are replaced by the layout.
    engine::Object* a = Box("A", {0, 0}, {50, 20}, row);
    engine::Object* b = Box("B", {0, 0}, {70, 40}, row);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
    // The content is 50 + 10 + 70 = 130 wide, so it starts at (300 - 130) / 2 = 85 and B follows
    // at 85 + 50 + 10 = 145. Vertically the children are centred one by one: (100 - 20) / 2 = 40
    // and (100 - 40) / 2 = 30.
    EXPECT_EQ(In(a), (engine::Rect{85, 40, 50, 20}));
    EXPECT_EQ(In(b), (engine::Rect{145, 30, 70, 40}));
}

TEST_F(LayoutTest, FlowWrapsChildrenIntoRows) {
    engine::Object* flow = Box("Flow", {0, 0}, {250, 300});
    auto* f = flow->AddComponent<FlowLayoutGroup>();
    f->SetSpacing({10, 5});
    std::vector<engine::Object*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(Child(flow, "Item" + std::to_string(i), 70, 30));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*flow);
    // Three fit in 250 (70 + 10 + 70 + 10 + 70 = 230), the fourth starts a new row.
    EXPECT_EQ(In(items[0]), (engine::Rect{0, 270, 70, 30}));
    EXPECT_EQ(In(items[2]), (engine::Rect{160, 270, 70, 30}));
    // The second row lies one row height and one vertical gap lower: 300 - 30 - 5 - 30 = 235.
    EXPECT_EQ(In(items[3]), (engine::Rect{0, 235, 70, 30}));
    EXPECT_EQ(In(items[4]), (engine::Rect{80, 235, 70, 30}));
    // Two rows of 30 and the gap of 5 between them; the flow's own height of 300 does not matter.
    EXPECT_FLOAT_EQ(f->PreferredSize(1), 65);

    f->SetChildAlignment(Alignment::UpperCenter);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*flow);
    // Rows are aligned separately: the last one holds two items, 70 + 10 + 70 = 150 wide, and is
    // centred by its own width.
    EXPECT_FLOAT_EQ(In(items[3]).x, (250 - 150) / 2.0f);
}

TEST_F(LayoutTest, GridFillsRowsOfFixedCells) {
    engine::Object* grid = Box("Grid", {0, 0}, {220, 300});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->SetCellSize({50, 40});
    g->SetSpacing({10, 10});
    std::vector<engine::Object*> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back(Box("Cell" + std::to_string(i), {0, 0}, {1, 1}, grid));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*grid);
    // 220 wide holds 3 columns of 50 with 10 between, not 4.
    EXPECT_EQ(In(cells[0]), (engine::Rect{0, 260, 50, 40}));
    // The cell size replaces the 1 x 1 given to Box. Four columns would need 4 * 50 + 3 * 10 =
    // 230, so the third cell ends the row at 2 * (50 + 10) = 120.
    EXPECT_EQ(In(cells[2]), (engine::Rect{120, 260, 50, 40}));
    EXPECT_EQ(In(cells[3]), (engine::Rect{0, 210, 50, 40}));
    g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 2);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*grid);
    // With two columns the third cell opens the second row, although a third column would still
    // fit.
    EXPECT_EQ(In(cells[2]), (engine::Rect{0, 210, 50, 40}));
    EXPECT_FLOAT_EQ(g->PreferredSize(1), 3 * 40 + 2 * 10);
}

TEST_F(LayoutTest, DeferredRebuildHappensAtTheNextLayoutPass) {
    engine::Object* column = Box("Column", {0, 0}, {200, 400});
    column->AddComponent<VerticalLayoutGroup>()->SetChildForceExpand(true, false);
    engine::Object* a = Child(column, "A", 50, 100);
    tw.Step();
    EXPECT_FLOAT_EQ(In(a).y, 300);

    // Moved by hand, the child stays put: nothing the layout depends on has changed.
    a->Rect().SetAnchoredPosition({a->Rect().AnchoredPosition().x, -300});
    tw.Step();
    // The y of -300 counts from the column's top to the child's middle: 400 - 300 - 50 = 50.
    EXPECT_FLOAT_EQ(In(a).y, 50);

    LayoutRebuilder::MarkLayoutForRebuild(*column);
    EXPECT_FLOAT_EQ(In(a).y, 50);  // not at once
    tw.Step();
    EXPECT_FLOAT_EQ(In(a).y, 300);
}

TEST_F(LayoutTest, LayoutPassPicksUpNewChildrenAndChangedTexts) {
    engine::Object* column = Box("Column", {0, 0}, {200, 400});
    column->AddComponent<VerticalLayoutGroup>()->SetChildForceExpand(true, false);
    // There is no LayoutElement here, so the height the group uses has to come from the text
    // itself.
    engine::Object* label = world().CreateObject("Label", column);
    auto* text = label->AddComponent<Text>();
    text->SetText("short");
    tw.Step();
    float oneLine = In(label).height;
    EXPECT_GT(oneLine, 0);
    text->SetText("a text long enough to wrap onto several lines of this narrow column");
    engine::Object* after = Child(column, "After", 10, 10);
    // Neither the new text nor the new child is followed by a call to MarkLayoutForRebuild; the
    // pass has to notice both.
    tw.Step();
    EXPECT_GT(In(label).height, 2 * oneLine);
    // The top edge of the 10 high child touches the label's bottom, so it was placed using the
    // label's new height.
    EXPECT_FLOAT_EQ(In(after).y + 10, In(label).y);
}

TEST_F(LayoutTest, ContentSizeFitterSizesANestedColumnToItsChildren) {
    engine::Object* panel = Box("Panel", {0, 0}, {200, 100});
    auto* v = panel->AddComponent<VerticalLayoutGroup>();
    v->SetPadding({0, 0, 10, 10});
    v->SetChildForceExpand(true, false);
    panel->AddComponent<ContentSizeFitter>()->SetFit(ContentSizeFitter::Fit::Unconstrained,
                                                     ContentSizeFitter::Fit::PreferredSize);
    Child(panel, "A", 10, 40);
    Child(panel, "B", 10, 60);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel);
    // The fitter replaces the height of 100 with 10 + 40 + 60 + 10 = 120. Its first argument is
    // for the width, which is left alone.
    EXPECT_FLOAT_EQ(panel->Rect().ResolvedSize().y, 120);
}

}  // namespace
}  // namespace cueplay::ui
