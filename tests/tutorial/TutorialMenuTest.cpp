// The menu guide in the real menu scene, played by taps: which popup a menu start shows for the
// saved progress, the hand cursor, the shop and pack sequences with their holds, the collection's
// steps up to the merge, and the early end for a player with two stars.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/SoundBoard.h"
#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "collection/InventoryManager.h"
#include "menu/MenuTestSupport.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "tutorial/TutorialClown.h"
#include "tutorial/TutorialManager.h"

using namespace eng;
using namespace menutest;

namespace {

// Indexed by the phase's number, so the order must be that of TutorialPhase. A name out of place
// would make the helpers below look at another phase's backdrop.
const char* const GUIDES[] = {"PlayGuide",  "ClaimStarGuide", "EditDeckGuide", "UpgradeGuide",    "SameCardsGuide",
                              "MergeGuide", "ShopGuide",      "WelcomeGuide",  "ClaimDailyGuide", "PackGuide"};
// A plain character pointer, so a path built from it needs a std::string on one side of the plus.
const char* const CONTENT = "GUI/Screens/Inventory/ScrollView/Content/";

class TutorialMenuTest : public MenuFixture {
 protected:
  // Read from the menu on each call, because a test may load the menu a second time.
  TutorialManager* guide() const { return menu->tutorialManager.get(); }
  static const char* guideName(TutorialPhase p) { return GUIDES[static_cast<int>(p)]; }
  // The popup of the phase is up (its dimmed backdrop shown) and drawn, not covered by another.
  bool showing(TutorialPhase p) const {
    // An active backdrop is not enough: a popup lying under another one keeps its backdrop active
    // and differs only in covered(). A phase without a backdrop or a popup counts as not showing.
    GameObject* back = find(std::string("GUI/Tutorial/") + guideName(p));
    TutorialClown* popup = guide()->popup(p);
    return back && back->activeInHierarchy() && popup && !popup->covered();
  }
  // Lists the phases in guide order by their backdrops alone, so a covered popup is included. With
  // the pack step waiting under the shop step this gives both, while showing() is true only for
  // SHOP.
  std::vector<TutorialPhase> shownPhases() const {
    std::vector<TutorialPhase> out;
    for (int i = 0; i < 10; ++i)
      if (GameObject* b = find(std::string("GUI/Tutorial/") + GUIDES[i]); b && b->activeInHierarchy())
        out.push_back(static_cast<TutorialPhase>(i));
    return out;
  }
  // The part of the guide in which a lifted control is looked up by name.
  GameObject* popupOf(TutorialPhase p) const {
    return find(std::string("GUI/Tutorial/") + guideName(p) + "/Popup");
  }
  GameObject* hand() const { return find("GUI/Tutorial/HandCursor"); }
  // Gives -1 while no step has been closed, which keeps an untouched save apart from 0, the stage
  // of a closed PLAY step.
  int stage() const { return PrefsStore::GetInt("tutorialStage", -1); }
  // The tile of a spotlight or a tap-to-close popup, away from what it shows.
  void tapDimming(TutorialPhase p) { tap(std::string("GUI/Tutorial/") + guideName(p) + "/Spotlight"); }

  // The grid slot holding a card with this id (the first one in grid order).
  GameObject* gridCardWith(const std::string& id) const {
    // Slots that are gone or hold no card are passed over. The result is null when no slot has the
    // card, so a test asserts it before tapping.
    InventoryManager* inv = menu->inventoryManager.get();
    for (auto& s : inv->inventorySlots)
      if (CardSlot* slot = s.get(); slot && slot->card && slot->card->GetId() == id) return slot->gameObject();
    return nullptr;
  }
};

// Which popup a menu start opens, by the saved progress; the control it points at is lifted.
struct ResumeCase {
  // Becomes the end of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // False leaves the save empty; true writes the save of a player back from the first match with
  // one star.
  bool firstMatchDone;
  // Keys set to 1 on top of that save. The stage key is left unset, so the popup has to follow
  // from the first match and these checkpoints.
  std::vector<const char*> checkpoints;
  TutorialPhase shown;
  const char* lifted;  // a control the popup lifts above the dimming
};

class TutorialResumeTest : public TutorialMenuTest, public ::testing::WithParamInterface<ResumeCase> {};

// Walks the resume points one checkpoint at a time: with REWARD alone the start shows EDIT_DECK,
// and with MERGE added it shows SHOP. A save that also has SHOP opens two popups at once and has
// its own test below.
TEST_P(TutorialResumeTest, AMenuStartShowsThePopupOfTheFirstStepNotReachedWithItsControlLifted) {
  const ResumeCase& c = GetParam();
  if (c.firstMatchDone) saveAfterFirstMatch(1);
  for (const char* k : c.checkpoints) PrefsStore::SetInt(k, 1);
  ASSERT_NE(loadMenu(), nullptr);
  runSeconds(0.5);
  // Comparing the whole list also rules out a second popup waiting underneath, which showing()
  // alone would not notice.
  EXPECT_EQ(shownPhases(), std::vector<TutorialPhase>{c.shown});
  EXPECT_TRUE(showing(c.shown));
  // Searched for under the popup, not at the control's usual place in the menu, so finding it
  // shows that it was lifted.
  GameObject* lifted = popupOf(c.shown)->Find(c.lifted);
  ASSERT_NE(lifted, nullptr) << c.lifted << " is lifted above the dimming";
  EXPECT_TRUE(lifted->GetComponent<Button>()->IsInteractable());
  EXPECT_FALSE(ui()->dragAllowed) << "no swipes while the guide runs";
}

INSTANTIATE_TEST_SUITE_P(
    Checkpoints, TutorialResumeTest,
    ::testing::Values(ResumeCase{"NoKeys", false, {}, TutorialPhase::PLAY, "Play"},
                      ResumeCase{"FirstMatchDone", true, {}, TutorialPhase::CLAIM_STAR, "ClaimPanel"},
                      ResumeCase{"RewardReached", true, {"REWARD"}, TutorialPhase::EDIT_DECK, "RightButton"},
                      ResumeCase{"MergeReached", true, {"REWARD", "MERGE"}, TutorialPhase::SHOP, "LeftButton"}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST_F(TutorialMenuTest, TheHandPointsJustBelowThePulsingControlButNeverForTheDeckAndShopSteps) {
  ASSERT_NE(loadMenu(), nullptr);
  runSeconds(0.3);
  GameObject* play = popupOf(TutorialPhase::PLAY)->Find("Play");
  ASSERT_TRUE(hand()->activeSelf());
  const Vec2 target = play->transform().worldRect().center();
  const Vec3 at = hand()->transform().position();
  EXPECT_NEAR(at.x, target.x, 0.5f);
  // The offset is in canvas units and is scaled to window pixels before the comparison. It is
  // subtracted because y grows upwards here.
  EXPECT_NEAR(at.y, target.y - TutorialManager::HAND_OFFSET * engine->canvasScale(), 0.5f);
  // The hit at the control's centre must be the button itself; a hand that took hits could swallow
  // the very tap it asks for.
  EXPECT_EQ(EventSystem::Raycast(target), play) << "the hand lets the finger through";

  for (TutorialPhase phase : {TutorialPhase::EDIT_DECK, TutorialPhase::SHOP}) {
    TutorialClown* popup = guide()->popup(phase);
    ASSERT_NE(popup, nullptr);
    // Checked first, so that the missing hand below cannot be explained by a step that has nothing
    // to point at.
    ASSERT_TRUE(popup->pulseObject) << "it pulses";
    guide()->ActivateTutorial(phase);
    runSeconds(0.3);
    EXPECT_FALSE(hand()->activeSelf()) << ToString(phase);
  }
}

TEST_F(TutorialMenuTest, TwoStarsEndTheGuideAtTheMenuStartWithNoPopupAndSwipesAllowed) {
  saveAfterFirstMatch(2);
  // A stage in the middle of the guide, so the 9 expected below must have been written by the menu
  // start.
  PrefsStore::SetInt("tutorialStage", 2);
  ASSERT_NE(loadMenu(), nullptr);
  runSeconds(0.5);
  EXPECT_EQ(stage(), 9);
  for (const char* k : {"REWARD", "MERGE", "SHOP", "PACK"}) EXPECT_EQ(PrefsStore::GetInt(k, 0), 1) << k;
  EXPECT_FALSE(guide()->isActive());
  EXPECT_TRUE(shownPhases().empty());
  EXPECT_TRUE(ui()->dragAllowed);

  // Stage 9 alone, whatever the checkpoints say, starts with no popup either.
  for (const char* k : {"REWARD", "MERGE", "SHOP", "PACK"}) PrefsStore::DeleteKey(k);
  // Without the stage, this save would open CLAIM_STAR, as the FirstMatchDone case above shows;
  // only the 9 keeps the guide shut.
  ASSERT_NE(loadMenu(), nullptr);
  runSeconds(0.5);
  EXPECT_TRUE(shownPhases().empty());
}

// Follows the last four steps by taps alone. Each close saves its own phase number before the next
// popup is checked, so the stage goes 6, 7, 8 and then 9, which ends the guide.
TEST_F(TutorialMenuTest, FromTheShopStepWelcomeIsHeldForASlideThenTheFreeCardAndThePackEndTheGuide) {
  saveAfterFirstMatch(1);
  for (const char* k : {"REWARD", "MERGE"}) PrefsStore::SetInt(k, 1);
  ASSERT_NE(loadMenu(), nullptr);
  runSeconds(0.5);
  // One tap does two jobs: it closes the shop step and, as the ordinary store button, switches the
  // screen. Both results are checked, since a lifted button could lose its own action.
  tap("GUI/BottomPanel/LeftButton");
  EXPECT_EQ(stage(), static_cast<int>(TutorialPhase::SHOP));
  EXPECT_EQ(ui()->currScreen, MenuScreens::STORE) << "the store button did its own work";
  ASSERT_TRUE(showing(TutorialPhase::WELCOME));
  TutorialClown* welcome = guide()->popup(TutorialPhase::WELCOME);
  EXPECT_FALSE(welcome->canBeClosed) << "held open while the store slides in";
  tapDimming(TutorialPhase::WELCOME);
  EXPECT_TRUE(showing(TutorialPhase::WELCOME));
  // Runs just past the slide, after which the same tap that was refused above must close the
  // popup.
  runSeconds(ui()->screenSwitchTime + 0.1);
  // Counted before the tap, so that the click found last in the list is known to be a new one and
  // not left from the store button.
  const size_t sounds = SoundBoard::playedEffects().size();
  tapDimming(TutorialPhase::WELCOME);
  EXPECT_EQ(stage(), static_cast<int>(TutorialPhase::WELCOME));
  ASSERT_GT(SoundBoard::playedEffects().size(), sounds);
  EXPECT_EQ(SoundBoard::playedEffects().back(), SoundEffect::UI_CLICK) << "the tap is heard";
  ASSERT_TRUE(showing(TutorialPhase::CLAIM_DAILY));
  runSeconds(0.3);

  // Kept to show that taking the offer leaves the gold as it was.
  const int gold = menu->GetCurrentGold();
  tap("GUI/Screens/Store/Offers/Offer0/Button");
  EXPECT_EQ(stage(), static_cast<int>(TutorialPhase::CLAIM_DAILY));
  // The checkpoint is reached with the claim, one step before the guide ends, so a player who
  // stops here comes back to the pack step.
  EXPECT_EQ(PrefsStore::GetInt("SHOP", 0), 1);
  EXPECT_EQ(PrefsStore::GetString("shopClaims", ""), "True,False,False") << "the free card was taken";
  EXPECT_EQ(menu->GetCurrentGold(), gold);
  runSeconds(0.2);
  ASSERT_TRUE(showing(TutorialPhase::PACK));
  EXPECT_FALSE(ui()->dragAllowed);
  runSeconds(1);
  tapDimming(TutorialPhase::PACK);
  EXPECT_EQ(stage(), 9);
  EXPECT_FALSE(guide()->isActive());
  EXPECT_TRUE(ui()->dragAllowed) << "the pack step's close gives the swipes back";
  runSeconds(0.3);
  EXPECT_TRUE(shownPhases().empty());
  EXPECT_FALSE(hand()->activeSelf());
}

// With SHOP reached only the pack step is left, but it belongs to the store screen while a start
// opens on the main one. The shop step is therefore shown again on top to lead the player there,
// and the two must close from the top down.
TEST_F(TutorialMenuTest, FromThePackStepTheShopStepComesFirstAndThePackWaitsUnderItUnseen) {
  saveAfterFirstMatch(1);
  for (const char* k : {"REWARD", "MERGE", "SHOP"}) PrefsStore::SetInt(k, 1);
  ASSERT_NE(loadMenu(), nullptr);
  // While the store button is held, a tap on the dimming does not take the shop step away.
  tap("GUI/Tutorial/ShopGuide");
  EXPECT_TRUE(showing(TutorialPhase::SHOP));
  runSeconds(ui()->screenSwitchTime + 0.3);
  // Both backdrops are active here; the checks that follow tell which of them is drawn.
  EXPECT_EQ(shownPhases(), (std::vector<TutorialPhase>{TutorialPhase::SHOP, TutorialPhase::PACK}));
  EXPECT_TRUE(showing(TutorialPhase::SHOP));
  EXPECT_FALSE(showing(TutorialPhase::PACK)) << "not drawn while the shop step covers it";
  EXPECT_FALSE(hand()->activeSelf());
  tapDimming(TutorialPhase::PACK);
  // Still -1, so the tap closed neither step. Had the pack step taken it, the stage would be 9 and
  // the guide over before the store was opened.
  EXPECT_EQ(stage(), -1) << "the pack step takes no tap while the shop step is up";

  tap("GUI/BottomPanel/LeftButton");
  // Closing the upper step saves 6, although the SHOP checkpoint was already reached in an earlier
  // session.
  EXPECT_EQ(stage(), static_cast<int>(TutorialPhase::SHOP));
  runSeconds(0.3);
  EXPECT_TRUE(showing(TutorialPhase::PACK));
  tapDimming(TutorialPhase::PACK);
  EXPECT_EQ(stage(), 9) << "closed last, the pack step ends the guide";
  EXPECT_TRUE(ui()->dragAllowed);
}

// Goes from EDIT_DECK to SHOP through the real collection. The order matters most at the merge:
// the same cards step must be closed and saved before the merge step opens over the same screen.
TEST_F(TutorialMenuTest, TheCollectionStepsLeadToTheMergeWhichClosesTheSameCardsStepFirst) {
  saveAfterFirstMatch(1);
  PrefsStore::SetInt("REWARD", 1);
  ASSERT_NE(loadMenu(), nullptr);
  runSeconds(0.5);
  ASSERT_TRUE(showing(TutorialPhase::EDIT_DECK));
  tap("GUI/BottomPanel/RightButton");
  // Stops 0.2 seconds short of the slide's end to see that the popup is still held back; the next
  // half second carries it 0.3 past the end.
  runSeconds(ui()->screenSwitchTime - 0.2);
  EXPECT_FALSE(showing(TutorialPhase::UPGRADE)) << "not before the collection has slid in";
  runSeconds(0.5);
  ASSERT_TRUE(showing(TutorialPhase::UPGRADE));
  tap(CONTENT + std::string("MidBar/Main/UpgradeButton"));
  runSeconds(0.3);
  ASSERT_TRUE(showing(TutorialPhase::SAME_CARDS));

  // The grid shows through the dimming and takes taps: a single card goes to the anvil alone.
  GameObject* single = gridCardWith("0601");
  ASSERT_NE(single, nullptr);
  tap(single);
  runSeconds(0.2);
  // Putting a card on the anvil is not enough to move the guide on: the step waits for cards that
  // can merge.
  EXPECT_TRUE(showing(TutorialPhase::SAME_CARDS));
  EXPECT_FALSE(showing(TutorialPhase::MERGE));

  // Started after the single card's tap, so the lines come only from the tap that completes the
  // step.
  LogCapture log;
  GameObject* triple = gridCardWith("0602");
  ASSERT_NE(triple, nullptr);
  tap(triple);
  const auto& lines = log.lines();
  auto at = [&](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(), [&](const LogCapture::Line& l) { return l.text == text; });
  };
  // Both lines must be found before their positions are compared. A missing line gives the end of
  // the list, and a missing MERGE line would then pass as the later one.
  ASSERT_NE(at("CLOSING STAGE: SAME_CARDS"), lines.end());
  ASSERT_NE(at("guide popup MERGE"), lines.end());
  EXPECT_LT(at("CLOSING STAGE: SAME_CARDS"), at("guide popup MERGE")) << "stage 4 is saved before MERGE shows";
  EXPECT_EQ(stage(), static_cast<int>(TutorialPhase::SAME_CARDS));
  runSeconds(0.3);
  EXPECT_FALSE(showing(TutorialPhase::SAME_CARDS));
  ASSERT_TRUE(showing(TutorialPhase::MERGE));

  // Compared right after the tap to show that the merged collection is saved at once. A game
  // stopped during the animation therefore keeps both the new card and the checkpoint.
  const std::string before = PrefsStore::GetString("ownedCards", "");
  tap(CONTENT + std::string("MidBar/Upgrade/MergeButton"));
  EXPECT_EQ(stage(), static_cast<int>(TutorialPhase::MERGE));
  EXPECT_NE(PrefsStore::GetString("ownedCards", ""), before);
  EXPECT_EQ(PrefsStore::GetInt("MERGE", 0), 1) << "reached with the merge, before its animation ends";
  // The next step must not cover the animation, so it is absent now and expected only after the
  // three seconds below.
  EXPECT_FALSE(showing(TutorialPhase::SHOP));
  runSeconds(3);
  EXPECT_TRUE(showing(TutorialPhase::SHOP)) << "after the merge's animation";
}

}  // namespace
