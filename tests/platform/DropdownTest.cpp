// Dropdowns: opening the list from the template, one item per option with the selected one marked,
// choosing an item, closing by a press outside (which reaches nothing below), keeping the list on
// screen, and editing the options from code.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/Button.h"
#include "platform/Dropdown.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/SceneLoader.h"
#include "platform/Text.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// A 600 x 120 dropdown at window (240..840, 1740..1860) over a full-screen button; its template is a
// 600-high scrolling list below it with one 120-high item (a button with a label and a checkmark).
const char* SCENE = R"({"objects": [
  {"name": "Behind", "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}, {"type": "Button"}]},
  {"name": "Language", "rect": {"size": [600, 120], "pos": [0, 600]},
   "components": [
     {"type": "Image"},
     {"type": "Dropdown", "template": "Language/Template", "captionText": "Language/Label",
      "itemText": "Language/Template/Viewport/Content/Item/ItemLabel",
      "options": ["English", {"text": "French"}, "German"], "value": 1}],
   "children": [
     {"name": "Label", "rect": {"anchor": "stretch"}, "components": [{"type": "Text"}]},
     {"name": "Template", "active": false,
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 1], "size": [0, 600]},
      "components": [{"type": "Image"},
                     {"type": "ScrollRect", "content": "Language/Template/Viewport/Content",
                      "viewport": "Language/Template/Viewport", "horizontal": false}],
      "children": [
        {"name": "Viewport", "rect": {"anchor": "stretch"}, "components": [{"type": "RectMask2D"}],
         "children": [
           {"name": "Content", "rect": {"anchor": "top-stretch", "size": [0, 120]},
            "children": [
              {"name": "Item", "rect": {"anchor": "top-stretch", "size": [0, 120]},
               "components": [{"type": "Image"}, {"type": "Button"}],
               "children": [
                 {"name": "ItemLabel", "rect": {"anchor": "stretch"}, "components": [{"type": "Text"}]},
                 {"name": "Item Checkmark", "rect": {"anchor": "left", "size": [40, 40]},
                  "components": [{"type": "Image"}]}]}]}]}]}]}
]})";

class DropdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = test::headlessEngine();
    auto scene = std::make_shared<nlohmann::json>(nlohmann::json::parse(SCENE));
    ASSERT_TRUE(SceneLoader::BuildScene(*scene, scene, engine_->sceneRoot(), "DropdownScene"));
    engine_->sceneRoot()->awakeComponents();
    dropdown_ = engine_->sceneRoot()->Find("Language")->GetComponent<Dropdown>();
    ASSERT_NE(dropdown_, nullptr);
    engine_->sceneRoot()->Find("Behind")->GetComponent<Button>()->onClick.AddListener([this] { ++behindClicks_; });
    dropdown_->onValueChanged.AddListener([this](int v) { changes_.push_back(v); });
    engine_->Frame(false);
  }
  void tap(Vec2 p) {
    Input::InjectPointerDown(p);
    Input::InjectPointerUp(p);
    engine_->Frame(false);
  }
  std::string caption() const { return dropdown_->captionText->text; }
  GameObject* tmpl() const { return dropdown_->template_.get(); }

  std::unique_ptr<Engine> engine_;
  Dropdown* dropdown_ = nullptr;
  int behindClicks_ = 0;
  std::vector<int> changes_;
};

TEST_F(DropdownTest, TheListShowsEveryOptionAndAChoiceSelectsItAndCloses) {
  EXPECT_EQ(dropdown_->value(), 1);
  EXPECT_EQ(caption(), "French");
  tap({540, 1800});
  ASSERT_TRUE(dropdown_->IsExpanded());
  EXPECT_TRUE(tmpl()->activeInHierarchy());
  EXPECT_EQ(tmpl()->parent(), engine_->sceneRoot());  // above everything else
  auto items = dropdown_->items();
  ASSERT_EQ(items.size(), 3u);
  const char* names[] = {"English", "French", "German"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i]->Find("ItemLabel")->GetComponent<Text>()->text, names[i]);
    EXPECT_EQ(items[i]->Find("Item Checkmark")->activeSelf(), i == 1);
  }
  // Three items of 120 under the dropdown; the 600-high window shrinks to them.
  Rect list = tmpl()->transform().worldRect();
  EXPECT_FLOAT_EQ(list.y + list.h, 1740);
  EXPECT_FLOAT_EQ(list.h, 360);
  Rect german = items[2]->transform().worldRect();
  EXPECT_FLOAT_EQ(german.y, 1740 - 360);

  tap({540, 1440});
  EXPECT_FALSE(dropdown_->IsExpanded());
  EXPECT_EQ(dropdown_->value(), 2);
  EXPECT_EQ(caption(), "German");
  EXPECT_EQ(changes_, std::vector<int>{2});
  EXPECT_FALSE(tmpl()->activeSelf());
  EXPECT_EQ(tmpl()->parent(), dropdown_->gameObject());
  EXPECT_FLOAT_EQ(tmpl()->transform().size().y, 600);
  engine_->Frame(false);
  // The copies are gone; the prototype stays for the next time.
  EXPECT_EQ(tmpl()->Find("Viewport/Content")->childCount(), 1);
  EXPECT_EQ(behindClicks_, 0);
}

TEST_F(DropdownTest, APressOutsideClosesTheListWithoutAChangeAndReachesNothingBelow) {
  tap({540, 1800});
  ASSERT_TRUE(dropdown_->IsExpanded());
  tap({540, 300});
  EXPECT_FALSE(dropdown_->IsExpanded());
  EXPECT_EQ(dropdown_->value(), 1);
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(behindClicks_, 0);
  // With the list closed the button below takes presses again.
  tap({540, 300});
  EXPECT_EQ(behindClicks_, 1);
  // Reopening works the same way; hiding the dropdown closes its list.
  tap({540, 1800});
  ASSERT_TRUE(dropdown_->IsExpanded());
  dropdown_->gameObject()->SetActive(false);
  EXPECT_FALSE(dropdown_->IsExpanded());
  EXPECT_FALSE(tmpl()->activeSelf());
  EXPECT_EQ(tmpl()->parent(), dropdown_->gameObject());
}

TEST_F(DropdownTest, NearTheBottomOfTheScreenTheListOpensAbove) {
  dropdown_->transform().anchoredPosition = {0, -1100};  // window y 40..160
  engine_->Frame(false);
  tap({540, 100});
  ASSERT_TRUE(dropdown_->IsExpanded());
  Rect list = tmpl()->transform().worldRect();
  EXPECT_FLOAT_EQ(list.y, 160);
  EXPECT_FLOAT_EQ(list.h, 360);
}

TEST_F(DropdownTest, OptionsAndValueCanBeChangedFromCode) {
  dropdown_->setValue(7);  // held within the options
  EXPECT_EQ(dropdown_->value(), 2);
  dropdown_->setValue(2);  // no change, no event
  EXPECT_EQ(changes_, std::vector<int>{2});
  dropdown_->SetValueWithoutNotify(0);
  EXPECT_EQ(caption(), "English");
  EXPECT_EQ(changes_.size(), 1u);

  // Relabelling the options (as a translated dropdown does) shows after a refresh.
  dropdown_->options[0].text = "Anglais";
  dropdown_->RefreshShownValue();
  EXPECT_EQ(caption(), "Anglais");

  dropdown_->ClearOptions();
  EXPECT_EQ(caption(), "");
  dropdown_->setValue(1);  // nothing to select
  EXPECT_EQ(dropdown_->value(), 0);
  dropdown_->AddOptions(std::vector<std::string>{"One", "Two"});
  EXPECT_EQ(caption(), "One");
  dropdown_->setValue(1);
  EXPECT_EQ(caption(), "Two");

  dropdown_->interactable = false;
  tap({540, 1800});
  EXPECT_FALSE(dropdown_->IsExpanded());
}

}  // namespace
