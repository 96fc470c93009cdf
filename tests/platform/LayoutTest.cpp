// Layout groups: rows, columns and grids with padding, spacing, alignment, controlled sizes,
// inactive and ignored children, preferred sizes, size fitting, freezing, and scene fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ContentSizeFitter.h"
#include "platform/GameObject.h"
#include "platform/GridLayoutGroup.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/LayoutElement.h"
#include "platform/SceneLoader.h"
#include "platform/VerticalLayoutGroup.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// Builds panels with a layout group, runs a frame or forces a rebuild, and compares where the
// children end up. The panel and child helpers make the objects, and fromTopLeft turns world
// rectangles into distances from the parent's top-left corner, the terms in which padding and
// spacing are given. Children must be read after the pass that arranges them. The last test takes
// its groups from scene JSON to check how fields are spelled there.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_ = test::headlessEngine(); }

  // A 1000 x 800 panel in the middle of the 1080 x 2400 canvas (canvas scale 1).
  template <class G>
  G* panel(GameObject*& o) {
    // The object goes back through the reference parameter, while the return value is the group
    // added to it.
    o = GameObject::Create("Panel");
    o->transform().sizeDelta = {1000, 800};
    return o->AddComponent<G>();
  }
  GameObject* child(GameObject* parent, Vec2 size, const std::string& name = "Child") {
    GameObject* c = GameObject::Create(name, parent);
    c->transform().sizeDelta = size;
    return c;
  }
  // A child's rectangle measured from the parent's top-left corner, y growing downwards.
  static Rect fromTopLeft(GameObject* c) {
    Rect p = c->parent()->transform().worldRect(), r = c->transform().worldRect();
    // World y grows upwards, so the distance from the top is the parent's top edge less the
    // child's. With a parent from 0 to 800 and a child at 700 that is 70 high, it is 800 - 770 =
    // 30.
    return {r.x - p.x, (p.y + p.h) - (r.y + r.h), r.w, r.h};
  }

  std::unique_ptr<Engine> engine_;
};

TEST_F(LayoutTest, HorizontalRowPlacesActiveChildrenWithPaddingSpacingAndAlignment) {
  struct Case {
    TextAnchor alignment;
    float firstX;     // left edge of the first child
    float rowShareY;  // 0 top, 0.5 middle, 1 bottom of the free height
  };
  // Children 100 + 200 + 50 wide with two gaps of 5: 360 of 1000 - (10 + 20) padding.
  const Case cases[] = {{TextAnchor::UpperLeft, 10, 0},
                        {TextAnchor::MiddleCenter, 10 + (1000 - 390) * 0.5f, 0.5f},
                        {TextAnchor::LowerRight, 10 + (1000 - 390), 1}};
  for (const Case& k : cases) {
    GameObject* p;
    // The order is left, right, top, bottom, as the expected positions and preferred sizes below
    // show.
    auto* g = panel<HorizontalLayoutGroup>(p);
    g->padding = {10, 20, 30, 40};
    g->spacing = 5;
    // Without control or forced expansion the children keep their own sizes, and the free room
    // only moves the row as a whole.
    g->childControlWidth = g->childControlHeight = false;
    g->childForceExpandWidth = g->childForceExpandHeight = false;
    g->childAlignment = k.alignment;
    GameObject* a = child(p, {100, 50});
    // Placed between two counted children, so that b would be shifted if the inactive one still
    // took up room.
    GameObject* hidden = child(p, {300, 300});
    hidden->SetActive(false);
    GameObject* b = child(p, {200, 60});
    GameObject* ignored = child(p, {77, 77});
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    ignored->transform().anchoredPosition = {12, 34};
    GameObject* c = child(p, {50, 70});
    engine_->Frame(false);

    SCOPED_TRACE(static_cast<int>(k.alignment));
    EXPECT_FLOAT_EQ(fromTopLeft(a).x, k.firstX);
    // 100 + 5 leads to b, and 100 + 5 + 200 + 5 = 310 to c; the hidden and the ignored child add
    // neither width nor gap.
    EXPECT_FLOAT_EQ(fromTopLeft(b).x, k.firstX + 105);
    EXPECT_FLOAT_EQ(fromTopLeft(c).x, k.firstX + 310);
    for (GameObject* o : {a, b, c}) {
      Rect r = fromTopLeft(o);
      // Each child is aligned by its own height. For a, 50 high, in the middle: 730 inner height
      // leaves 680 free, so y = 30 + 340 = 370.
      EXPECT_FLOAT_EQ(r.y, 30 + (800 - 70 - r.h) * k.rowShareY);
      EXPECT_FLOAT_EQ(r.w, o == a ? 100 : o == b ? 200 : 50);  // sizes untouched
    }
    EXPECT_EQ(ignored->transform().anchoredPosition, Vec2(12, 34));
    EXPECT_FLOAT_EQ(g->preferredSize(0), 10 + 360 + 20);
    // 70 is the tallest counted child; the hidden one (300) and the ignored one (77) would have
    // given more.
    EXPECT_FLOAT_EQ(g->preferredSize(1), 30 + 70 + 40);
    GameObject::DestroyImmediate(p);
  }
}

TEST_F(LayoutTest, VerticalColumnGivesControlledSizesFromLayoutElements) {
  GameObject* p;
  auto* g = panel<VerticalLayoutGroup>(p);
  g->padding = {20, 20, 10, 10};
  g->spacing = 10;
  g->childForceExpandHeight = false;  // widths are still forced to the column
  auto element = [&](float pref, float flex) {
    // The 5 x 5 size must not survive: the group controls both sizes and takes the heights from
    // the LayoutElement.
    GameObject* c = child(p, {5, 5});
    auto* e = c->AddComponent<LayoutElement>();
    e->minHeight = 50;
    e->preferredHeight = pref;
    e->flexibleHeight = flex;
    return c;
  };
  GameObject* a = element(100, 0);
  GameObject* b = element(200, 0);
  GameObject* rest = element(100, 1);
  engine_->Frame(false);
  // 780 inner height: 100 + 200 + 100 preferred + 20 spacing leaves 360 for the flexible one.
  EXPECT_FLOAT_EQ(fromTopLeft(a).y, 10);
  EXPECT_FLOAT_EQ(fromTopLeft(a).h, 100);
  // 10 + 100 + 10 = 120, and the next child starts at 120 + 200 + 10 = 330.
  EXPECT_FLOAT_EQ(fromTopLeft(b).y, 120);
  EXPECT_FLOAT_EQ(fromTopLeft(rest).y, 330);
  EXPECT_FLOAT_EQ(fromTopLeft(rest).h, 460);
  for (GameObject* o : {a, b, rest}) {
    EXPECT_FLOAT_EQ(fromTopLeft(o).x, 20);
    // The column is 1000 wide less 20 of padding on each side.
    EXPECT_FLOAT_EQ(fromTopLeft(o).w, 960);
  }

  // Too little room: every child shrinks between its minimum and preferred height alike.
  // Totals: 190 at the minimum heights, 440 at the preferred ones; halfway between them.
  p->transform().sizeDelta.y = 315;
  engine_->Frame(false);
  // 315 - 20 padding - 20 spacing leaves 275 for the children, between 150 at their minimum and
  // 400 at their preferred heights: a share of (275 - 150) / 250 = 0.5. So a gets 50 + 25 and b 50
  // + 75. With nothing left over, the flexible child gets no more than a.
  EXPECT_FLOAT_EQ(fromTopLeft(a).h, 75);
  EXPECT_FLOAT_EQ(fromTopLeft(b).h, 125);
  EXPECT_FLOAT_EQ(fromTopLeft(rest).h, 75);
  EXPECT_FLOAT_EQ(fromTopLeft(rest).y, 10 + 75 + 10 + 125 + 10);
}

TEST_F(LayoutTest, GridFillsRowsFromTheTopLeftAndReportsItsPreferredHeight) {
  GameObject* p;
  auto* g = panel<GridLayoutGroup>(p);
  g->padding = {15, 15, 25, 5};
  g->cellSize = {200, 100};
  g->spacing = {10, 20};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 4;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 10; ++i) cells.push_back(child(p, {30, 30}, "Cell" + std::to_string(i)));
  // The cells after the inactive one must close up, so positions are checked by the index among
  // the active ones: Cell3 stands at index 2.
  cells[2]->SetActive(false);
  engine_->Frame(false);

  std::vector<GameObject*> active;
  for (GameObject* c : cells)
    if (c->activeSelf()) active.push_back(c);
  for (size_t i = 0; i < active.size(); ++i) {
    Rect r = fromTopLeft(active[i]);
    SCOPED_TRACE(i);
    // A step is cell plus spacing: 210 across and 120 down. Index 5 is column 1 of row 1, at x 225
    // and y 145.
    EXPECT_FLOAT_EQ(r.x, 15 + 210 * (i % 4));
    EXPECT_FLOAT_EQ(r.y, 25 + 120 * (i / 4));
    EXPECT_FLOAT_EQ(r.w, 200);
    EXPECT_FLOAT_EQ(r.h, 100);
  }
  // Nine cells in rows of four: three rows.
  EXPECT_EQ(g->rowCount(), 3);
  EXPECT_FLOAT_EQ(g->preferredSize(1), 25 + 5 + 3 * 100 + 2 * 20);
  EXPECT_FLOAT_EQ(g->preferredSize(0), 15 + 15 + 4 * 200 + 3 * 10);

  // Flexible: as many columns as the width takes (four of 210 in 970 + 10, three in 770 + 10).
  g->constraint = GridLayoutGroup::Constraint::Flexible;
  engine_->Frame(false);
  // The last column needs no gap after it, hence one spacing added to the inner width: 980 / 210
  // gives 4 whole columns, and 780 / 210 gives 3.
  EXPECT_EQ(g->columnCount(), 4);
  p->transform().sizeDelta.x = 800;
  engine_->Frame(false);
  EXPECT_EQ(g->columnCount(), 3);
  // With three columns, index 3 opens the second row.
  EXPECT_FLOAT_EQ(fromTopLeft(active[3]).x, 15);
  EXPECT_FLOAT_EQ(fromTopLeft(active[3]).y, 25 + 120);
  EXPECT_FLOAT_EQ(g->preferredSize(1), 30 + 3 * 100 + 2 * 20);
}

TEST_F(LayoutTest, SizeFitterMakesTheContentFollowItsGrid) {
  GameObject* p;
  auto* g = panel<GridLayoutGroup>(p);
  g->cellSize = {250, 300};
  g->spacing = {0, 40};
  g->padding = {0, 0, 50, 50};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 4;
  auto& t = p->transform();
  // A pivot at the top keeps that edge in place when the height changes; with a centred pivot the
  // content would grow both ways and the check on top would fail.
  t.anchorMin = t.anchorMax = t.pivot = {0.5f, 1};  // grows downwards from the top
  auto* fit = p->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 8; ++i) child(p, {1, 1});
  engine_->Frame(false);
  // Eight cells in rows of four make two rows: 100 padding + 600 + one gap of 40 = 740. Four more
  // cells add a row and a gap, 1080 in all.
  EXPECT_FLOAT_EQ(t.size().y, 100 + 2 * 300 + 40);
  float top = t.worldRect().y + t.worldRect().h;
  for (int i = 0; i < 4; ++i) child(p, {1, 1});
  engine_->Frame(false);
  EXPECT_FLOAT_EQ(t.size().y, 100 + 3 * 300 + 2 * 40);
  EXPECT_FLOAT_EQ(t.worldRect().y + t.worldRect().h, top);
  EXPECT_FLOAT_EQ(t.size().x, 1000);  // horizontal is left alone
}

TEST_F(LayoutTest, ChangesAreFollowedUntilTheGroupIsDisabled) {
  GameObject* p;
  auto* g = panel<HorizontalLayoutGroup>(p);
  g->childControlWidth = g->childControlHeight = false;
  g->childForceExpandWidth = g->childForceExpandHeight = false;
  GameObject* a = child(p, {100, 100});
  GameObject* b = child(p, {100, 100});
  engine_->Frame(false);
  EXPECT_FLOAT_EQ(fromTopLeft(b).x, 100);

  // No rebuild is asked for: the group has to pick up its own changed field and the child's new
  // width by the next frame, putting b at 150 + 30 = 180.
  g->spacing = 30;
  a->transform().sizeDelta.x = 150;
  engine_->Frame(false);
  EXPECT_FLOAT_EQ(fromTopLeft(b).x, 180);

  // Switched off (as the collection does while hidden): positions stay as they are.
  g->SetEnabled(false);
  a->SetActive(false);
  GameObject* c = child(p, {100, 100});
  // A position no layout would give, so any arranging by the disabled group would show.
  c->transform().anchoredPosition = {-999, 0};
  engine_->Frame(false);
  // Even an explicit rebuild must do nothing while the group is disabled.
  g->ForceRebuild();
  EXPECT_FLOAT_EQ(fromTopLeft(b).x, 180);
  EXPECT_FLOAT_EQ(c->transform().anchoredPosition.x, -999);

  g->SetEnabled(true);
  engine_->Frame(false);
  // Enabling catches up with all that changed meanwhile: a is inactive, so b moves to the start
  // and c follows at 100 + 30.
  EXPECT_FLOAT_EQ(fromTopLeft(b).x, 0);
  EXPECT_FLOAT_EQ(fromTopLeft(c).x, 130);
}

TEST_F(LayoutTest, NestedRowsAreArrangedInTheSameFrameAndForceRebuildWorksAtOnce) {
  GameObject* p;
  auto* column = panel<VerticalLayoutGroup>(p);
  column->childForceExpandHeight = false;
  column->spacing = 10;
  std::vector<GameObject*> slots;
  for (int r = 0; r < 2; ++r) {
    GameObject* row = child(p, {0, 0}, "Row" + std::to_string(r));
    auto* e = row->AddComponent<LayoutElement>();
    e->preferredHeight = 300;
    e->flexibleHeight = 0;  // a row would otherwise pass on its slots' wish to grow
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 20;
    for (int i = 0; i < 4; ++i) slots.push_back(child(row, {0, 0}));
  }
  // No frame has run yet, so this one call has to size the rows and then the slots inside them.
  column->ForceRebuild();
  // Four slots share 1000 - 3 * 20, each as tall as its row.
  Rect s = fromTopLeft(slots[5]);
  // slots[5] is the second slot of the second row. Each slot is (1000 - 60) / 4 = 235 wide, so it
  // starts after one slot and one gap, at 255.
  EXPECT_FLOAT_EQ(s.x, 235 + 20);
  EXPECT_FLOAT_EQ(s.w, 235);
  EXPECT_FLOAT_EQ(s.h, 300);
  // The second row lies below the first one's 300 and the spacing of 10.
  EXPECT_FLOAT_EQ(fromTopLeft(slots[5]->parent()).y, 310);
}

TEST_F(LayoutTest, SceneFilesSetLayoutFieldsByName) {
  auto scene = std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({"objects": [
    {"name": "Grid", "rect": {"size": [1000, 800]},
     "components": [
       {"type": "GridLayoutGroup", "padding": {"left": 10, "top": 20}, "cellSize": [100, 50],
        "spacing": [5, 6], "constraint": "FixedColumnCount", "constraintCount": 3,
        "childAlignment": "upper-center", "startCorner": "UpperRight"},
       {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
     "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}]},
    {"name": "Row", "components": [
       {"type": "HorizontalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": 12, "childControlWidth": false,
        "childAlignment": 8, "reverseArrangement": true}]}
  ]})"));
  ASSERT_TRUE(SceneLoader::BuildScene(*scene, scene, engine_->sceneRoot(), "LayoutScene"));
  engine_->sceneRoot()->awakeComponents();
  engine_->Frame(false);

  GameObject* grid = engine_->sceneRoot()->Find("Grid");
  auto* g = grid->GetComponent<GridLayoutGroup>();
  ASSERT_NE(g, nullptr);
  // Sides left out of the object form stay 0; the Row below uses the list form of four numbers.
  EXPECT_EQ(g->padding, (RectOffset{10, 0, 20, 0}));
  EXPECT_EQ(g->constraint, GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_EQ(g->childAlignment, TextAnchor::UpperCenter);
  // Filled from the upper right: A at the right of the first row, D below it.
  Rect a = fromTopLeft(grid->Find("A")), d = fromTopLeft(grid->Find("D"));
  // The three columns are 310 wide, centred in the 990 beside the left padding: 10 + 340 = 350.
  // The rightmost column starts two steps of 105 further on, at 560.
  float blockLeft = 10 + (1000 - 10 - (3 * 100 + 2 * 5)) * 0.5f;
  EXPECT_FLOAT_EQ(a.x, blockLeft + 2 * 105);
  EXPECT_FLOAT_EQ(d.x, blockLeft + 2 * 105);
  EXPECT_FLOAT_EQ(d.y, 20 + 56);
  // The fitter has replaced the 800 from the file: 20 padding on top, two rows of 50 and one gap
  // of 6.
  EXPECT_FLOAT_EQ(grid->transform().size().y, 20 + 2 * 50 + 6);

  auto* h = engine_->sceneRoot()->Find("Row")->GetComponent<HorizontalLayoutGroup>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->padding, (RectOffset{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(h->spacing, 12);
  EXPECT_FALSE(h->childControlWidth);
  // An alignment may be given by number as well as by name.
  EXPECT_EQ(h->childAlignment, TextAnchor::LowerRight);
  EXPECT_TRUE(h->reverseArrangement);
}

}  // namespace
