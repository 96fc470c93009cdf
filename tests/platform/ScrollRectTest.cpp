// Scroll views: the normalised position and its events, clamping and springing back, inertia,
// switching scrolling off, the wheel, masks, and presses that stay clicks on the cells.
#include <gtest/gtest.h>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectMask2D.h"
#include "platform/ScrollRect.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

class ScrollRectTest : public ::testing::Test {
 protected:
  // An 800 x 1000 view in the middle of the canvas (window x 140..940, y 700..1700) over a
  // 3000-high content of 4 x 10 cells of 200 x 300, each a button.
  void SetUp() override {
    engine_ = test::headlessEngine();
    view_ = GameObject::Create("Scroll");
    view_->transform().sizeDelta = {800, 1000};
    view_->AddComponent<Image>();
    view_->AddComponent<RectMask2D>();
    scroll_ = view_->AddComponent<ScrollRect>();
    scroll_->horizontal = false;
    content_ = GameObject::Create("Content", view_);
    Transform& t = content_->transform();
    t.anchorMin = t.anchorMax = t.pivot = {0.5f, 1};
    t.sizeDelta = {800, 3000};
    auto* grid = content_->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 300};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 4;
    for (int i = 0; i < 40; ++i) {
      GameObject* cell = GameObject::Create("Cell" + std::to_string(i), content_);
      cell->AddComponent<Image>();
      cell->AddComponent<Button>()->onClick.AddListener([this, i] { clicks_.push_back(i); });
    }
    scroll_->content = content_->ref();
    scroll_->onValueChanged.AddListener([this](Vec2 v) { events_.push_back(v.y); });
    engine_->Frame(false);
  }

  float contentY() const { return content_->transform().anchoredPosition.y; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(false);
  }
  // Presses at `from`, moves through each step (one frame each), releases at the last point.
  void drag(Vec2 from, const std::vector<Vec2>& steps) { test::pointerGesture(*engine_, from, steps); }

  std::unique_ptr<Engine> engine_;
  GameObject* view_ = nullptr;
  GameObject* content_ = nullptr;
  ScrollRect* scroll_ = nullptr;
  std::vector<float> events_;
  std::vector<int> clicks_;
};

TEST_F(ScrollRectTest, NormalisedPositionRoundTripsAndEveryChangeIsAnnounced) {
  // The view announces where it starts.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_FLOAT_EQ(events_[0], 1);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1);
  events_.clear();

  // 2000 of the content's 3000 are hidden; 1 is the top, 0 the bottom.
  const std::pair<float, float> cases[] = {{0, 2000}, {0.25f, 1500}, {0.75f, 500}, {1, 0}};
  for (auto [value, y] : cases) {
    scroll_->setVerticalNormalizedPosition(value);
    EXPECT_NEAR(contentY(), y, 1e-3) << value;
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), value, 1e-5);
    ASSERT_FALSE(events_.empty());
    EXPECT_NEAR(events_.back(), value, 1e-5);
  }
  EXPECT_EQ(events_.size(), 4u);
  // Nothing moves, nothing is announced - also not by the next frames.
  scroll_->setVerticalNormalizedPosition(1);
  frames(3);
  EXPECT_EQ(events_.size(), 4u);

  // Beyond the ends the position is held at them.
  scroll_->setVerticalNormalizedPosition(1.5f);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1);
  scroll_->setVerticalNormalizedPosition(-3);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 0);
  EXPECT_NEAR(contentY(), 2000, 1e-3);
}

TEST_F(ScrollRectTest, ContentThatFitsReadsAsTheTopAndDoesNotMove) {
  content_->GetComponent<GridLayoutGroup>()->SetEnabled(false);
  content_->transform().sizeDelta.y = 600;
  frames(1);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1);
  scroll_->setVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(contentY(), 0);
}

TEST_F(ScrollRectTest, AShortPressIsAClickOnTheCellAndADragScrollsInstead) {
  // Cell 5 (row 1, column 1): window x 340..540, y 1100..1400.
  Vec2 onCell5{440, 1250};
  scroll_->inertia = false;  // the content stays where the pointer left it
  drag(onCell5, {{440, 1255}});  // 5 pixels: still a tap
  EXPECT_EQ(clicks_, std::vector<int>{5});
  EXPECT_FLOAT_EQ(contentY(), 0);

  clicks_.clear();
  // The drag starts once the pointer passes the threshold; the content follows from there.
  drag(onCell5, {{440, 1255}, {440, 1300}, {440, 1400}});
  EXPECT_TRUE(clicks_.empty());
  EXPECT_NEAR(contentY(), 100, 1e-3);

  // A cell scrolled out of the view takes no press where it would be drawn.
  clicks_.clear();
  drag({440, 650}, {});
  EXPECT_TRUE(clicks_.empty());
  drag({440, 750}, {});
  EXPECT_EQ(clicks_, std::vector<int>{13});
}

TEST_F(ScrollRectTest, TurningVerticalOffStopsDraggingButNotTheCode) {
  scroll_->vertical = false;
  drag({440, 1250}, {{440, 1300}, {440, 1500}});
  frames(5);
  EXPECT_FLOAT_EQ(contentY(), 0);
  EXPECT_TRUE(clicks_.empty());
  scroll_->setVerticalNormalizedPosition(0);
  EXPECT_NEAR(contentY(), 2000, 1e-3);
  scroll_->vertical = true;
  drag({440, 1250}, {{440, 1200}, {440, 1100}});
  EXPECT_LT(contentY(), 2000);
}

TEST_F(ScrollRectTest, AFlickCoastsOnAndAPressStopsItAtOnce) {
  std::vector<Vec2> steps;
  for (int i = 1; i <= 8; ++i) steps.push_back({440, 900.0f + 40 * i});
  drag({440, 900}, steps);
  float released = contentY();
  ASSERT_GT(scroll_->velocity().y, 500);
  frames(10);
  float coasted = contentY();
  EXPECT_GT(coasted, released + 50);
  EXPECT_GT(scroll_->velocity().y, 0);

  Input::InjectPointerDown({440, 1000});
  engine_->Frame(false);
  EXPECT_EQ(scroll_->velocity(), Vec2(0, 0));
  float held = contentY();
  frames(5);
  EXPECT_FLOAT_EQ(contentY(), held);
  Input::InjectPointerUp({440, 1000});
  engine_->Frame(false);
}

TEST_F(ScrollRectTest, PulledPastAnEdgeElasticSpringsBackAndClampedStaysAtIt) {
  // Pulling the top downwards: the content follows less than the pointer, then springs back.
  drag({440, 1500}, {{440, 1480}, {440, 1300}, {440, 1100}});
  EXPECT_LT(contentY(), 0);
  EXPECT_GT(contentY(), -380);
  EXPECT_GT(scroll_->verticalNormalizedPosition(), 1);
  frames(120);
  EXPECT_NEAR(contentY(), 0, 0.5);
  EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1, 1e-3);

  scroll_->movementType = ScrollRect::MovementType::Clamped;
  scroll_->setVerticalNormalizedPosition(0);
  drag({440, 900}, {{440, 920}, {440, 1200}, {440, 1500}});
  EXPECT_NEAR(contentY(), 2000, 1e-3);
  frames(60);
  EXPECT_NEAR(contentY(), 2000, 1e-3);
}

TEST_F(ScrollRectTest, TheWheelStepsTheContentWithinItsEnds) {
  scroll_->movementType = ScrollRect::MovementType::Clamped;
  PointerEventData e;
  e.scrollDelta = -2;  // two notches towards the player: further down the list
  scroll_->OnScroll(e);
  EXPECT_FLOAT_EQ(contentY(), 2 * scroll_->scrollSensitivity);
  e.scrollDelta = 10;
  scroll_->OnScroll(e);
  EXPECT_FLOAT_EQ(contentY(), 0);
  scroll_->vertical = false;
  e.scrollDelta = -1;
  scroll_->OnScroll(e);
  EXPECT_FLOAT_EQ(contentY(), 0);
}

}  // namespace
