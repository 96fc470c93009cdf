// A headless engine with the card catalogue fed from the rule fixture or from the shipped card set,
// and card objects made from the real card template.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "platform/Engine.h"
#include "platform/SceneLoader.h"
#include "platform/Sprite.h"
#include "platform/Tweener.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

namespace test {

class CardsTest : public ::testing::Test {
 protected:
  // The rule fixture ("Data/card_rules") unless a test asks for the shipped card set.
  virtual const char* definitions() const { return "Data/card_rules"; }
  virtual bool video() const { return false; }

  void SetUp() override {
    test::useFixtureResources();
    engine_ = test::headlessEngine(video());
    ASSERT_TRUE(CardLoader::LoadDefinitionsResource(definitions()));
  }

  Card* make(const std::string& id, bool friendly = true, Rarity rarity = Rarity::COMMON) {
    Card* c = CardLoader::GetEmptyCard();
    EXPECT_NE(c, nullptr);
    if (c) c->Init(id, friendly, rarity);
    return c;
  }
  // Advances the simulated clock (60 frames a second).
  void run(double seconds) { engine_->RunSeconds(seconds); }

  std::unique_ptr<eng::Engine> engine_;
};

class ShippedCardsTest : public CardsTest {
 protected:
  const char* definitions() const override { return "Data/cards"; }
};

}  // namespace test
