// One guide popup on a small screen made in code: a row of three buttons in a layout, a panel
// holding a button, the dimmed backdrop with the popup. Pins what a player sees and can tap: the
// lifted control stays where it was and above the dimming, a tap on it does its own work and closes
// the popup, everything goes back as it was, the stage is saved; holds and delays; no dead end.
#include <gtest/gtest.h>

#include "menu/MenuTestSupport.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/Image.h"
#include "platform/PrefsStore.h"
#include "tutorial/TutorialClown.h"
#include "tutorial/TutorialManager.h"

using namespace eng;

namespace {

// Builds the same small screen for each test and leaves the popup closed. A test sets what the
// popup should lift, hold or delay, calls show(), then taps and runs time. The buttons write their
// names to `pressed` and the popup's onClose counts in `closes`, so a test can tell a control's
// own work from the closing of the popup.
class TutorialClownTest : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    GameObject* root = engine->sceneRoot();
    row = GameObject::Create("Row", root);
    place(row, {540, 300}, {900, 200});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 20;
    // The layout places these, so they get no position of their own. They are made from left to
    // right, which gives "Right" the sibling index 2 that a test expects back.
    for (const char* name : {"Left", "Middle", "Right"}) button(name, row);

    panel = GameObject::Create("Panel", root);
    place(panel, {540, 1200}, {400, 400});
    inner = button("Inner", panel);
    // The middle of the 400 by 400 panel; ALiftedControlFollowsItsPlaceWhenItsScreenMoves relies
    // on the two centres being the same.
    place(inner, {200, 200}, {200, 120});

    // Made after the row and the panel so that it lies over both and takes the taps meant for
    // them.
    backdrop = GameObject::Create("Backdrop", root);
    stretch(backdrop);
    backdrop->AddComponent<Image>()->color = Color{0, 0, 0, 0.7f};
    GameObject* popupObject = GameObject::Create("Popup", backdrop);
    stretch(popupObject);
    popup = popupObject->AddComponent<TutorialClown>();
    // The stage that closing writes to "tutorialStage".
    popup->id = static_cast<int>(TutorialPhase::UPGRADE);
    popup->onClose = [this] { ++closes; };
    // Closed to begin with: show() calls only ActivateClown, which has to bring up this parent as
    // well.
    backdrop->SetActive(false);
    // Lets the layout place the row before a test measures it.
    engine->Frame(false);
  }

  // With both anchors on one corner of the parent, sizeDelta is the size itself and `pos` is
  // measured from that corner.
  static void place(GameObject* o, Vec2 pos, Vec2 size) {
    Transform& t = o->transform();
    t.anchorMin = t.anchorMax = {0, 0};
    t.anchoredPosition = pos;
    t.sizeDelta = size;
  }
  // With the anchors on opposite corners, a sizeDelta of zero means exactly the parent's size.
  static void stretch(GameObject* o) {
    Transform& t = o->transform();
    t.anchorMin = {0, 0};
    t.anchorMax = {1, 1};
    t.sizeDelta = {0, 0};
  }
  // The listener keeps the pointer `name`, not a copy of the text, so pass a literal or a text
  // that outlives the button.
  GameObject* button(const char* name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<Image>();
    o->AddComponent<Button>()->onClick.AddListener([this, name] { pressed.push_back(name); });
    return o;
  }
  // Searches the row only. A lifted button is a child of the popup, so fetch it before show().
  GameObject* rowChild(const char* name) const { return row->Find(name); }
  void show() {
    popup->ActivateClown();
    engine->Frame(false);
  }
  Rect rectOf(GameObject* o) const { return o->transform().worldRect(); }

  GameObject *row = nullptr, *panel = nullptr, *inner = nullptr, *backdrop = nullptr;
  // Dangles once the popup has closed and been destroyed; a test that asks about it afterwards
  // needs a Ref.
  TutorialClown* popup = nullptr;
  std::vector<std::string> pressed;
  int closes = 0;
};

// Half a unit of tolerance absorbs float rounding in the layout.
void expectSameRect(const Rect& a, const Rect& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 0.5f) << what;
  EXPECT_NEAR(a.y, b.y, 0.5f) << what;
  EXPECT_NEAR(a.w, b.w, 0.5f) << what;
  EXPECT_NEAR(a.h, b.h, 0.5f) << what;
}

TEST_F(TutorialClownTest, ALiftedButtonStaysInPlaceAboveTheDimmingAndItsTapDoesItsWorkThenClosesThePopup) {
  GameObject* right = rowChild("Right");
  const Rect leftBefore = rectOf(rowChild("Left")), rightBefore = rectOf(right);
  const size_t listeners = right->GetComponent<Button>()->onClick.listenerCount();
  PrefsStore::SetInt("tutorialStage", 7);  // a later stage saved before: closing still saves its own
  popup->highlightedObjects = {right->ref()};
  popup->pulseObject = right->ref();
  // Taken while the popup lives; it turns empty when the popup is destroyed, which the raw pointer
  // cannot show.
  Ref<TutorialClown> clown = popup->ref<TutorialClown>();
  show();

  ASSERT_EQ(right->parent(), popup->gameObject()) << "drawn above the dimming";
  // Time for the pulse to grow the button. The centre must not move meanwhile, only the size.
  runSeconds(0.5);
  const Rect lifted = rectOf(right);
  EXPECT_NEAR(lifted.center().x, rightBefore.center().x, 0.5f);
  EXPECT_NEAR(lifted.center().y, rightBefore.center().y, 0.5f);
  EXPECT_GT(lifted.w, rightBefore.w + 1) << "it pulses";
  expectSameRect(rectOf(rowChild("Left")), leftBefore, "the row keeps its other buttons where they were");
  EXPECT_EQ(EventSystem::Raycast(rightBefore.center()), right) << "a finger on it reaches it";
  EXPECT_EQ(EventSystem::Raycast(rectOf(rowChild("Left")).center()), backdrop) << "the rest is under the dimming";

  tap(right);
  EXPECT_EQ(pressed, std::vector<std::string>{"Right"}) << "its own action ran";
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(PrefsStore::GetInt("tutorialStage", -1), static_cast<int>(TutorialPhase::UPGRADE));
  EXPECT_FALSE(backdrop->activeSelf());
  // Closing, saving and hiding show at once; the return to the row is checked a frame later.
  engine->Frame(false);
  ASSERT_EQ(right->parent(), row);
  EXPECT_EQ(right->siblingIndex(), 2);
  EXPECT_EQ(row->childCount(), 3) << "its stand-in is gone";
  EXPECT_EQ(right->GetComponent<Button>()->onClick.listenerCount(), listeners) << "no tap handler left behind";
  expectSameRect(rectOf(right), rightBefore, "back at its place, its pulse stopped");
  EXPECT_FALSE(clown) << "the popup is gone";
  // The same button without the popup: its own action runs a second time, and nothing is left to
  // count another close.
  tap(right);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(TutorialClownTest, WithHighlightChildrenThePopupLiftsTheFirstChildOfWhatItLists) {
  popup->highlightedObjects = {panel->ref()};
  popup->highlightChildren = true;
  show();
  EXPECT_EQ(inner->parent(), popup->gameObject());
  EXPECT_EQ(panel->parent(), engine->sceneRoot());
  ASSERT_EQ(popup->lifted().size(), 1u);
  EXPECT_EQ(popup->lifted()[0].get(), inner);
}

TEST_F(TutorialClownTest, HeldOpenATapDoesOnlyTheControlsOwnWorkThenClosesOnceTheHoldIsOver) {
  GameObject* middle = rowChild("Middle");
  popup->highlightedObjects = {middle->ref()};
  // Set before the popup opens, and still in force once it is shown.
  popup->HoldOpen(1.0f);
  show();
  EXPECT_FALSE(popup->canBeClosed);
  tap(middle);
  EXPECT_EQ(pressed.size(), 1u);
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(middle->parent(), popup->gameObject()) << "still lifted";
  // The stage is saved by closing, so a tap during the hold must not write it.
  EXPECT_FALSE(PrefsStore::HasKey("tutorialStage"));
  // The frame in show() has already used part of the hold, so a full second more takes it past its
  // end.
  runSeconds(1.0);
  EXPECT_TRUE(popup->canBeClosed);
  tap(middle);
  EXPECT_EQ(pressed.size(), 2u);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(middle->parent(), row);
}

TEST_F(TutorialClownTest, TapToCloseWaitsOutTheUnlockDelayAndPutsBackWhatItLifted) {
  GameObject* catcher = GameObject::Create("Catcher", popup->gameObject());
  stretch(catcher);
  catcher->AddComponent<Image>()->color = Color{0, 0, 0, 0};
  // Behind the lifted button, or this invisible full-size image would take the taps meant for it.
  catcher->SetAsFirstSibling();
  popup->tapToClose = catcher->ref();
  popup->unlockDelay = 0.8f;
  popup->highlightedObjects = {inner->ref()};
  show();
  // Away from the lifted button, which sits in the middle.
  const Vec2 corner{100, 2000};
  // Presses a point, not an object, so whatever lies on top there receives it.
  auto tapCorner = [&] {
    press(corner);
    release(corner);
  };
  EXPECT_FALSE(popup->closeUnlocked);
  tapCorner();
  EXPECT_EQ(closes, 0);
  // Just past the 0.8 second delay.
  runSeconds(0.85);
  EXPECT_TRUE(popup->closeUnlocked);
  tapCorner();
  EXPECT_EQ(closes, 1);
  engine->Frame(false);
  // The button was a child of the popup, so it must be back in its panel before the popup is
  // destroyed, or it would go too.
  EXPECT_EQ(inner->parent(), panel) << "not destroyed with the popup";
  EXPECT_FALSE(inner->destroyed());
}

TEST_F(TutorialClownTest, ATapOnTheDimmingClosesThePopupOnlyWhenNoneOfItsControlsCanBeUsed) {
  GameObject* left = rowChild("Left");
  popup->highlightedObjects = {left->ref()};
  show();
  tap(backdrop);
  EXPECT_EQ(closes, 0) << "the lifted button still waits for its tap";
  // Switched off while lifted: the popup must look at the control when the tap comes, not only
  // when it opens.
  left->GetComponent<Button>()->setInteractable(false);
  tap(backdrop);
  EXPECT_EQ(closes, 1) << "nothing left to tap: the player goes on";
  engine->Frame(false);
  EXPECT_EQ(left->parent(), row);
}

TEST_F(TutorialClownTest, ALiftedControlFollowsItsPlaceWhenItsScreenMoves) {
  popup->highlightedObjects = {inner->ref()};
  show();
  // The lifted button is no longer the panel's child, so the move does not carry it along. The
  // panel's centre goes from 540 to 840, and the button must be there one frame later.
  panel->transform().anchoredPosition.x += 300;
  engine->Frame(false);
  EXPECT_NEAR(rectOf(inner).center().x, panel->transform().worldRect().center().x, 0.5f);
  EXPECT_NEAR(rectOf(inner).center().y, panel->transform().worldRect().center().y, 0.5f);
}

}  // namespace
