// The collection's thirteen sort orders, their labels and the saved order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/Card.h"
#include "collection/InventorySorter.h"
#include "platform/GameObject.h"
#include "platform/PrefsStore.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// A card described by the values the orders look at; `tag` tells equal cards apart.
struct CardValues {
  // The tag becomes the GameObject's name, which tags() prints. The second character of the id
  // gives the faction.
  std::string tag, id;
  Rarity rarity;
  // Healing is negative: -3 heals more than -1, and 0 heals nothing.
  int hp, maxDmg, maxHeal;
  CardType type;
};

class InventorySorterTest : public ::testing::Test {
 protected:
  // The engine has to exist before make() creates objects.
  void SetUp() override { engine_ = test::headlessEngine(); }

  // Sets the fields directly instead of going through Card::Init, so the orders are tested on
  // exactly these values and no card definitions are needed.
  std::vector<Card*> make(const std::vector<CardValues>& cards) {
    std::vector<Card*> out;
    for (const CardValues& s : cards) {
      Card* c = GameObject::Create(s.tag)->AddComponent<Card>();
      c->id = s.id;
      c->rarity = s.rarity;
      c->hp = s.hp;
      c->maxDmg = s.maxDmg;
      c->maxHeal = s.maxHeal;
      c->cardType = s.type;
      c->fraction = static_cast<Factions>(s.id[1] - '0');
      out.push_back(c);
    }
    return out;
  }
  static std::string tags(const std::vector<Card*>& cards) {
    std::string out;
    for (Card* c : cards) out += (out.empty() ? "" : " ") + c->gameObject()->name;
    return out;
  }

  std::unique_ptr<Engine> engine_;

  static constexpr Rarity C = Rarity::COMMON, R = Rarity::RARE, E = Rarity::EPIC, L = Rarity::LEGENDARY;
  static constexpr CardType H = CardType::HERO, S = CardType::SPELL, B = CardType::BUILDING;

  // Grid order a..h; each order below names the result.
  static inline const std::vector<CardValues> GRID = {
      {"a", "0605", R, 5, 3, 0, H},  {"b", "0201", C, 7, 2, -1, H}, {"c", "0412", E, 1, 4, -3, S},
      {"d", "0114", C, 6, 1, -2, B}, {"e", "0201", C, 7, 2, -1, H}, {"f", "0601", L, 5, 3, 0, H},
      {"g", "0313", C, 1, 0, -3, S}, {"h", "0201", R, 8, 2, -1, H},
  };
};


// The expected order is written as tags() prints it: names with single spaces between.
struct OrderCase {
  const char* name;
  Sorting order;
  const char* expected;
};

// Adds the parameter to the shared fixture, so the table cases and the plain tests below use the
// same helpers.
class SortOrders : public InventorySorterTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SortOrders, PutTheCardsInOrderAndKeepEqualCardsInGridOrder) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(tags(InventorySorter::Order(make(GRID), c.order)), c.expected);
}

// The expected strings also pin the tie-breaks. Health puts f (0601) before a (0605) and g (0313)
// before c (0412), so equal values go by id, not rarity. In the faction orders the chosen faction
// goes by id, which leaves b, e, h in grid order under Goblin; among the rest the higher rarity
// leads within a faction, so h precedes b and e under Knight. Value 13 sorts by rarity without the
// id tie-break, so a stays before h.
INSTANTIATE_TEST_SUITE_P(
    Collection, SortOrders,
    ::testing::Values(OrderCase{"Rarity", Sorting::RARITY, "f c h a d b e g"},
                      OrderCase{"Health", Sorting::HEALTH, "h b e d f a g c"},
                      OrderCase{"Damage", Sorting::DAMAGE, "c f a b e h d g"},
                      OrderCase{"HealingStrongestFirst", Sorting::HEALING, "g c d b e h f a"},
                      OrderCase{"SpecialBuildingsThenSpells", Sorting::SPECIAL, "d g c b e h f a"},
                      OrderCase{"RarityInverted", Sorting::RARITY_INVERTED, "d b e g h a c f"},
                      OrderCase{"QuantityLargestGroupFirst", Sorting::QUANTITY, "b e a c d f g h"},
                      OrderCase{"KnightsFirstByIdThenTheRestByFaction", Sorting::KNIGHT, "f a d h b e g c"},
                      OrderCase{"GoblinsFirst", Sorting::GOBLIN, "b e h d g c f a"},
                      OrderCase{"HuntersFirst", Sorting::ROGUE, "g d h b e c f a"},
                      OrderCase{"WizardsFirst", Sorting::WIZARD, "c d h b e g f a"},
                      OrderCase{"FolkFirst", Sorting::FOLK, "d h b e g c f a"},
                      OrderCase{"UndeadNoneKeepTheGridOrder", Sorting::UNDEAD, "a b c d e f g h"},
                      OrderCase{"BeyondTheLastOrderRarityAlone", static_cast<Sorting>(13), "f c a h b d e g"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Groups are formed by id and rarity together: three common 0601, two common 0203 and one rare
// 0601. The rare copy comes first in the input but last in the result, since its group is the
// smallest.
TEST_F(InventorySorterTest, QuantityGroupsACardAndItsUpgradedCopySeparately) {
  auto cards = make({{"r1", "0601", R, 5, 3, 0, H},
                     {"c1", "0601", C, 5, 3, 0, H},
                     {"x1", "0203", C, 5, 3, 0, H},
                     {"c2", "0601", C, 5, 3, 0, H},
                     {"x2", "0203", C, 5, 3, 0, H},
                     {"c3", "0601", C, 5, 3, 0, H}});
  EXPECT_EQ(tags(InventorySorter::Order(cards, Sorting::QUANTITY)), "c1 c2 c3 x1 x2 r1");
}

TEST_F(InventorySorterTest, LabelKeysSkipSixAndNameTheFactions) {
  // Needs one entry for each of the SORTING_COUNT orders, because the loop below indexes it by
  // order. The numbering jumps from Sort_5 at index 4 to Sort_7 at index 5.
  const char* expected[] = {"Sort_1",      "Sort_2",      "Sort_3",      "Sort_4",      "Sort_5",
                            "Sort_7",      "Sort_8",      "Sort_Knight", "Sort_Goblin", "Sort_Rogue",
                            "Sort_Undead", "Sort_Wizard", "Sort_Folk"};
  for (int i = 0; i < SORTING_COUNT; ++i) EXPECT_EQ(InventorySorter::LabelKey(static_cast<Sorting>(i)), expected[i]);
  // Past the last order the key is the index plus one again, without the jump.
  EXPECT_EQ(InventorySorter::LabelKey(static_cast<Sorting>(13)), "Sort_14");
}

TEST_F(InventorySorterTest, StepsThroughTheOrdersSavesEachAndWrapsAfterFolk) {
  // With no slots there are no cards to move, so the test sees just the stepping, the saved value
  // and the label. The sorters get a pointer to this list, so it is declared before them.
  std::vector<Ref<CardSlot>> none;
  InventorySorter sorter(nullptr, &none);
  EXPECT_EQ(sorter.currSorting, Sorting::RARITY) << "nothing saved yet";
  sorter.NextSort();
  EXPECT_EQ(PrefsStore::GetInt("selectedSort", -1), 1);
  sorter.ChangeSort(Sorting::FOLK);
  // FOLK is order 12, so this step saves 13 while the current order wraps to RARITY.
  sorter.NextSort();
  // Past FOLK the grid is sorted by rarity and the label starts again at the first order...
  EXPECT_EQ(sorter.currSorting, Sorting::RARITY);
  EXPECT_EQ(sorter.GetCurrentSort(), "Sort_1");
  EXPECT_EQ(PrefsStore::GetInt("selectedSort", -1), 13) << "the value passed stays saved until the next sort";
  // ...and a start with that value does the same.
  InventorySorter later(nullptr, &none);
  later.SortInventory();
  EXPECT_EQ(later.GetCurrentSort(), "Sort_1");
  // This has to follow the check of the second sorter, because it saves a new value over the 13
  // that sorter starts from. The step counts from RARITY, not from 13, and so reaches HEALTH.
  sorter.NextSort();
  EXPECT_EQ(sorter.currSorting, Sorting::HEALTH);
}

}  // namespace
