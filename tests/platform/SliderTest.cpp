// Sliders: a press puts the value under the finger, a drag follows it (whole numbers when asked),
// the fill and the handle show it, the release is announced once, a slider in a scroll view takes
// a sideways or slanted drag from the view, and one that is not interactable ignores the finger.
#include <gtest/gtest.h>

#include <vector>

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/RectMask2D.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

class SliderTest : public ::testing::Test {
 protected:
  // A 1000 x 100 slider from 0 to 100 in the middle of the canvas (window x 40..1040, y 1150..1250)
  // inside a scroll view whose content is taller than it.
  void SetUp() override {
    engine_ = test::headlessEngine();
    GameObject* view = GameObject::Create("Scroll");
    view->transform().sizeDelta = {1080, 1200};
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    scroll_ = view->AddComponent<ScrollRect>();
    scroll_->horizontal = false;
    content_ = GameObject::Create("Content", view);
    content_->transform().sizeDelta = {1080, 3000};
    scroll_->content = content_->ref();
    GameObject* o = GameObject::Create("Volume", content_);
    o->transform().sizeDelta = {1000, 100};
    o->AddComponent<Image>();
    GameObject* fill = GameObject::Create("Fill", o);
    fill->AddComponent<Image>();
    fill->transform().anchorMin = {0, 0};
    fill->transform().anchorMax = {1, 1};
    handle_ = GameObject::Create("Handle", o);
    handle_->transform().sizeDelta = {80, 80};
    handle_->AddComponent<Image>();
    slider_ = o->AddComponent<Slider>();
    slider_->maxValue = 100;
    slider_->wholeNumbers = true;
    slider_->fillRect = fill->ref();
    slider_->handleRect = handle_->ref();
    slider_->SetValueWithoutNotify(100);
    fill_ = fill;
    slider_->onValueChanged.AddListener([this](float v) { changes_.push_back(v); });
    slider_->onRelease.AddListener([this](float v) { releases_.push_back(v); });
    engine_->Frame(false);
  }
  void gesture(Vec2 from, const std::vector<Vec2>& steps) { test::pointerGesture(*engine_, from, steps); }
  float handleX() const { return handle_->transform().position().x; }

  std::unique_ptr<Engine> engine_;
  ScrollRect* scroll_ = nullptr;
  GameObject* content_ = nullptr;
  GameObject* handle_ = nullptr;
  GameObject* fill_ = nullptr;
  Slider* slider_ = nullptr;
  std::vector<float> changes_, releases_;
};

TEST_F(SliderTest, APressSetsTheValueUnderTheFingerAndADragFollowsItToTheEnds) {
  EXPECT_NEAR(handleX(), 1040, 0.5f) << "full: the handle at the right end";
  gesture({290, 1200}, {});
  EXPECT_EQ(slider_->value(), 25);
  EXPECT_NEAR(handleX(), 290, 0.5f);
  EXPECT_NEAR(fill_->transform().worldRect().w, 250, 0.5f);
  EXPECT_EQ(releases_, (std::vector<float>{25}));

  // Past the left end it holds at the minimum; the values in between are whole numbers.
  gesture({290, 1200}, {{403, 1200}, {-300, 1200}});
  EXPECT_EQ(slider_->value(), 0);
  EXPECT_EQ(changes_, (std::vector<float>{25, 36, 0}));
  EXPECT_EQ(releases_, (std::vector<float>{25, 0}));

  slider_->setValue(250);
  EXPECT_EQ(slider_->value(), 100);
  EXPECT_NEAR(handleX(), 1040, 0.5f);
}

TEST_F(SliderTest, ASlantedDragOnTheSliderMovesItAndNotTheScrollView) {
  const float before = content_->transform().anchoredPosition.y;
  gesture({540, 1200}, {{500, 1300}, {440, 1400}});
  EXPECT_EQ(slider_->value(), 40);
  EXPECT_EQ(content_->transform().anchoredPosition.y, before);
  // Beside the slider the same drag scrolls.
  gesture({540, 900}, {{540, 1000}, {540, 1100}});
  EXPECT_NE(content_->transform().anchoredPosition.y, before);
  EXPECT_EQ(slider_->value(), 40);
}

TEST_F(SliderTest, NotInteractableItIgnoresTheFinger) {
  slider_->interactable = false;
  gesture({290, 1200}, {{100, 1200}});
  EXPECT_EQ(slider_->value(), 100);
  EXPECT_TRUE(changes_.empty());
  EXPECT_TRUE(releases_.empty());
}

}  // namespace
