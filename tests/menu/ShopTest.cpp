// The shop on the real menu scene: the first visit's refill and alerts, claiming the free card
// (collection, faded copy, countdown, one reminder), buying in the same period, rarities by tier,
// the end of a period while the store is open, reopening during a period, the pack prices and the
// mends (one countdown, an unreadable slot entry, a clock that went back).
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>

#include "audio/SoundEffect.h"
#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "menu/MenuManager.h"
#include "menu/MenuUIManager.h"
#include "menu/ShopReward.h"
#include "menu/StoreTestSupport.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/NotificationScheduler.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "profile/PlayerData.h"

using namespace eng;
using namespace storetest;

namespace {

// Plays the shop on the Menu scene and compares what it shows with what it saves. A test first
// seeds PrefsStore, then calls openMenu, which loads the scene and finds the manager and the shop,
// then openStore, after which it taps buttons or moves the saved reset time. The results are read
// from the slots and labels, from saved keys such as shopClaims, newCards and resetTime, and from
// the scheduled notifications. Seeding has to come before openMenu wherever a test depends on what
// the shop loads.
class ShopTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    pastTheGuide();
  }
  // Looks both pointers up again at each call, so a test that loads the menu a second time reads
  // the shop of the newly found manager.
  void openMenu() {
    ASSERT_TRUE(load("Menu"));
    mm = MenuManager::Find();
    ASSERT_NE(mm, nullptr);
    shop = mm->shopReward.get();
    ASSERT_NE(shop, nullptr);
  }
  // The scene runs on after the switch, so that taps and checks come once the change of screen has
  // had time to play.
  void openStore() {
    mm->SwitchScreen(MenuScreens::STORE);
    run(1.2);
  }
  void leaveStore() {
    mm->SwitchScreen(MenuScreens::MAIN);
    run(1.2);
  }
  Card* card(int i) const { return shop->slots[i]->heldCard(); }
  GameObject* button(int i) const { return shop->btns[i]->gameObject(); }
  std::string label(int i) const { return shop->pricesText[i]->text; }
  bool labelShown(int i) const { return shop->pricesText[i]->gameObject()->activeInHierarchy(); }
  std::string countdown() const { return shop->timeText->text; }
  // A slot that was never saved reads as "none", which tells it apart from a saved empty text.
  std::vector<std::string> savedSlots() const {
    return {PrefsStore::GetString("Card0", "none"), PrefsStore::GetString("Card1", "none"),
            PrefsStore::GetString("Card2", "none")};
  }
  // Icon and background must both be under half opacity. A null card counts as not faded, so a
  // false result does not prove that the slot holds a card.
  static bool faded(Card* c) { return c && c->icon->color.a < 0.5f && c->background->color.a < 0.5f; }
  bool shopAlertShown() const { return shop->claimAlert->activeSelf(); }
  bool menuAlertShown() const { return mm->uiManager->claimAlert->activeSelf(); }
  // Counts only the entries still waiting to fire; the list can hold other statuses too.
  static int pending() {
    int n = 0;
    for (auto& s : NotificationScheduler::All())
      if (s.status == NotificationStatus::Scheduled) ++n;
    return n;
  }

  // Both stay null until openMenu runs, and the helpers above use them without a check. The shop
  // pointer is borrowed from the manager's shopReward.
  MenuManager* mm = nullptr;
  ShopReward* shop = nullptr;
};

TEST_F(ShopTest, first_visit_refills_the_slots_shows_both_alerts_and_runs_no_countdown) {
  openMenu();
  openStore();
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(card(i), nullptr) << i;
    EXPECT_EQ(savedSlots()[i], PlayerData::Entry(*card(i))) << "slot " << i << " is saved";
    EXPECT_TRUE(labelShown(i));
  }
  // Slot 0 is the free card, so it shows a word where slot 1 shows its gold value.
  EXPECT_EQ(label(0), "CLAIM");
  EXPECT_EQ(label(1), std::to_string(card(1)->GetGoldValue()));
  EXPECT_TRUE(shopAlertShown());
  EXPECT_TRUE(menuAlertShown());
  // No countdown runs before a claim, because the claim is what starts the period.
  EXPECT_EQ(countdown(), "");
  EXPECT_FALSE(shop->countdownRunning());
  // The refill has been done, so the flag is down; a claim raises it again for the next one.
  EXPECT_EQ(PrefsStore::GetString("newCards"), "false");
}

TEST_F(ShopTest, a_card_too_dear_is_greyed_and_not_bought) {
  PrefsStore::SetInt("gold", 0);
  openMenu();
  openStore();
  const std::string entry = PlayerData::Entry(*card(1));
  EXPECT_FLOAT_EQ(shop->btns[1]->GetComponent<Image>()->color.r, 0.6f);
  tap(button(1));
  EXPECT_EQ(mm->GetCurrentGold(), 0);
  // The fallback equals the expected text, so this holds whether the key is unset or saved with no
  // claims.
  EXPECT_EQ(PrefsStore::GetString("shopClaims", "False,False,False"), "False,False,False");
  EXPECT_FALSE(faded(card(1)));
  EXPECT_EQ(played(static_cast<int>(SoundEffect::BUY_CARD)), 1) << "the button still answers";
}

// 300 stars lie between 250 and 499, which is tier 5. The sets are compared whole, so a rarity
// above a slot's highest fails the test, and so does an allowed one that never turns up in the 60
// rounds.
TEST_F(ShopTest, with_300_stars_each_slot_draws_every_rarity_up_to_its_highest) {
  PrefsStore::SetInt("stars", 300);
  openMenu();
  std::map<int, std::set<Rarity>> seen;
  for (int round = 0; round < 60; ++round) {
    // A new period each round: the slots are drawn again.
    PrefsStore::SetString("newCards", "true");
    for (auto& s : shop->slots) s->ClearSlot();
    shop->Init(mm->playerData.get(), mm);
    EXPECT_EQ(shop->tier, 5);
    for (int i = 0; i < 3; ++i) seen[i].insert(card(i)->rarity);
    run(0.05);
  }
  EXPECT_EQ(seen[0], (std::set<Rarity>{Rarity::COMMON, Rarity::RARE}));
  EXPECT_EQ(seen[1], (std::set<Rarity>{Rarity::COMMON, Rarity::RARE, Rarity::EPIC}));
  EXPECT_EQ(seen[2], (std::set<Rarity>{Rarity::COMMON, Rarity::RARE, Rarity::EPIC}));
}

TEST_F(ShopTest, shop_tiers_follow_the_stars) {
  openMenu();
  // The rows sit on both sides of a threshold: 9 stars give tier 0 and 10 give tier 1, 499 give 5
  // and 500 give 6. 9000 shows that the tier stops at 6.
  struct Case {
    int stars, tier;
  } cases[] = {{0, 0}, {9, 0}, {10, 1}, {24, 1}, {25, 2}, {99, 3}, {100, 4}, {250, 5}, {499, 5}, {500, 6}, {9000, 6}};
  for (const Case& c : cases) EXPECT_EQ(shop->getTier(c.stars), c.tier) << c.stars << " stars";
}

TEST_F(ShopTest, the_end_of_the_period_refills_the_open_store_once) {
  openMenu();
  openStore();
  // The claim starts the period whose end is tested below.
  tap(button(0));
  // Shown three times during the period: still one countdown.
  leaveStore();
  openStore();
  leaveStore();
  openStore();
  const auto before = savedSlots();
  LogCapture log;
  // Moves the saved end one second into the past instead of waiting eight hours; the running
  // countdown has to notice it while the store stays open.
  PrefsStore::SetString("resetTime", PlayerData::FormatTime(std::time(nullptr) - 1));
  run(1.1);
  const auto after = savedSlots();
  EXPECT_NE(after, before);
  EXPECT_EQ(PrefsStore::GetString("shopClaims"), "False,False,False");
  EXPECT_EQ(PrefsStore::GetString("newCards"), "false");
  EXPECT_TRUE(shopAlertShown());
  EXPECT_TRUE(menuAlertShown());
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(card(i), nullptr);
    EXPECT_FALSE(faded(card(i)));
    EXPECT_EQ(PlayerData::Entry(*card(i)), after[i]) << "the cards shown are the ones kept";
  }
  EXPECT_EQ(label(0), "CLAIM");
  // Keeps the store open a little longer, so that a second refill would change the saved entries.
  run(3);
  EXPECT_EQ(savedSlots(), after) << "a single refill";
}

TEST_F(ShopTest, reopening_during_a_period_shows_the_same_cards_with_the_claimed_ones_faded) {
  // Enough gold for the purchase of slot 1; slot 2 is left alone for comparison.
  PrefsStore::SetInt("gold", 50000);
  openMenu();
  openStore();
  tap(button(0));
  run(0.5);
  tap(button(1));
  // Taken after both taps: claimed slots keep their entries, which is how the next scene can show
  // the same cards faded.
  const auto saved = savedSlots();
  // A new menu scene, as after a match.
  openMenu();
  openStore();
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(card(i), nullptr);
    EXPECT_EQ(PlayerData::Entry(*card(i)), saved[i]);
  }
  EXPECT_TRUE(faded(card(0)));
  EXPECT_TRUE(faded(card(1)));
  EXPECT_FALSE(faded(card(2)));
  EXPECT_FALSE(labelShown(0));
  EXPECT_TRUE(labelShown(2));
  EXPECT_TRUE(shop->countdownRunning());
  EXPECT_FALSE(shopAlertShown());
}

TEST_F(ShopTest, an_unreadable_saved_slot_entry_gets_a_new_card) {
  PrefsStore::SetString("resetTime", PlayerData::FormatTime(std::time(nullptr) - 10));
  // A refill leaves this flag at "false", so the save looks like one whose cards were already
  // dealt.
  PrefsStore::SetString("newCards", "false");
  PrefsStore::SetString("Card0", "zz");
  PrefsStore::SetString("Card1", "9999x");
  PrefsStore::SetString("Card2", "01107");
  openMenu();
  openStore();
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(card(i), nullptr) << i;
    ShopReward::Entry e;
    // The new card must also be written back: the saved text is parsed again, not just the slot
    // looked at.
    EXPECT_TRUE(ShopReward::ParseEntry(savedSlots()[i], e)) << savedSlots()[i];
  }
}

TEST_F(ShopTest, a_clock_that_went_back_never_makes_the_period_longer_than_eight_hours) {
  // A claim made, then the device clock set back a day.
  PrefsStore::SetString("resetTime", PlayerData::FormatTime(std::time(nullptr) + 32 * 3600));
  PrefsStore::SetString("shopClaims", "True,False,False");
  PrefsStore::SetString("newCards", "true");
  openMenu();
  openStore();
  auto end = PlayerData::ParseTime(PrefsStore::GetString("resetTime"));
  ASSERT_TRUE(end);
  EXPECT_LE(*end, std::time(nullptr) + 28800);
  // The end was set when the menu loaded, a little before this check, hence the slack. If 2
  // seconds have passed, it lies 28798 seconds ahead, still above 28795.
  EXPECT_GE(*end, std::time(nullptr) + 28800 - 5);
  run(0.1);
  // The last eight characters are the HH:MM:SS part, without the words before it.
  const std::string left = countdown().substr(countdown().size() - 8);
  EXPECT_TRUE(left == "08:00:00" || left.rfind("07:59:", 0) == 0) << countdown();
  EXPECT_EQ(pending(), 1) << "the reminder moves with the period";
}

TEST_F(ShopTest, pack_buttons_need_the_packs_price) {
  // One gold short of the first pack's price: 249 leaves its button off, and 249 + 1 = 250 turns
  // it on while the second pack stays out of reach.
  PrefsStore::SetInt("gold", 249);
  openMenu();
  openStore();
  EXPECT_FALSE(mm->shopButtons[0]->interactable);
  mm->AddGold(1, false);
  shop->UpdatePricesAvailability();
  EXPECT_TRUE(mm->shopButtons[0]->interactable);
  EXPECT_FALSE(mm->shopButtons[1]->interactable);
}

TEST_F(ShopTest, claiming_the_free_card_starts_the_period_with_one_reminder) {
  openMenu();
  openStore();
  const int gold = mm->GetCurrentGold();
  const std::string entry = PlayerData::Entry(*card(0));
  // Taken before the tap, so the reminder's time is bounded from both sides: no earlier than this
  // moment plus 28800 seconds, no later than the time of the check plus 28800.
  const std::time_t before = std::time(nullptr);
  tap(button(0));
  EXPECT_EQ(mm->GetCurrentGold(), gold);
  // The card is in the collection and saved; the slot shows a faded copy.
  const std::string owned = PrefsStore::GetString("ownedCards");
  EXPECT_NE(owned.find(entry), std::string::npos) << owned;
  EXPECT_TRUE(faded(card(0)));
  EXPECT_FALSE(labelShown(0));
  EXPECT_FALSE(shop->btns[0]->interactable);
  EXPECT_FALSE(shopAlertShown());
  EXPECT_FALSE(menuAlertShown());
  EXPECT_EQ(PrefsStore::GetString("shopClaims"), "True,False,False");
  EXPECT_EQ(PrefsStore::GetString("newCards"), "true");
  // The countdown starts near eight hours.
  run(0.1);
  // A second may tick over between the claim and the check, so both readings are accepted.
  EXPECT_TRUE(countdown() == "New cards in\n08:00:00" || countdown() == "New cards in\n07:59:59") << countdown();
  // One reminder, due when the period ends.
  ASSERT_EQ(pending(), 1);
  for (auto& s : NotificationScheduler::All()) {
    if (s.status != NotificationStatus::Scheduled) continue;
    const auto at = std::chrono::system_clock::to_time_t(s.notification.fireTime);
    EXPECT_GE(at, before + 28800);
    EXPECT_LE(at, std::time(nullptr) + 28800);
    EXPECT_EQ(s.notification.title, "Your free card is ready!");
    EXPECT_EQ(s.channelId, "reward_id");
  }
}

TEST_F(ShopTest, buying_slot_two_in_the_same_period_costs_its_value_and_keeps_the_period) {
  PrefsStore::SetInt("gold", 50000);
  openMenu();
  openStore();
  tap(button(0));
  // Read after the claim that sets it; the purchase below must leave it unchanged.
  const std::string reset = PrefsStore::GetString("resetTime");
  // The price and entry are noted before the tap, because the slot shows a faded copy afterwards.
  const int value = card(2)->GetGoldValue();
  const std::string entry = PlayerData::Entry(*card(2));
  run(1.5);
  tap(button(2));
  EXPECT_EQ(mm->GetCurrentGold(), 50000 - value);
  // The saved gold must match the gold in play, so the price is already written when the tap
  // returns.
  EXPECT_EQ(PrefsStore::GetInt("gold"), 50000 - value);
  EXPECT_EQ(PrefsStore::GetString("resetTime"), reset) << "the period is not restarted";
  EXPECT_EQ(PrefsStore::GetString("shopClaims"), "True,False,True");
  EXPECT_NE(PrefsStore::GetString("ownedCards").find(entry), std::string::npos);
  // Still the reminder of the free claim; the purchase adds no second one.
  EXPECT_EQ(pending(), 1);
  EXPECT_TRUE(faded(card(2)));
}

}  // namespace
