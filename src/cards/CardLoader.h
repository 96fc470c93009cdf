// The card catalogue: reads the card definitions once per process, turns a card id into card
// values at a rarity, builds new card objects from the card template and raises cards a level.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cards/CardEnums.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Card;
namespace eng {
class GameObject;
}

class CardLoader : public eng::Component {
 public:
  static constexpr int MAX_UPGRADE = 3;
  static constexpr const char* CARD_TEMPLATE = "Prefabs/Card";
  static constexpr const char* DEFAULT_DEFINITIONS = "Data/cards";
  // Direction names in direction-index order.
  static const std::array<std::string, 8> directions;

  // The text resource holding the card definitions, set in the scene.
  std::string jsonFile = DEFAULT_DEFINITIONS;

  // Keeps the catalogue across scene changes and reads the definitions (once per process).
  void Awake() override;

  static int GetCardsCount();
  static std::string GetCardIndex(int childIdx);
  static std::string GetRandomID();
  // A new blank card from the card template, at the origin; the caller gives it its id with Init.
  static Card* GetEmptyCard();
  // Simulated matches hand their cards back at a match's end and the next match's cards are built
  // on them (the same card a new build gives, without making its objects). Off (the default) lets
  // the kept ones go.
  static void SetCardReuse(bool on);
  // Keeps every card under `root` that still has the card template's objects; the others stay.
  static int TakeBackCards(eng::GameObject* root);
  // Cards built on handed-back ones since the process started.
  static long long CardsBuiltAgain();
  // A fresh player-side card with the same id and rarity.
  static Card* CopyCard(const Card* card);
  static bool LoadCard(const std::string& id, Card* loadedCard, Rarity rarity);
  static void UpgradeCard(Card* upgradedCard);
  static std::string getDirection(int index);
  static int getDirection(const std::string& direction);

  // Reads definitions text in place of the current catalogue; `source` names it in messages.
  // Malformed entries are reported and left out. False when the text as a whole is unusable (the
  // catalogue is then empty).
  static bool LoadDefinitions(const std::string& text, const std::string& source = DEFAULT_DEFINITIONS);
  // Reads a definitions resource; a missing or unreadable one is reported as fatal.
  static bool LoadDefinitionsResource(const std::string& resourcePath);
  // Forgets the catalogue, the card template, which object holds the catalogue and the kept cards
  // (tests).
  static void Reset();
  static bool IsLoaded();

  // One catalogue entry as read from the definitions.
  struct Upgrade {
    std::array<std::optional<int>, 8> damage{};
    std::optional<int> hp;
  };
  struct Definition {
    std::string id;
    std::string name;  // as the card set names it; empty when it has none
    int hp = 0;
    Factions faction = Factions::FOLK;
    std::string type;  // checked when the card is loaded
    std::array<int, 8> damage{};
    std::map<int, Upgrade> upgrades;  // by target level 1..3
  };
  // The first entry with the id, or none.
  static const Definition* FindDefinition(const std::string& id);
  static const std::vector<Definition>& Definitions();
  // The parsed document, as read.
  static std::shared_ptr<const nlohmann::json> obj;

 private:
  static inline eng::Ref<CardLoader> instance_;
};
