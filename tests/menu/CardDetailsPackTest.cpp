// The card details view over a pack opening: a long press on a dealt card shows that card, and
// letting go neither closes the opening nor deals anything further.
#include <gtest/gtest.h>

#include <optional>

#include "cards/Card.h"
#include "menu/Pack.h"
#include "menu/PackAnimator.h"
#include "menu/PackQuality.h"
#include "menu/StoreTestSupport.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "shell/CardDetails.h"

using namespace eng;
using namespace storetest;

namespace {

class CardDetailsOverAPack : public StoreFixture {};

TEST_F(CardDetailsOverAPack, ALongPressOnADealtCardShowsItAndLeavesTheOpeningAsItWas) {
  ASSERT_TRUE(load("PackScene"));
  GameObject::Create("CardDetails")->AddComponent<CardDetails>();
  auto* animator = component<PackAnimator>("PackOpening");
  auto* pack = component<Pack>("Diamond");
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(pack, nullptr);
  pack->Init(PackQuality::DIAMOND);
  Random::InitState(5);
  pack->OpenPack(std::nullopt);
  animator->Init(pack);
  run(1.2);
  tap(animator->packImage->gameObject());
  run(5);
  ASSERT_FALSE(animator->cards.empty());
  Card* dealt = animator->cards.back().get();
  ASSERT_NE(dealt, nullptr);

  const Vec2 at = centre(dealt->gameObject());
  Input::InjectPointerMove(at);
  Input::InjectPointerDown(at);
  run(0.8);
  ASSERT_TRUE(CardDetails::IsOpen());
  EXPECT_EQ(CardDetails::View()->Find("Panel/Name")->GetComponent<Text>()->text, CardDetails::NameOf(dealt->id));
  Input::InjectPointerUp(at);
  run(0.5);
  EXPECT_FALSE(CardDetails::IsOpen());
  EXPECT_TRUE(animator->gameObject()->activeInHierarchy()) << "letting go is no tap on the opening";
  EXPECT_EQ(animator->cards.back().get(), dealt);
  // The same place tapped closes the opening, as it always did.
  tap(dealt->gameObject());
  run(1.5);
  EXPECT_FALSE(animator->gameObject()->activeInHierarchy());
}

}  // namespace
