// The star track and the packs on the real menu scene: the bar's walk along the tiers, claims of each
// reward kind (card popup, pack popup, gold), the track's wrap after tier 30, the description, and
// pack purchases (price, the upgrade-steered first card, the popup already up, the info popups).
#include <gtest/gtest.h>

#include <set>

#include "audio/SoundEffect.h"
#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "menu/MenuManager.h"
#include "menu/MenuUIManager.h"
#include "menu/Pack.h"
#include "menu/PackAnimator.h"
#include "menu/RewardManager.h"
#include "menu/ShopReward.h"
#include "menu/StoreTestSupport.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "profile/PlayerData.h"

using namespace eng;
using namespace storetest;

namespace {

// Drives the Menu scene from a seeded save and checks what is on screen together with what gets
// stored. A test writes stars, lastTierClaimed, gold or ownedCards to PrefsStore first and calls
// openMenu afterwards, because the scene starts from the saved values. It then taps objects or
// calls the managers directly, and uses run to let fades, deals and screen changes finish before
// the next step. The helpers read the live scene through mm and track, while ownedCount reads the
// save, so a test can tell a reward that is shown from one that is stored.
class StoreMenuTest : public StoreFixture {
 protected:
  // The base builds the engine first; the guide keys go into the save before a scene loads, so
  // Menu opens for a player who has finished the tutorial.
  void SetUp() override {
    StoreFixture::SetUp();
    pastTheGuide();
  }
  // Must stay void, since the ASSERT macros return without a value. A second call loads the scene
  // again and replaces both pointers, which the tier-thirty test uses as its restart.
  void openMenu() {
    ASSERT_TRUE(load("Menu"));
    mm = MenuManager::Find();
    ASSERT_NE(mm, nullptr);
    track = mm->rewardManager.get();
    ASSERT_NE(track, nullptr);
  }
  // The bar counts stars within the current tier, not the total: with 200 stars and tiers 0 to 14
  // claimed it reads 32/100.
  std::string barText() const { return mm->starsFillText->text; }
  bool claimShown() const { return track->claimPanel->activeInHierarchy(); }
  std::string preview() const { return track->rewardImage->sprite ? track->rewardImage->sprite->name() : ""; }
  GameObject* claimButton() const { return track->claimPanel.get(); }
  // Counts the entries of the comma-separated save string, skipping empty parts: "" gives 0 and
  // "06100,01110" gives 2 (i goes 0, 6, 12 and the loop ends).
  int ownedCount() const {
    std::string s = PrefsStore::GetString("ownedCards");
    int n = 0;
    for (size_t i = 0; i < s.size();) {
      size_t j = s.find(',', i);
      // The last entry has no comma after it. Without this, j + 1 would wrap from npos to 0 and
      // the scan would start over without end.
      if (j == std::string::npos) j = s.size();
      if (j > i) ++n;
      i = j + 1;
    }
    return n;
  }
  PackAnimator* popup() const { return mm->packAnimator.get(); }
  // Slots run silver, gold, diamond for 0, 1, 2, and priceButton uses the same order.
  Pack* pack(int i) const { return mm->packSlots[i]->GetComponent<Pack>(); }
  GameObject* priceButton(int i) const { return mm->shopButtons[i]->gameObject(); }

  // Both point into the loaded scene, which owns the objects; they are null until openMenu has
  // run.
  MenuManager* mm = nullptr;
  RewardManager* track = nullptr;
};

TEST_F(StoreMenuTest, a_new_player_fills_tier_zero_and_one_star_makes_it_claimable) {
  openMenu();
  EXPECT_EQ(track->nextTier, 0);
  EXPECT_EQ(barText(), "0/1");
  EXPECT_EQ(preview(), "COMMON_reward");
  EXPECT_FALSE(claimShown());
  // The fill is the bar's x scale, stars over needed stars: 0/1 gives 0 and 1/1 gives 1.
  EXPECT_FLOAT_EQ(mm->starsFill->transform().localScale.x, 0);
  mm->AddStars(1);
  EXPECT_EQ(barText(), "1/1");
  EXPECT_TRUE(claimShown());
  EXPECT_FLOAT_EQ(mm->starsFill->transform().localScale.x, 1);
}

TEST_F(StoreMenuTest, fifty_stars_after_tier_six_claim_tier_seven_and_show_tier_eight_empty) {
  PrefsStore::SetInt("stars", 50);
  // The next tier is the last claimed one plus one, so 6 here puts tier 7 on the track.
  PrefsStore::SetInt("lastTierClaimed", 6);
  openMenu();
  EXPECT_EQ(track->nextTier, 7);
  EXPECT_EQ(barText(), "5/5");
  ASSERT_TRUE(claimShown());
  tap(claimButton());
  EXPECT_EQ(track->nextTier, 8);
  // Tier 7 used up the last of the 50 stars, so tier 8 starts from nothing.
  EXPECT_EQ(barText(), "0/10");
  EXPECT_FALSE(claimShown());
  EXPECT_EQ(PrefsStore::GetInt("lastTierClaimed"), 7);
  // load clears the effect history, so the count covers just this claim.
  EXPECT_EQ(played(static_cast<int>(SoundEffect::CLAIM_REWARD)), 1);
}

TEST_F(StoreMenuTest, two_hundred_stars_claim_tier_after_tier_until_tier_fifteen) {
  PrefsStore::SetInt("stars", 200);
  PrefsStore::SetInt("gold", 0);
  openMenu();
  int claims = 0;
  // The cap of 40 ends the loop if a claim ever fails to move the track on; the count check below
  // then reports it.
  while (track->claimAvailable() && claims < 40) {
    // Each claim's popup closes before the next press.
    tap(claimButton());
    ++claims;
    run(4);
    // A card popup goes away by itself during the wait, but a pack popup stays until it is tapped
    // twice: once to deal the cards, once to close.
    if (popup()->overlayWanted) {
      tap(popup()->packImage->gameObject());
      run(3.5);
      tap(popup()->packImage->gameObject());
      run(1);
    }
  }
  // Tiers 0 to 14 make 15 claims. They use up 168 stars, which leaves 200 - 168 = 32 towards tier
  // 15.
  EXPECT_EQ(claims, 15);
  EXPECT_EQ(track->nextTier, 15);
  EXPECT_EQ(barText(), "32/100");
  // Gold of tiers 3, 8 and 12.
  EXPECT_EQ(PrefsStore::GetInt("gold"), 3 * 1250);
}

TEST_F(StoreMenuTest, claiming_tier_thirty_goes_back_to_tier_one_now_and_after_a_restart) {
  PrefsStore::SetInt("stars", 1267);
  PrefsStore::SetInt("lastTierClaimed", 29);
  openMenu();
  ASSERT_EQ(track->nextTier, 30);
  ASSERT_TRUE(claimShown());
  tap(claimButton());
  // The wrap leads to tier 1, not tier 0, so the one-star opening tier is not given again. Storing
  // 0 as the last claimed tier is what makes a reload arrive at the same place.
  EXPECT_EQ(track->nextTier, 1);
  // The 1267 stars do not count towards the new round; the bar begins at 0 of tier 1's 3.
  EXPECT_EQ(barText(), "0/3");
  EXPECT_EQ(PrefsStore::GetInt("lastTierClaimed"), 0);
  run(4);
  openMenu();
  EXPECT_EQ(track->nextTier, 1);
  EXPECT_EQ(barText(), "0/3");
}

TEST_F(StoreMenuTest, a_gold_reward_pays_its_amount_and_says_so_in_its_description) {
  PrefsStore::SetInt("stars", 19);
  PrefsStore::SetInt("lastTierClaimed", 2);
  PrefsStore::SetInt("gold", 100);
  openMenu();
  EXPECT_EQ(preview(), "COINS_reward");
  track->ShowDecsription();
  EXPECT_TRUE(track->descriptionPopup->activeSelf());
  EXPECT_EQ(track->rewardDescription->text, "1250 gold");
  // The description closes by a tap on the popup itself.
  tap(track->descriptionPopup.get());
  EXPECT_FALSE(track->descriptionPopup->activeSelf());
  tap(claimButton());
  // 100 + 1250, checked in the save and in the running manager, which must agree.
  EXPECT_EQ(PrefsStore::GetInt("gold"), 1350);
  EXPECT_EQ(mm->GetCurrentGold(), 1350);
}

TEST_F(StoreMenuTest, a_pack_on_screen_cannot_be_bought_again_until_its_popup_closes) {
  PrefsStore::SetInt("gold", 10000);
  openMenu();
  mm->SwitchScreen(MenuScreens::STORE);
  // The tap aims at the button's position on screen, so the slide to the store has to finish
  // first.
  run(1.2);
  tap(priceButton(0));
  ASSERT_TRUE(popup()->overlayWanted);
  const int gold = mm->GetCurrentGold();
  EXPECT_EQ(gold, 10000 - 250);
  // The popup covers the store; the buy call itself refuses too.
  mm->shopButtons[0]->onClick.Invoke();
  EXPECT_EQ(mm->GetCurrentGold(), gold);
  run(1.2);
  tap(popup()->packImage->gameObject());
  run(2);
  tap(popup()->packImage->gameObject());
  run(1);
  EXPECT_FALSE(popup()->overlayWanted);
  // With the popup closed the same button sells again: 10000 - 250 - 250 = 9500.
  tap(priceButton(0));
  EXPECT_EQ(mm->GetCurrentGold(), gold - 250);
}

TEST_F(StoreMenuTest, pack_names_prices_and_info_popups) {
  openMenu();
  const char* names[] = {"SILVER PACK", "GOLD PACK", "DIAMOND PACK"};
  const char* prices[] = {"250", "2500", "25000"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mm->packSlots[i]->Find("PackName")->GetComponent<Text>()->text, names[i]);
    EXPECT_EQ(mm->packSlots[i]->Find("Price/Text")->GetComponent<Text>()->text, prices[i]);
  }
  mm->ShowInfo(1);
  EXPECT_TRUE(mm->packInfoPopups[1]->activeSelf());
  // Opening one info popup closes the one already open.
  mm->ShowInfo(2);
  EXPECT_FALSE(mm->packInfoPopups[1]->activeSelf());
  EXPECT_TRUE(mm->packInfoPopups[2]->activeSelf());
  mm->HideInfo(2);
  EXPECT_FALSE(mm->packInfoPopups[2]->activeSelf());
}

TEST_F(StoreMenuTest, a_card_reward_is_saved_at_once_and_shown_before_it_joins_the_collection) {
  PrefsStore::SetInt("stars", 1);
  openMenu();
  // Taken after the load, so cards that loading itself may save are not counted as the reward.
  const int before = ownedCount();
  tap(claimButton());
  // Saved with the claim: a kill during the popup loses nothing.
  EXPECT_EQ(ownedCount(), before + 1);
  EXPECT_EQ(PrefsStore::GetInt("lastTierClaimed"), 0);
  GameObject* cardPopup = track->cardRewardPopup.get();
  EXPECT_TRUE(cardPopup->activeSelf());
  // The slot is found by position, as the first child of the popup's second child, so reordering
  // the popup's children breaks this lookup.
  CardSlot* slot = cardPopup->child(1)->child(0)->GetComponent<CardSlot>();
  ASSERT_NE(slot->heldCard(), nullptr);
  EXPECT_EQ(slot->heldCard()->rarity, Rarity::COMMON);
  run(1.0);
  EXPECT_NEAR(track->background->alpha(), 0.7f, 1e-3);
  EXPECT_NEAR(slot->transform().localScale.x, 1.0f, 0.01f);
  run(4);
  EXPECT_FALSE(cardPopup->activeSelf());
  EXPECT_EQ(ownedCount(), before + 1) << "written once";
  EXPECT_EQ(slot->heldCard(), nullptr) << "the card went to the collection";
}

TEST_F(StoreMenuTest, a_pack_reward_opens_the_pack_popup_with_its_cards_saved) {
  PrefsStore::SetInt("stars", 4);
  // Tier 1 is next: 4 stars less the 1 of tier 0 meet its need of 3.
  PrefsStore::SetInt("lastTierClaimed", 0);
  openMenu();
  const int before = ownedCount();
  tap(claimButton());
  EXPECT_EQ(ownedCount(), before + 3);
  ASSERT_TRUE(popup()->overlayWanted);
  ASSERT_TRUE(popup()->currPack);
  // The rewarded pack sits on an object of its own instead of one of the store's three slots.
  EXPECT_EQ(popup()->currPack->gameObject()->name, "tempCarrier");
  EXPECT_EQ(popup()->currPack->GetPackQuality(), PackQuality::SILVER);
  EXPECT_EQ(popup()->cards.size(), 3u);
}

TEST_F(StoreMenuTest, a_silver_pack_needs_250_gold) {
  PrefsStore::SetInt("gold", 249);
  openMenu();
  mm->buyPack(pack(0));
  EXPECT_EQ(mm->GetCurrentGold(), 249);
  EXPECT_FALSE(popup()->overlayWanted);
  // Brings the gold to exactly 250, the lowest amount that buys the pack, and leaves 0 after it.
  mm->AddGold(1, false);
  const int before = ownedCount();
  mm->buyPack(pack(0));
  EXPECT_EQ(PrefsStore::GetInt("gold"), 0);
  EXPECT_EQ(ownedCount(), before + 3);
  EXPECT_TRUE(popup()->overlayWanted);
  // The refused purchase at 249 gold played nothing, so one sound in total is right.
  EXPECT_EQ(played(static_cast<int>(SoundEffect::BUY_CARD)), 1);
}

TEST_F(StoreMenuTest, a_bought_packs_first_card_completes_a_pair) {
  // Two COMMON copies of 0103 and single copies otherwise.
  PrefsStore::SetString("ownedCards", "06100,01110,06010,06070,01130,06050,06080,01140,01050,06020,01040,06030,01030,01030,06040");
  PrefsStore::SetInt("gold", 5000);
  openMenu();
  mm->buyPack(pack(1));
  ASSERT_EQ(pack(1)->cardsOpened.size(), 6u);
  EXPECT_EQ(pack(1)->cardsOpened[0]->id, "0103");
  EXPECT_EQ(pack(1)->cardsOpened[0]->rarity, Rarity::COMMON);
}

TEST_F(StoreMenuTest, a_drag_across_a_popup_leaves_the_screens_where_they_are) {
  PrefsStore::SetInt("gold", 1000);
  PrefsStore::SetInt("stars", 1);
  openMenu();
  MenuUIManager* ui = mm->uiManager.get();
  // Presses at x 540 and moves a quarter of dx per frame, so -500 passes 415, 290, 165 and 40. The
  // wait at the end gives an unwanted screen change time to show.
  auto drag = [this](float dx) {
    Vec2 from{540, 1300};
    Input::InjectPointerMove(from);
    Input::InjectPointerDown(from);
    engine->Frame(false);
    for (int i = 1; i <= 4; ++i) {
      Input::InjectPointerMove({from.x + dx * i / 4, from.y});
      engine->Frame(false);
    }
    Input::InjectPointerUp({from.x + dx, from.y});
    engine->Frame(false);
    run(1.2);
  };
  // The card-reward popup.
  tap(claimButton());
  drag(-500);
  EXPECT_EQ(ui->currScreen, MenuScreens::MAIN);
  run(4);
  // The pack opening.
  mm->buyPack(pack(0));
  // The same drag opens the store once the popup is closed, as the last lines show, so staying on
  // MAIN here is the popup's doing.
  drag(500);
  EXPECT_EQ(ui->currScreen, MenuScreens::MAIN);
  run(1.2);
  tap(popup()->packImage->gameObject());
  run(2);
  tap(popup()->packImage->gameObject());
  run(1);
  // Closed again: swipes work as before.
  drag(500);
  EXPECT_EQ(ui->currScreen, MenuScreens::STORE);
}

}  // namespace
