// Pictures of the card template at the reference size and at phone size: player and enemy cards of
// every faction and rarity, spells, buildings and a hurt card, written to the build's screenshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "platform/GameObject.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/Image.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

struct Shown {
  const char* id;
  bool friendly;
  Rarity rarity;
  int damage;
};

// Four rows: each faction, each rarity, both sides, spells, buildings, a hurt card.
const Shown kRows[4][4] = {
    {{"0100", true, Rarity::COMMON, 0}, {"0205", true, Rarity::RARE, 0}, {"0309", true, Rarity::EPIC, 0},
     {"0411", true, Rarity::LEGENDARY, 0}},
    {{"0507", false, Rarity::COMMON, 0}, {"0608", false, Rarity::RARE, 2}, {"0112", false, Rarity::EPIC, 0},
     {"0214", false, Rarity::LEGENDARY, 0}},
    {{"0312", true, Rarity::COMMON, 0}, {"0413", true, Rarity::RARE, 0}, {"0514", true, Rarity::EPIC, 0},
     {"0610", true, Rarity::LEGENDARY, 3}},
    {{"0114", true, Rarity::COMMON, 1}, {"0213", false, Rarity::RARE, 0}, {"0304", false, Rarity::EPIC, 0},
     {"0611", false, Rarity::LEGENDARY, 0}},
};

std::vector<Card*> layOut(float cardWidth, float gap) {
  GameObject* bg = GameObject::Create("Backdrop");
  bg->transform().anchorMin = {0, 0};
  bg->transform().anchorMax = {1, 1};
  bg->transform().sizeDelta = {0, 0};
  bg->AddComponent<Image>()->sprite = Sprite::Load("Graphics/UI/bg_match");

  std::vector<Card*> cards;
  float cardHeight = cardWidth * 4 / 3;
  float top = (4 * cardHeight + 3 * gap) / 2;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const Shown& s = kRows[r][c];
      Card* card = CardLoader::GetEmptyCard();
      card->Init(s.id, s.friendly, s.rarity);
      if (s.damage > 0) card->damageTaken = s.damage;
      card->UpdateHealth();
      Transform& t = card->transform();
      t.setSize({cardWidth, cardHeight});
      t.anchoredPosition = {(c - 1.5f) * (cardWidth + gap), top - cardHeight / 2 - r * (cardHeight + gap)};
      cards.push_back(card);
    }
  }
  return cards;
}

std::string shotPath(const std::string& name) {
  std::string dir = NINEFOLD_BINARY_DIR "/screenshots";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

class CardScreenshot : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(CardScreenshot, RowsOfCardsAreDrawn) {
  auto [w, h] = GetParam();
  auto engine = test::headlessEngine(true, w, h);
  ASSERT_TRUE(CardLoader::LoadDefinitionsResource("Data/cards"));
  // Hand-card size: 260 reference units wide, 130 pixels on a 540 x 1200 window.
  auto cards = layOut(250, 14);
  engine->RunFrames(2, true);
  std::string file = shotPath("cards_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  ASSERT_TRUE(engine->screenshot(file));

  // Every number that shows is on screen and at least 16 pixels high even on the small window.
  for (Card* card : cards) {
    std::vector<Text*> numbers{card->healthText.get()};
    for (auto& t : card->attackIndicatorTexts) numbers.push_back(t.get());
    for (Text* t : numbers) {
      if (!t->gameObject()->activeInHierarchy()) continue;
      Rect r = t->transform().worldRect();
      EXPECT_GE(r.x, 0) << card->id;
      EXPECT_LE(r.x + r.w, w) << card->id;
      EXPECT_GE(t->fontSizeUsed() * t->transform().lossyScale().y, 16) << card->id;
    }
  }

  // Mid-animation: a hit and a heal, their numbers floating over the cards.
  cards[5]->RecieveDamage(2);
  cards[11]->damageTaken = 3;
  cards[11]->RecieveHeal(-2);
  cards[14]->SetDisabledOverlay(true);
  engine->RunSeconds(0.6, true);
  ASSERT_TRUE(engine->screenshot(shotPath("cards_animation_" + std::to_string(w) + "x" + std::to_string(h) + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CardScreenshot,
                         ::testing::Values(std::pair{1080, 2400}, std::pair{540, 1200}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
