// The large view of one card that a long press (or a right click) on any card opens - in the
// hand, on the board, in the collection, in the shop, in a pack: the card drawn big, its name,
// faction, type and rarity, its health, what it does in each of the eight directions in words, the
// rule of its type and the bonus its faction's deck gets. A view opened by a held press closes when
// the press is let go; one opened by a right click closes at the next tap. While it is open the
// press it took starts no drag, click or placement.
#pragma once
#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace eng {
class GameObject;
}
class Card;

class CardDetails : public eng::Component {
 public:
  static constexpr const char* VIEW_NAME = "CardDetails";
  static constexpr float FADE_SECONDS = 0.12f;

  // Texts of the view, in direction-index order (NW, N, NE, E, SE, S, SW, W) where there are eight.
  static constexpr std::array<const char*, 8> DirectionLocalizationKeys = {
      "details_dir_nw", "details_dir_n", "details_dir_ne", "details_dir_e",
      "details_dir_se", "details_dir_s", "details_dir_sw", "details_dir_w"};
  static constexpr std::array<const char*, 3> ValueLocalizationKeys = {"details_deals", "details_heals",
                                                                         "details_nothing"};
  static constexpr std::array<const char*, 3> TypeRuleLocalizationKeys = {"details_rule_hero", "details_rule_spell",
                                                                            "details_rule_building"};
  static constexpr std::array<const char*, 3> PanelLocalizationKeys = {"details_health", "details_bonus",
                                                                         "ui_tap_to_close"};
  static constexpr std::array<const char*, 6> BonusLocalizationKeys = {
      "Folk_bonus", "Goblin_bonus", "Hunter_bonus", "Wizard_bonus", "Undead_bonus", "Knight_bonus"};

  // The card shown under a window point (drawn there and not covered by a control), or null.
  static Card* CardAt(eng::Vec2 position);
  // Opens the view of a card; `held`: it closes when the pointer is let go, else at the next tap.
  static bool Open(const Card& card, bool held);
  static void Close();
  static bool IsOpen();
  // The open view ("CardDetails" on the objects that outlive scenes), or null.
  static eng::GameObject* View();

  // The words for one direction's value: "Deals 2 to the north-west", "Heals 1 …", "Nothing …".
  static std::string ValueLine(int direction, int value);
  // The card's name in the player's language (the card set's name where the tables have none).
  static std::string NameOf(const std::string& id);

  // Takes long presses and right clicks on cards while the scene holding it runs.
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  bool IsIdle() override;

 private:
  static bool onLongPress(eng::Vec2 position, int button);
  static inline eng::Ref<CardDetails> active_;
  static inline eng::Ref<eng::GameObject> view_;
  static inline bool held_ = false;
};
