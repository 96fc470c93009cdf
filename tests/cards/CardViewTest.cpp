// The card view: pictures chosen by id, side and type, numbers and health, bonus colours, and the
// hit, heal and landing animations with their timings.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardsFixture.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using namespace eng;

namespace {

// Checks what a card displays by reading sprite names, texts, colours and transforms instead of
// pixels. Small helpers reach the parts through the card's own references or the object tree, and
// a derived fixture places the card deeper in a tree for the floating number. Animations are
// stepped by hand, so the expected state at each check depends on the time added up since the call
// that started them; changing one step shifts the checks after it.
class CardView : public test::CardsTest {
 protected:
  // A missing image and an image without a picture both give an empty string, so an unexpected gap
  // fails a comparison instead of crashing.
  static std::string sprite(Image* image) { return image && image->sprite ? image->sprite->name() : ""; }
  static std::string arrow(Card* c, int i) { return sprite(c->attackIndicatorsImages[i].get()); }
  // The badge is the parent of the health number, so hiding the badge hides the number with it.
  static Image* badge(Card* c) { return c->healthText->gameObject()->parent()->GetComponent<Image>(); }
  static Image* emblem(Card* c) { return c->gameObject()->FindDeep("Faction")->GetComponent<Image>(); }
  static GameObject* plate(Card* c, int i) { return c->attackIndicatorTexts[i]->gameObject()->parent(); }
};

TEST_F(CardView, PicturesFollowIdTypeRarityAndSide) {
  struct Case {
    const char* id;
    bool friendly;
    Rarity rarity;
    const char *background, *badge, *positive, *negative;
    int positiveAt, negativeAt;
  };
  // The background name joins the faction digit of the id with a kind taken from the card number:
  // 03 gives 0, 12 gives 1, 13 gives 2 and 14 gives 3. An index of -1 means the card has no value
  // of that sign to look at.
  const Case cases[] = {
      // Player hero: N 3 and SE -2.
      {"0103", true, Rarity::COMMON, "bg_1_0", "health_blue", "damage_orange", "healing_blue", 1, 4},
      // Enemy hero, turned: S 3 and NW -2; heals show the enemy's colour.
      {"0103", false, Rarity::EPIC, "bg_1_0", "health_red", "damage_orange", "healing_red", 5, 0},
      // Spells: purple arrows whatever the side, backgrounds by card number 12 and 13.
      {"0612", false, Rarity::RARE, "bg_6_1", "spell_red", "damage_purple", "", 0, -1},
      {"0513", true, Rarity::COMMON, "bg_5_2", "spell_blue", "", "healing_purple", -1, 1},
      {"0614", true, Rarity::LEGENDARY, "bg_6_3", "structure_blue", "damage_orange", "healing_blue", 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.friendly ? " player" : " enemy"));
    Card* card = make(c.id, c.friendly, c.rarity);
    EXPECT_EQ(sprite(card->icon.get()), c.id);
    EXPECT_EQ(sprite(card->background.get()), c.background);
    EXPECT_EQ(sprite(card->frame.get()), "frame_" + std::to_string(static_cast<int>(c.rarity)));
    // The second character of the id picks the emblem, so 0612 shows faction_6.
    EXPECT_EQ(sprite(emblem(card)), "faction_" + std::string(1, c.id[1]));
    EXPECT_EQ(emblem(card)->color, c.friendly ? Color::rgba8(112, 172, 255) : Color::rgba8(255, 141, 141));
    EXPECT_EQ(sprite(badge(card)), c.badge);
    // The guard also keeps -1 from being used as an array index.
    if (c.positiveAt >= 0) {
      EXPECT_EQ(arrow(card, c.positiveAt), c.positive);
    }
    if (c.negativeAt >= 0) {
      EXPECT_EQ(arrow(card, c.negativeAt), c.negative);
    }
    // Spells show no hit points.
    EXPECT_EQ(card->healthText->gameObject()->activeSelf(), card->cardType != CardType::SPELL);
  }
}

TEST_F(CardView, NumbersShowTheValueWithoutSignAndOnlyWhereThereIsOne) {
  Card* card = make("0103");  // 0, 3, 0, 1, -2, 0, 0, 0
  const bool shown[] = {false, true, false, true, true, false, false, false};
  // The plate around the number is what gets hidden, so a zero leaves neither plate nor digit.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(plate(card, i)->activeSelf(), shown[i]) << i;
  EXPECT_EQ(card->attackIndicatorTexts[1]->getText(), "3");
  // The stored value is -2; the sign is dropped from the text and left to the arrow's picture.
  EXPECT_EQ(card->attackIndicatorTexts[4]->getText(), "2");
  EXPECT_EQ(card->GetDamageIndicators().size(), 8u);
}

TEST_F(CardView, HealthShowsWhatIsLeftAndTurnsWarmWhenHurt) {
  Card* card = make("0103");
  EXPECT_EQ(card->healthText->getText(), "5");
  EXPECT_EQ(card->healthText->color, Color::rgba8(255, 255, 255));
  // More damage than the card's 5 hp leaves -1, which the badge shows as 0.
  card->damageTaken = 6;
  card->UpdateHealth();
  EXPECT_EQ(card->healthText->getText(), "0");
  EXPECT_EQ(card->healthText->color, Color::rgba8(255, 141, 112));
}

TEST_F(CardView, MissingPicturesAreReported) {
  Card* card = make("0103");
  // Without its pictures the card has nothing to match its id against, and the miss is logged
  // rather than fatal.
  card->images.clear();
  LogCapture log;
  card->setCardGraphics();
  EXPECT_TRUE(log.contains("0103 was not found   "));

  // Only the player's heal arrow is removed. In the message the name found stands left of each
  // arrow sign and the name wanted right of it, so just the heal entry has an empty left side.
  std::erase_if(card->indicatorsImages, [](const SpriteRef& s) { return s && s->name() == "healing_blue"; });
  card->setIndicatorsGraphics(true);
  EXPECT_TRUE(log.contains(
      "CARD ID 0103 BUIGGED \ndmg: damage_orange  <= damage_orange,\n healh: health_blue  <= health_blue,\n heal:  <= "
      "healing_blue\n"));
}

TEST_F(CardView, BonusColoursRecolourTheArrows) {
  struct Case {
    const char* what;
    const char* id;
    Deck::BonusName bonus;
    bool friendly;
    int positiveAt, negativeAt;
    const char *positive, *negative;
  };
  // Sorcery takes spells from purple to the colours heroes use. Frenzy turns a hero's damage
  // arrows purple but a building's to the default, and heal arrows go to the default for both.
  // Defense uses the default for both signs.
  const Case cases[] = {
      {"sorcery, player", "0513", Deck::BonusName::SORCERY, true, -1, 1, "", "healing_blue"},
      {"sorcery, other side", "0513", Deck::BonusName::SORCERY, false, -1, 1, "", "healing_red"},
      {"sorcery on damage", "0612", Deck::BonusName::SORCERY, true, 0, -1, "damage_orange", ""},
      {"frenzy hero", "0103", Deck::BonusName::FRENZY, true, 1, 4, "damage_purple", "healing_default"},
      {"frenzy building", "0614", Deck::BonusName::FRENZY, true, 1, 5, "damage_default", "healing_default"},
      {"defense", "0103", Deck::BonusName::DEFENSE, true, 1, 4, "damage_default", "healing_default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Card* card = make(c.id);
    // The card is made for the player in each case, so the red heal arrow in the second row comes
    // from this argument and not from the card's owner.
    card->SetIndicatorsColor(c.bonus, c.friendly);
    if (c.positiveAt >= 0) {
      EXPECT_EQ(arrow(card, c.positiveAt), c.positive);
    }
    if (c.negativeAt >= 0) {
      EXPECT_EQ(arrow(card, c.negativeAt), c.negative);
    }
  }
}

TEST_F(CardView, BonusColourWithoutAPictureLeavesTheArrow) {
  Card* building = make("0614");
  // Arrows are looked up one by one: the damage arrow keeps its orange because its new picture is
  // gone, while the heal arrow still changes.
  std::erase_if(building->indicatorsImages, [](const SpriteRef& s) { return s && s->name() == "damage_default"; });
  building->SetIndicatorsColor(Deck::BonusName::FRENZY, true);
  EXPECT_EQ(arrow(building, 1), "damage_orange");
  EXPECT_EQ(arrow(building, 5), "healing_default");
}

TEST_F(CardView, NoneBonusRestoresTheArrowsAndWarns) {
  Card* card = make("0103");
  // Recolouring first makes the restore visible; on a fresh card the arrows would already have the
  // expected pictures.
  card->SetIndicatorsColor(Deck::BonusName::FRENZY, true);
  LogCapture log;
  card->SetIndicatorsColor(Deck::BonusName::NONE, true);
  EXPECT_TRUE(log.contains("Setting indicator with NONE bonus"));
  EXPECT_EQ(arrow(card, 1), "damage_orange");
  EXPECT_EQ(arrow(card, 4), "healing_blue");
}

TEST_F(CardView, EnemyCardsAreRecolouredWhereTheirValuesAre) {
  // Turned: S 3 and NW -2. Each arrow keeps the kind of its own value.
  Card* card = make("0103", false);
  card->SetIndicatorsColor(Deck::BonusName::FRENZY, false);
  EXPECT_EQ(arrow(card, 5), "damage_purple");
  EXPECT_EQ(arrow(card, 0), "healing_default");
  // Index 1 held the 3 before turning. It is zero now, and recolouring passes over it, so the
  // picture from the first drawing remains.
  EXPECT_EQ(arrow(card, 1), "healing_red");  // a zero keeps its arrow
}

TEST_F(CardView, UpgradeRedrawsNumbersHealthAndFrameButNotArrows) {
  Card* card = make("0103");
  card->SetIndicatorsColor(Deck::BonusName::FRENZY, true);
  // One level up from COMMON takes north from 3 to 4, health from 5 to 6 and the frame from 0 to
  // 1. The purple arrow must survive, or an upgrade would wipe a bonus already applied.
  CardLoader::UpgradeCard(card);
  EXPECT_EQ(card->attackIndicatorTexts[1]->getText(), "4");
  EXPECT_EQ(card->healthText->getText(), "6");
  EXPECT_EQ(sprite(card->frame.get()), "frame_1");
  EXPECT_EQ(arrow(card, 1), "damage_purple");
}

TEST_F(CardView, OverlayAndIndicatorsShowAndHide) {
  Card* card = make("0103");
  card->SetDisabledOverlay(true);
  EXPECT_TRUE(card->IsOverlayVisible());
  // Setting up the same card again clears the overlay, so a reused card does not stay greyed out.
  card->Init("0103", true, Rarity::COMMON);
  EXPECT_FALSE(card->IsOverlayVisible());

  card->SetIndicatorsVisible(false);
  EXPECT_FALSE(card->attackIndicators->activeSelf());
  // This switch covers the health badge as well as the arrows.
  EXPECT_FALSE(badge(card)->gameObject()->activeSelf());
  card->SetIndicatorsVisible(true);
  EXPECT_TRUE(card->attackIndicators->activeSelf());
  EXPECT_TRUE(badge(card)->gameObject()->activeSelf());
}

TEST_F(CardView, IndicatorsShrinkAwayAfterLanding) {
  Card* card = make("0103");
  // Hiding with a false second argument runs an animation: partly shrunk at 0.9 s, hidden by 1.6
  // s.
  card->SetDamageIndicatorsVisible(false, false);
  run(0.9);
  float scale = card->GetDamageIndicators()[1]->transform().localScale.x;
  EXPECT_LT(scale, 1.0f);
  EXPECT_GT(scale, 0.2f);
  EXPECT_TRUE(card->attackIndicators->activeSelf());
  run(0.7);
  EXPECT_FALSE(card->attackIndicators->activeSelf());
  // The scales are put back once the parent is hidden; otherwise the next showing would bring up
  // shrunken arrows.
  for (GameObject* a : card->GetDamageIndicators()) EXPECT_EQ(a->transform().localScale.x, 1.0f);

  card->SetDamageIndicatorsVisible(true, false);
  EXPECT_TRUE(card->attackIndicators->activeSelf());
  // With true the arrows are hidden within the call, before any frame runs.
  card->SetDamageIndicatorsVisible(false, true);
  EXPECT_FALSE(card->attackIndicators->activeSelf());
}

TEST_F(CardView, ShowingTheIndicatorsStopsAShrinkUnderWay) {
  Card* card = make("0103");
  card->SetDamageIndicatorsVisible(false, false);
  run(0.5);
  card->SetIndicatorsVisible(true);
  // The shrink would have been over by 1.6 s, so 2 more seconds prove it was cancelled and not
  // merely delayed.
  run(2);
  EXPECT_TRUE(card->attackIndicators->activeSelf());
  EXPECT_EQ(card->GetDamageIndicators()[1]->transform().localScale.x, 1.0f);
}

// A card three levels down, as on a board: board / row / tile / card.
class CardAnimation : public CardView {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since the objects and the card below are created on what
    // it prepares.
    CardView::SetUp();
    board = GameObject::Create("Board");
    GameObject* row = GameObject::Create("Row", board);
    tile = GameObject::Create("Tile", row);
    card = make("0103");
    card->gameObject()->SetParent(tile, false);
    card->transform().anchoredPosition = {0, 0};
    // Taken in world space after the card is parented and centred, so it can be compared with the
    // number's position under another parent.
    home = card->transform().position();
  }
  GameObject* status() { return card->statusText->gameObject(); }
  GameObject* board = nullptr;
  GameObject* tile = nullptr;
  Card* card = nullptr;
  Vec3 home;
};

TEST_F(CardAnimation, DamageJoltsFlashesAndFloatsAboveTheBoard) {
  card->RecieveDamage(3);
  EXPECT_EQ(card->statusText->getText(), "<color=orange>-3");
  // While it floats, the number hangs under the board, three levels above its usual card, so the
  // card's jolt does not drag it along.
  EXPECT_EQ(status()->parent(), board);
  EXPECT_TRUE(status()->activeSelf());
  Vec3 start = status()->transform().position();
  EXPECT_NEAR(start.x, home.x, 0.01);
  EXPECT_NEAR(start.y, home.y, 0.01);

  run(0.05);
  // At 0.05 s the card is pushed to the left; the checks that follow fall at 0.1, 0.15, 0.35, 1.85
  // and 2.15 s after the hit.
  EXPECT_LT(card->transform().position().x, home.x);
  run(0.05);
  // Full red tint at the turn of the flash, the jolt over and the card back in its place.
  EXPECT_LT(card->icon->color.g, 0.2f);
  EXPECT_EQ(card->icon->color.r, 1.0f);
  run(0.05);
  EXPECT_EQ(card->transform().position(), home);
  run(0.2);
  EXPECT_EQ(card->icon->color, Color(1, 1, 1, 1));

  run(1.5);
  // The number climbs two font heights. Font size is in local units, so the scale converts it to
  // world units, and the check asks for 80 per cent of the climb near the end.
  float rise = 2 * card->statusText->fontSize * status()->transform().lossyScale().y;
  EXPECT_GT(status()->transform().position().y, home.y + rise * 0.8f);
  run(0.3);
  // Back on the card, hidden.
  EXPECT_EQ(status()->parent(), card->body.get());
  EXPECT_FALSE(status()->activeSelf());
  // Full opacity is restored, so the next number does not start out faded.
  EXPECT_EQ(card->statusText->color.a, 1.0f);
}

TEST_F(CardAnimation, HealsFlashGreenWithoutAJoltAndZeroDoesNotFlash) {
  card->damageTaken = 2;
  card->RecieveHeal(-2);
  // Heals arrive as negative values and are written with a plus.
  EXPECT_EQ(card->statusText->getText(), "<color=green>+2");
  run(0.1);
  EXPECT_EQ(card->transform().position(), home);
  EXPECT_LT(card->icon->color.r, 0.2f);
  EXPECT_EQ(card->icon->color.g, 1.0f);
  // Lets the first heal run out, 2.2 s in total, so its flash cannot affect the zero case.
  run(2.1);

  card->CreateDamageAnimation(0);
  EXPECT_EQ(card->statusText->getText(), "<color=green>+0");
  EXPECT_TRUE(status()->activeSelf());
  // Twelve frames cover 0.2 s, past the 0.1 s peak of a normal flash, and looking at each one
  // catches even a brief tint.
  for (int i = 0; i < 12; ++i) {
    run(1.0 / 60);
    EXPECT_EQ(card->icon->color, Color(1, 1, 1, 1));
  }
}

TEST_F(CardAnimation, ANewHitRestartsTheFloatingNumber) {
  card->RecieveDamage(1);
  run(1.0);
  card->RecieveDamage(2);
  EXPECT_EQ(card->statusText->getText(), "<color=orange>-2");
  EXPECT_NEAR(status()->transform().position().y, home.y, 0.01);
  run(1.5);
  // This is 2.5 s after the first hit, whose number would be hidden by 2.15 s. Still being visible
  // shows that the second hit replaced the first run instead of sharing its ending.
  EXPECT_TRUE(status()->activeSelf());
  run(0.6);
  EXPECT_FALSE(status()->activeSelf());
  EXPECT_EQ(card->transform().position(), home);
}

TEST_F(CardAnimation, TheFloatingNumberGoesWithItsCard) {
  card->RecieveDamage(2);
  // At this moment the number is a child of the board, so destroying the card's object does not
  // remove it through the tree; the card has to take it along itself.
  Ref<GameObject> floating = status()->ref();
  GameObject::Destroy(card->gameObject());
  run(0.1);
  EXPECT_FALSE(floating.alive());
}

TEST_F(CardView, ArtworkScalesWithTheCard) {
  Card* card = make("0103");
  card->transform().setSize({150, 200});
  // The artwork follows the card's size on the next frame, not inside setSize.
  run(1.0 / 60);
  EXPECT_FLOAT_EQ(card->body->transform().localScale.x, 0.5f);
  card->transform().setSize({300, 300});
  run(1.0 / 60);
  // Height is the limit here: 300 of a 400 reference gives 0.75, although the width is at its full
  // 300.
  EXPECT_FLOAT_EQ(card->body->transform().localScale.y, 0.75f);
}

}  // namespace
