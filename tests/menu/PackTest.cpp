// Card packs: the draw of each kind, the preset first card, a catalogue too small for a pack, and the
// opening popup as the player sees it (pop-in, tap, dealing positions and sounds, shine, closing).
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "audio/SoundEffect.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "menu/Pack.h"
#include "menu/PackAnimator.h"
#include "menu/StoreTestSupport.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace eng;
using namespace storetest;

namespace {

// Checks what packs draw and how the opening popup presents it. The scene tests take a Pack from
// PackScene, let OpenPack fill cardsOpened with hidden cards, and pass the pack to the animator's
// Init, so OpenPack has to come before Init. The popup shows its own copies, deals them after a
// tap on the pack, and empties the pack's list when it closes, which makes the pack available
// again. The dealing positions come from a static function and are tested without a scene.
struct Kind {
  PackQuality quality;
  const char* name;
  int cost;
  // The rarity expected at each draw position; the length doubles as the expected card count.
  std::vector<Rarity> rarities;
};

// Built inside a lambda so that the short rarity names stay local to the table.
const std::vector<Kind> KINDS = [] {
  const Rarity C = Rarity::COMMON, R = Rarity::RARE, E = Rarity::EPIC;
  return std::vector<Kind>{
      {PackQuality::SILVER, "Silver pack", 250, {C, C, C}},
      {PackQuality::GOLD, "Gold pack", 2500, {C, C, C, R, R, R}},
      {PackQuality::DIAMOND, "Diamond pack", 25000, {C, C, C, R, R, R, E, E, E}},
  };
}();

class PackTest : public StoreFixture {
 protected:
  // The base set-up comes first because the scene is loaded through it. A failed ASSERT in SetUp
  // makes GoogleTest skip the test body, so the tests can use animator without checking it.
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_TRUE(load("PackScene"));
    animator = component<PackAnimator>("PackOpening");
    ASSERT_NE(animator, nullptr);
  }
  Pack* pack(PackQuality q) const {
    // Indexed by the numeric value of PackQuality, so the order must match the enum. A value
    // outside it would read past the array, which is why the unknown-quality test calls Init
    // directly.
    const char* names[] = {"Silver", "Gold", "Diamond"};
    Pack* p = component<Pack>(names[static_cast<int>(q)]);
    p->Init(q);
    return p;
  }
  // Opens the pack's popup and waits until the pack waits for its tap.
  void showPopup(Pack* p) {
    animator->Init(p);
    // A failed ASSERT leaves only this helper; the calling test would carry on.
    ASSERT_TRUE(runUntil([this] { return animator->tapToClose->activeSelf(); }, 3));
  }
  GameObject* packObject() const { return animator->packImage->gameObject(); }
  PackAnimator* animator = nullptr;
};

TEST_F(PackTest, each_kind_draws_distinct_cards_with_rarities_by_position) {
  for (const Kind& k : KINDS) {
    Pack* p = pack(k.quality);
    EXPECT_EQ(p->packName(), k.name);
    EXPECT_EQ(p->cost(), k.cost);
    EXPECT_EQ(p->cardsCount, static_cast<int>(k.rarities.size()));
    // The draw is random, so a single opening could miss a repeat or a wrong rarity by luck.
    for (int round = 0; round < 25; ++round) {
      // Empties the previous opening, so that each round draws a new set.
      p->ResetPack();
      const auto& cards = p->OpenPack(std::nullopt);
      ASSERT_EQ(cards.size(), k.rarities.size()) << k.name;
      std::set<std::string> ids;
      for (size_t i = 0; i < cards.size(); ++i) {
        ASSERT_TRUE(cards[i]) << k.name;
        EXPECT_EQ(cards[i]->rarity, k.rarities[i]) << k.name << " card " << i;
        ids.insert(cards[i]->id);
        EXPECT_FALSE(cards[i]->gameObject()->activeSelf()) << "drawn cards wait hidden";
      }
      EXPECT_EQ(ids.size(), cards.size()) << k.name << ": the cards of one opening all differ";
    }
  }
}

TEST_F(PackTest, an_unknown_quality_gives_the_diamond_pack) {
  Pack* p = component<Pack>("Silver");
  // 7 matches none of the named qualities, and the object is the one named "Silver", so the
  // diamond values must come from Init's fallback.
  p->Init(static_cast<PackQuality>(7));
  EXPECT_EQ(p->packName(), "Diamond pack");
  EXPECT_EQ(p->cost(), 25000);
  EXPECT_EQ(p->cardsCount, 9);
}

TEST_F(PackTest, the_preset_first_card_leads_and_is_not_repeated) {
  Pack* p = pack(PackQuality::GOLD);
  for (int round = 0; round < 25; ++round) {
    p->ResetPack();
    // The preset takes position 0, which is a common place in a gold pack. The loop below
    // therefore starts at 1.
    const auto& cards = p->OpenPack(std::string("0110"));
    EXPECT_EQ(cards[0]->id, "0110");
    EXPECT_EQ(cards[0]->rarity, Rarity::COMMON);
    for (size_t i = 1; i < cards.size(); ++i) EXPECT_NE(cards[i]->id, "0110");
  }
}

TEST_F(PackTest, a_catalogue_smaller_than_the_pack_repeats_cards_instead_of_hanging) {
  // Leaves two cards for a silver pack of three: the first two can still differ, and the third has
  // to repeat one. A draw that insisted on distinct cards would never return.
  ASSERT_TRUE(CardLoader::LoadDefinitions(R"({"cards": [
    {"id": "0101", "hp": 3, "type": "hero", "damage": {"NW":0,"N":1,"NE":0,"E":0,"SE":0,"S":0,"SW":0,"W":0},
     "upgrades": {"1": {}, "2": {}, "3": {}}},
    {"id": "0102", "hp": 3, "type": "hero", "damage": {"NW":0,"N":1,"NE":0,"E":0,"SE":0,"S":0,"SW":0,"W":0},
     "upgrades": {"1": {}, "2": {}, "3": {}}}]})"));
  LogCapture log;
  Pack* p = pack(PackQuality::SILVER);
  const auto& cards = p->OpenPack(std::nullopt);
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_NE(cards[0]->id, cards[1]->id);
  EXPECT_TRUE(log.containsSubstring("repeats"));
}

TEST(PackDealing, positions_follow_the_card_count) {
  // 1080 x 2400: columns at a quarter, half and three quarters; rows a fifth of the screen apart.
  struct Case {
    int i, n;
    // Expected position in pixels. Card 4 of 6 is in the middle column of the second row: x = 540,
    // y = 768 - 480 + 1200 = 1488. Card 5 of 6 is on the same row, since 1968 - 480 is also 1488.
    Vec2 at;
  } cases[] = {
      {0, 3, {270, 2400 * 0.17f + 1200}},
      {2, 3, {810, 2400 * 0.17f + 1200}},
      {0, 6, {270, 2400 * 0.32f + 1200}},
      {4, 6, {540, 2400 * 0.32f - 480 + 1200}},
      {5, 6, {810, 2400 * 0.82f - 480}},
      {8, 9, {810, 2400 * 0.4f - 960 + 1200}},
  };
  for (const Case& c : cases) {
    Vec2 p = PackAnimator::DealPosition(c.i, c.n, 1080, 2400);
    EXPECT_FLOAT_EQ(p.x, c.at.x) << c.i << " of " << c.n;
    EXPECT_FLOAT_EQ(p.y, c.at.y) << c.i << " of " << c.n;
  }
}

TEST_F(PackTest, the_pack_pops_in_then_a_tap_deals_every_card_with_a_sound) {
  Pack* p = pack(PackQuality::GOLD);
  p->OpenPack(std::nullopt);
  animator->Init(p);
  EXPECT_TRUE(animator->gameObject()->activeSelf());
  // Checked before a frame has run, so this is the scale the pop-in starts from.
  EXPECT_FLOAT_EQ(packObject()->transform().localScale.x, PackAnimator::PACK_START_SCALE);
  run(1.1);
  EXPECT_NEAR(animator->background->alpha(), 0.7f, 1e-4);
  EXPECT_TRUE(animator->tapToClose->activeSelf()) << "the hint shows once the pack has popped in";
  ASSERT_EQ(animator->cards.size(), 6u);
  for (auto& c : animator->cards) EXPECT_FALSE(c->gameObject()->activeSelf());

  // A tap on the dimming before the pack is opened does nothing.
  tapAt({40, 40});
  // overlayWanted is the popup's wish to stay open; it changes at once, while the fade follows
  // later.
  EXPECT_TRUE(animator->overlayWanted);

  tap(packObject());
  EXPECT_TRUE(animator->packOpened);
  EXPECT_FALSE(animator->tapToClose->activeSelf());
  EXPECT_FLOAT_EQ(packObject()->transform().localScale.x, 1.0f);
  // Cards fly out one by one: 0.2 s apart, each with the card sound.
  run(PackAnimator::SHAKE_DURATION + 0.05);
  // The first card leaves as the shake ends, so 0.05 s later one sound has played. Another 0.2 s
  // brings the second.
  EXPECT_EQ(played(static_cast<int>(SoundEffect::CARD_DRAW)), 1);
  EXPECT_EQ(played(static_cast<int>(SoundEffect::CARDS_CLAIM)), 1) << "the burst";
  run(0.2);
  EXPECT_EQ(played(static_cast<int>(SoundEffect::CARD_DRAW)), 2);
  // The other four cards need 0.8 s to leave at 0.2 s each; the rest of the time lets the last one
  // land and turn.
  run(2);
  EXPECT_EQ(played(static_cast<int>(SoundEffect::CARD_DRAW)), 6);
  EXPECT_TRUE(animator->animationFinished);
  EXPECT_TRUE(animator->closeHint->activeSelf());
  for (int i = 0; i < 6; ++i) {
    GameObject* o = animator->cards[i]->gameObject();
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(o->parent(), animator->gameObject()) << "dealt cards belong to the popup";
    Vec2 want = PackAnimator::DealPosition(i, 6, 1080, 2400);
    EXPECT_NEAR(o->transform().position().x, want.x, 0.5f) << i;
    EXPECT_NEAR(o->transform().position().y, want.y, 0.5f) << i;
    // Relies on the pack keeping its drawn cards for as long as the popup is open.
    EXPECT_EQ(animator->cards[i]->id, p->cardsOpened[i]->id) << "the copies show the drawn cards";
    EXPECT_EQ(o->Find("Back"), nullptr) << "each card turned face up on landing";
    EXPECT_FLOAT_EQ(o->transform().localScale.x, o->transform().localScale.y) << i;
  }
  // The rare cards shine, the common ones do not.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(animator->cards[i]->gameObject()->Find("Shine") != nullptr, i >= 3) << i;
  // The wrapper is drawn above the cards and out of their way.
  EXPECT_EQ(packObject()->siblingIndex(), animator->gameObject()->childCount() - 1);
  Rect packRect = packObject()->transform().worldRect();
  for (auto& c : animator->cards) {
    Rect r = c->gameObject()->transform().worldRect();
    // Each card must lie wholly above or wholly below the wrapper; sharing an edge is allowed.
    EXPECT_TRUE(r.y >= packRect.y + packRect.h || r.y + r.h <= packRect.y) << "a dealt card is hidden by the pack";
  }
}

TEST_F(PackTest, tapping_the_opened_pack_closes_the_popup_and_frees_the_pack) {
  Pack* p = pack(PackQuality::SILVER);
  p->OpenPack(std::nullopt);
  showPopup(p);
  tap(packObject());
  // While cards are still being dealt a tap does nothing.
  run(0.3);
  tap(packObject());
  // The pack was tapped mid-deal, and closing then would have cut the dealing short.
  EXPECT_TRUE(animator->overlayWanted);
  run(1.5);
  ASSERT_TRUE(animator->animationFinished);
  // Copied before the closing tap, because that tap empties animator->cards and the test still has
  // to ask whether the objects live.
  std::vector<Ref<Card>> copies = animator->cards;
  tap(packObject());
  EXPECT_FALSE(animator->overlayWanted);
  EXPECT_TRUE(p->cardsOpened.empty()) << "its price button works again";
  EXPECT_TRUE(animator->cards.empty());
  // The tap clears the lists at once, but the popup object stays active until its fade has ended.
  run(0.9);
  EXPECT_FALSE(animator->gameObject()->activeSelf());
  for (auto& c : copies) EXPECT_FALSE(c.alive()) << "the copies are gone";
}

TEST_F(PackTest, the_dimming_closes_the_popup_once_all_cards_are_out) {
  Pack* p = pack(PackQuality::SILVER);
  p->OpenPack(std::nullopt);
  showPopup(p);
  tap(packObject());
  run(2);
  // A point near the corner, away from the pack and the dealt cards, so the tap lands on the
  // dimming.
  tapAt({40, 40});
  EXPECT_FALSE(animator->overlayWanted);
}

TEST_F(PackTest, an_opening_asked_for_while_the_popup_is_up_frees_that_pack) {
  Pack* gold = pack(PackQuality::GOLD);
  Pack* silver = pack(PackQuality::SILVER);
  gold->OpenPack(std::nullopt);
  showPopup(gold);
  silver->OpenPack(std::nullopt);
  // The popup is busy with the gold pack, so this request is turned down and the silver pack's
  // draw is dropped. If the draw stayed, that pack would count as open with no popup left to close
  // it.
  animator->Init(silver);
  EXPECT_TRUE(silver->cardsOpened.empty()) << "the second pack can be bought again";
  EXPECT_EQ(animator->currPack.get(), gold);
  EXPECT_EQ(animator->cards.size(), 6u) << "the popup goes on showing the first pack";
}

}  // namespace
