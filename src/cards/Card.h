// One card: its game data (id, eight directional values, hit points, level, faction, type, side),
// the damage and heal rules on it, and the on-screen card it drives (pictures, numbers, animations).
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "cards/CardEnums.h"
#include "cards/Deck.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Tweener.h"

namespace eng {
class GameObject;
}

class Card : public eng::Component {
 public:
  static constexpr int DIRECTIONS = 8;
  static constexpr const char* EMPTY_ID = "0000";

  // Game data.
  std::string id;
  // One value per direction index NW, N, NE, E, SE, S, SW, W: positive damages the neighbour in
  // that direction, negative heals it. An enemy card holds its values turned by half a turn.
  std::array<int, DIRECTIONS> damages{};
  Rarity rarity = Rarity::COMMON;
  int damageTaken = 0;
  Factions fraction = static_cast<Factions>(0);
  CardType cardType = CardType::HERO;
  bool canAttackFriendly = false;
  bool canBeHealedByEnemy = false;
  int hp = 0;
  bool healAllowed = true;
  PlayerIndex owner = PlayerIndex::PLAYER;
  int maxDmg = 0;
  int maxHeal = 0;

  // Parts of the card's object, set in the card template.
  eng::Ref<eng::GameObject> attackIndicators;
  std::vector<eng::Ref<eng::Image>> attackIndicatorsImages;
  std::vector<eng::Ref<eng::Text>> attackIndicatorTexts;
  std::vector<eng::SpriteRef> images;
  std::vector<eng::SpriteRef> indicatorsImages;
  std::vector<eng::SpriteRef> backgroundImages;
  std::vector<eng::SpriteRef> framesImages;
  eng::Ref<eng::Text> healthText;
  eng::Ref<eng::Text> statusText;
  eng::Ref<eng::GameObject> disabledOverlay;
  eng::Ref<eng::Image> icon;
  eng::Ref<eng::Image> background;
  eng::Ref<eng::Image> frame;
  // The card's artwork is laid out in card units on this child and scaled to fill the card's
  // rectangle, so a card looks the same in a hand slot, on a tile or in the collection grid.
  eng::Ref<eng::GameObject> body;

  // Rules.
  void Init(const std::string& id, bool friendly, Rarity rarity);
  int currHP() const { return hp - damageTaken; }
  void RecieveDamage(int damage);
  void RecieveHeal(int heal);
  // True when the target is destroyed by the value.
  bool AfflictDamage(Card* targetCard, int damage);
  static int getInvertedIndex(int i);
  void invertDamageValues();
  int GetGoldValue() const;
  int GetMaxDamage() const;
  void ApplyUpgrade();
  void SetCardInfo(int hp, int level, const std::array<int, DIRECTIONS>& damages, Factions fraction, CardType cardType);
  void PrintInfo() const;
  const std::string& GetId() const { return id; }
  Rarity GetLevel() const { return rarity; }

  // View.
  void setCardGraphics();
  void setFrame();
  void setIndicatorsGraphics(bool friendly);
  void UpdateDamageValues();
  void UpdateHealth();
  void SetIndicatorsColor(Deck::BonusName bonus, bool friendly);
  void SetIndicatorsVisible(bool visible);
  void SetDamageIndicatorsVisible(bool visible, bool instant);
  std::vector<eng::GameObject*> GetDamageIndicators() const;
  void CreateDamageAnimation(int ammount);
  void changeColorRed(float value);
  void changeColorGreen(float value);
  void SetDisabledOverlay(bool enabled);
  bool IsOverlayVisible() const;
  // The first sprite of `indicatorsImages` with that exact name, or none.
  eng::SpriteRef GetIndicator(const std::string& spriteName) const;

  // View timings the board and the match screen wait on.
  static constexpr float JOLT_DISTANCE = 15;      // reference units to the left
  static constexpr float JOLT_DURATION = 0.1f;
  static constexpr float STATUS_RISE_DURATION = 2.0f;
  static constexpr float FLASH_HALF = 0.1f;       // to full tint and back, each
  static constexpr float INDICATOR_SHRINK_DURATION = 1.5f;
  static constexpr float INDICATOR_SHRINK_SCALE = 0.2f;
  static constexpr float CARD_WIDTH = 300;        // card units of the artwork
  static constexpr float CARD_HEIGHT = 400;

  // A card handed back after a match (simulated matches reuse their cards): its values and its
  // own state as `built`, a card of the template that was never awoken, has them; the parts it
  // refers to stay its own. Awake follows, as for a new card.
  void ReturnToBuilt(const Card& built);

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  bool IsIdle() override;
  void OnDestroy() override;

 private:
  float bodyScale();
  void fitBody();
  // Outlines of the card's numbers as the high-contrast option wants them.
  void applyContrast();
  void endStatus();
  void showHealthNumber(bool show);
  eng::Image* healthBadge() const;
  eng::Image* emblem() const;

  // Where the status text lives inside the card, to put it back after it floated away.
  eng::Ref<eng::GameObject> statusHome_;
  eng::Vec2 statusAnchored_{0, 0};
  int statusSibling_ = -1;
  bool statusLifted_ = false;
  eng::TweenHandle joltTween_;
  eng::Vec3 joltHome_{0, 0, 0};
  std::vector<eng::TweenHandle> shrinkTweens_;
  // The template's outline widths of the numbers (values, health, status), and the option's
  // change count they were last drawn for.
  std::vector<std::pair<eng::Ref<eng::Text>, float>> numberOutlines_;
  int contrastGeneration_ = -1;
};
