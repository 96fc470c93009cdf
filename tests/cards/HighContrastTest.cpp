// The high-contrast option: off by default and then the cards are drawn pixel for pixel as without
// it; on, the numbers' outlines are twice as thick (on cards already shown too), and off again the
// picture is the first one.
#include <gtest/gtest.h>

#include <filesystem>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/HighContrast.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PrefsStore.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

std::vector<Card*> someCards() {
  GameObject* bg = GameObject::Create("Backdrop");
  bg->transform().anchorMin = {0, 0};
  bg->transform().anchorMax = {1, 1};
  bg->transform().sizeDelta = {0, 0};
  bg->AddComponent<Image>()->sprite = Sprite::Load("Graphics/UI/bg_match");
  std::vector<Card*> cards;
  const char* ids[] = {"0100", "0205", "0412", "0114"};
  for (int i = 0; i < 4; ++i) {
    Card* c = CardLoader::GetEmptyCard();
    c->Init(ids[i], i % 2 == 0, Rarity::RARE);
    c->damageTaken = i == 1 ? 2 : 0;
    c->UpdateHealth();
    c->transform().setSize({420, 560});
    c->transform().anchoredPosition = {(i % 2 - 0.5f) * 460, (i / 2 - 0.5f) * -600};
    cards.push_back(c);
  }
  return cards;
}

std::vector<uint8_t> drawn(Engine& engine) {
  engine.RunFrames(2, true);
  return engine.renderer()->readPixels();
}

TEST(HighContrast, OffByDefaultItChangesNoPixelAndOnItDoublesTheNumbersOutlinesOfCardsOnScreen) {
  auto engine = test::headlessEngine(true, 1080, 2400);
  ASSERT_TRUE(CardLoader::LoadDefinitionsResource("Data/cards"));
  EXPECT_FALSE(HighContrast::Enabled());
  EXPECT_FALSE(PrefsStore::HasKey(HighContrast::KEY)) << "nothing is saved until the player chooses";
  auto cards = someCards();
  const std::vector<uint8_t> plain = drawn(*engine);
  Text* value = cards[0]->attackIndicatorTexts[1].get();  // the Farmhand's N 2
  Text* health = cards[0]->healthText.get();
  ASSERT_NE(value, nullptr);
  ASSERT_NE(health, nullptr);
  const float valueOutline = value->outlineWidth, healthOutline = health->outlineWidth;

  HighContrast::SetEnabled(true);
  EXPECT_EQ(PrefsStore::GetInt(HighContrast::KEY, 0), 1);
  const std::vector<uint8_t> bold = drawn(*engine);
  EXPECT_FLOAT_EQ(value->outlineWidth, valueOutline * HighContrast::OUTLINE_FACTOR);
  EXPECT_FLOAT_EQ(health->outlineWidth, healthOutline * HighContrast::OUTLINE_FACTOR);
  EXPECT_NE(bold, plain);
  std::filesystem::create_directories(NINEFOLD_BINARY_DIR "/screenshots");
  engine->screenshot(NINEFOLD_BINARY_DIR "/screenshots/cards_high_contrast.png");

  // A card made while the option is on is drawn with it at once.
  Card* later = CardLoader::GetEmptyCard();
  later->Init("0100", true, Rarity::COMMON);
  EXPECT_FLOAT_EQ(later->healthText->outlineWidth, healthOutline * HighContrast::OUTLINE_FACTOR);
  GameObject::Destroy(later->gameObject());

  HighContrast::SetEnabled(false);
  EXPECT_EQ(drawn(*engine), plain) << "switched off, the cards are as they were";
}

}  // namespace
