// The card catalogue: definitions read and checked entry by entry, card objects from the template,
// loading a card at a level and raising it one level.
#include "cards/CardLoader.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "cards/Card.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/LayoutElement.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"

using namespace eng;

const std::array<std::string, 8> CardLoader::directions = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};
std::shared_ptr<const nlohmann::json> CardLoader::obj;

namespace {

struct Catalogue {
  bool loaded = false;
  std::vector<CardLoader::Definition> entries;
  std::map<std::string, size_t> firstById;  // the first entry wins when ids repeat
  std::shared_ptr<const Json> cardTemplate;
};

Catalogue& catalogue() {
  static Catalogue c;
  return c;
}

constexpr int CARD_NUMBERS_PER_FACTION = 15;

// A card id is "0", the faction digit 1..6 and the card number 00..14.
bool validId(const std::string& id, std::string& why) {
  bool digits = id.size() == 4 && id[0] == '0' && id[1] >= '1' && id[1] <= '6' && std::isdigit(static_cast<unsigned char>(id[2])) &&
                std::isdigit(static_cast<unsigned char>(id[3]));
  if (!digits || std::stoi(id.substr(2)) >= CARD_NUMBERS_PER_FACTION) {
    why = "\"id\" \"" + id + "\" is not a card id (\"0\", faction digit 1-6, card number 00-14)";
    return false;
  }
  return true;
}

// A card's numbers stay within these, so that no sum of them (upgrades, bonuses, a whole board of
// hits) comes near the integer limits; a definition outside them is refused, naming the field.
constexpr int MAX_CARD_VALUE = 99;

bool sane(int value, int min, const std::string& field, std::string& why) {
  if (value >= min && value <= MAX_CARD_VALUE) return true;
  why = field + " is " + std::to_string(value) + ", outside " + std::to_string(min) + ".." + std::to_string(MAX_CARD_VALUE);
  return false;
}

// The eight values of a "damage" object; every direction must be there when `complete`.
bool readDirections(const Json& damage, bool complete, std::array<std::optional<int>, 8>& out, std::string& why) {
  if (!damage.is_object()) {
    why = "should be an object of direction values";
    return false;
  }
  for (auto it = damage.begin(); it != damage.end(); ++it) {
    if (CardLoader::getDirection(it.key()) < 0) {
      why = "has \"" + it.key() + "\", which is not a direction (NW, N, NE, E, SE, S, SW, W)";
      return false;
    }
  }
  for (int i = 0; i < 8; ++i) {
    const std::string& name = CardLoader::directions[i];
    const Json* v = JsonReader::Member(damage, name);
    if (!v) {
      if (complete) {
        why = "is missing \"" + name + "\"";
        return false;
      }
      continue;
    }
    std::string e;
    auto n = JsonReader::GetInt(*v, &e);
    if (!n) {
      why = "\"" + name + "\" " + e;
      return false;
    }
    if (!sane(*n, -MAX_CARD_VALUE, "\"" + name + "\"", why)) return false;
    out[i] = *n;
  }
  return true;
}

bool readEntry(const Json& entry, CardLoader::Definition& def, std::string& why) {
  if (!entry.is_object()) {
    why = "is not an object";
    return false;
  }
  auto id = JsonReader::GetText(entry, "id", &why);
  if (!id) return false;
  def.id = *id;
  if (!validId(def.id, why)) return false;

  auto hp = JsonReader::GetInt(entry, "hp", &why);
  if (!hp || !sane(*hp, 0, "\"hp\"", why)) return false;
  def.hp = *hp;

  if (JsonReader::Has(entry, "faction")) {
    auto f = JsonReader::GetInt(entry, "faction", &why);
    if (!f) return false;
    if (*f < 1 || *f > 6) {
      why = "\"faction\" is " + std::to_string(*f) + ", not a faction 1-6";
      return false;
    }
    def.faction = static_cast<Factions>(*f);
  } else {
    def.faction = static_cast<Factions>(def.id[1] - '0');
  }

  auto type = JsonReader::GetText(entry, "type", &why);
  if (!type) return false;
  def.type = *type;

  // The card's name is for people (the details view); a card without one still plays.
  if (JsonReader::Has(entry, "name")) {
    std::string e;
    if (auto name = JsonReader::GetText(entry, "name", &e)) def.name = *name;
  }

  const Json* damage = JsonReader::Member(entry, "damage");
  if (!damage) {
    why = "missing \"damage\"";
    return false;
  }
  std::array<std::optional<int>, 8> values{};
  if (!readDirections(*damage, true, values, why)) {
    why = "\"damage\" " + why;
    return false;
  }
  for (int i = 0; i < 8; ++i) def.damage[i] = *values[i];

  const Json* upgrades = JsonReader::Member(entry, "upgrades");
  if (!upgrades || !upgrades->is_object()) {
    why = upgrades ? "\"upgrades\" should be an object keyed by level" : "missing \"upgrades\"";
    return false;
  }
  for (int level = 1; level <= CardLoader::MAX_UPGRADE; ++level) {
    std::string key = std::to_string(level);
    const Json* up = JsonReader::Member(*upgrades, key);
    if (!up || !up->is_object()) {
      why = up ? "\"upgrades\" \"" + key + "\" should be an object" : "\"upgrades\" is missing level \"" + key + "\"";
      return false;
    }
    CardLoader::Upgrade u;
    if (const Json* d = JsonReader::Member(*up, "damage")) {
      if (!readDirections(*d, false, u.damage, why)) {
        why = "\"upgrades\" \"" + key + "\" \"damage\" " + why;
        return false;
      }
    }
    if (JsonReader::Has(*up, "hp")) {
      std::string e;
      u.hp = JsonReader::GetInt(*up, "hp", &e);
      if (!u.hp || !sane(*u.hp, -MAX_CARD_VALUE, "\"hp\"", e)) {
        why = "\"upgrades\" \"" + key + "\" " + e;
        return false;
      }
    }
    def.upgrades[level] = u;
  }
  return true;
}

void fatal(const std::string& source, const std::string& reason) {
  Log::Error("card definitions \"" + source + "\" could not be read: " + reason);
}

bool ensureTemplate() {
  Catalogue& c = catalogue();
  if (!c.cardTemplate) c.cardTemplate = SceneLoader::LoadFile(CardLoader::CARD_TEMPLATE);
  return c.cardTemplate != nullptr;
}

}  // namespace

void CardLoader::Awake() {
  // One catalogue object for the run: every scene carries one (any of them may be the first), and
  // the ones met after the first go with their scene instead of piling up across scene loads.
  if (instance_.alive() && instance_.get() != this) {
    GameObject::Destroy(gameObject());
    return;
  }
  instance_ = ref<CardLoader>();
  SceneManager::DontDestroyOnLoad(gameObject());
  ensureTemplate();
  // One catalogue per process: a loader met again after the first keeps what was read.
  if (!IsLoaded()) LoadDefinitionsResource(jsonFile);
}

bool CardLoader::LoadDefinitionsResource(const std::string& resourcePath) {
  auto text = Resources::LoadText(resourcePath);
  if (!text) {
    Catalogue& c = catalogue();
    c.entries.clear();
    c.firstById.clear();
    obj.reset();
    c.loaded = true;
    fatal(resourcePath, "no such text resource");
    return false;
  }
  return LoadDefinitions(*text, resourcePath);
}

bool CardLoader::LoadDefinitions(const std::string& text, const std::string& source) {
  Catalogue& c = catalogue();
  c.entries.clear();
  c.firstById.clear();
  obj.reset();
  c.loaded = true;

  auto doc = JsonReader::Parse(text);
  if (!doc) {
    fatal(source, doc.error);
    return false;
  }
  const Json* cards = JsonReader::Member(*doc.root, "cards");
  if (!cards || !cards->is_array()) {
    fatal(source, "the document has no \"cards\" list");
    return false;
  }
  obj = doc.root;
  for (size_t i = 0; i < cards->size(); ++i) {
    const Json& entry = (*cards)[i];
    Definition def;
    std::string why;
    if (!readEntry(entry, def, why)) {
      std::string name = "entry " + std::to_string(i);
      if (const Json* id = JsonReader::Member(entry, "id"); id && id->is_string())
        name += " (id \"" + id->get<std::string>() + "\")";
      Log::Error("card definitions \"" + source + "\": " + name + " skipped: " + why);
      continue;
    }
    c.firstById.emplace(def.id, c.entries.size());
    c.entries.push_back(std::move(def));
  }
  return true;
}

void CardLoader::Reset() {
  SetCardReuse(false);
  Catalogue& c = catalogue();
  c.loaded = false;
  c.entries.clear();
  c.firstById.clear();
  c.cardTemplate.reset();
  obj.reset();
  instance_.reset();
}

bool CardLoader::IsLoaded() { return catalogue().loaded; }

const std::vector<CardLoader::Definition>& CardLoader::Definitions() { return catalogue().entries; }

const CardLoader::Definition* CardLoader::FindDefinition(const std::string& id) {
  Catalogue& c = catalogue();
  auto it = c.firstById.find(id);
  return it == c.firstById.end() ? nullptr : &c.entries[it->second];
}

int CardLoader::GetCardsCount() { return static_cast<int>(catalogue().entries.size()); }

std::string CardLoader::GetCardIndex(int childIdx) {
  const auto& entries = catalogue().entries;
  if (childIdx < 0 || childIdx >= static_cast<int>(entries.size())) {
    Log::Warning("no card at catalogue index " + std::to_string(childIdx) + " (the catalogue holds " +
                 std::to_string(entries.size()) + ")");
    return Card::EMPTY_ID;
  }
  return entries[childIdx].id;
}

std::string CardLoader::GetRandomID() {
  if (GetCardsCount() == 0) return GetCardIndex(0);
  return GetCardIndex(Random::Range(0, GetCardsCount()));
}

namespace {
// Simulated matches' cards: handed back at a match's end, returned to what a new card of the
// template holds and built again on. `built` is a card of the template that was never awoken
// (its parts hold what the template gives them); a handed-back card's parts take their fields
// from it, part by part.
struct Reuse {
  bool on = false;
  std::shared_ptr<GameObject> shelf;  // outside every scene, inactive: `built` sleeps here
  Card* built = nullptr;
  std::vector<std::shared_ptr<GameObject>> kept;
  long long builtAgain = 0;
};
Reuse& reuse() {
  static Reuse r;
  return r;
}

void copyGraphic(Graphic& to, const Graphic& from) {
  to.color = from.color;
  to.raycastTarget = from.raycastTarget;
  to.stateTint = from.stateTint;
}

// Gives a part's component the fields of the built card's; false for a kind of part a card
// template is not made of (such a card is not kept).
bool returnPart(Component& to, const Component& from, bool apply) {
  if (auto* c = componentAs<Card>(&to)) {
    if (apply) c->ReturnToBuilt(static_cast<const Card&>(from));
  } else if (auto* i = componentAs<Image>(&to)) {
    if (!apply) return true;
    const auto& f = static_cast<const Image&>(from);
    copyGraphic(*i, f);
    i->sprite = f.sprite;
    i->type = f.type;
    i->preserveAspect = f.preserveAspect;
    i->sliceScale = f.sliceScale;
    i->sliceBorder = f.sliceBorder;
    i->fillAmount = f.fillAmount;
    i->fillMethod = f.fillMethod;
    i->fillOrigin = f.fillOrigin;
    i->circleMask = f.circleMask;
  } else if (auto* t = componentAs<Text>(&to)) {
    if (!apply) return true;
    const auto& f = static_cast<const Text&>(from);
    copyGraphic(*t, f);
    t->text = f.text;
    t->font = f.font;
    t->fontSize = f.fontSize;
    t->autoSize = f.autoSize;
    t->fontSizeMin = f.fontSizeMin;
    t->fontSizeMax = f.fontSizeMax;
    t->alignment = f.alignment;
    t->wrap = f.wrap;
    t->lineSpacing = f.lineSpacing;
    t->outlineWidth = f.outlineWidth;
    t->outlineColor = f.outlineColor;
    t->richText = f.richText;
  } else if (auto* l = componentAs<LayoutElement>(&to)) {
    if (!apply) return true;
    const auto& f = static_cast<const LayoutElement&>(from);
    l->ignoreLayout = f.ignoreLayout;
    l->minWidth = f.minWidth;
    l->minHeight = f.minHeight;
    l->preferredWidth = f.preferredWidth;
    l->preferredHeight = f.preferredHeight;
    l->flexibleWidth = f.flexibleWidth;
    l->flexibleHeight = f.flexibleHeight;
  } else {
    return false;
  }
  return true;
}

// Every part of `to` against the same part of `from`; the trees have the template's shape (the
// loader checks it when a card is handed back), and `apply` false only asks whether every kind
// of part is one returnPart knows.
bool returnParts(GameObject& to, const GameObject& from, bool apply) {
  const auto& mine = to.components();
  const auto& theirs = from.components();
  if (mine.size() != theirs.size() || to.childCount() != from.childCount()) return false;
  for (size_t i = 0; i < mine.size(); ++i)
    if (mine[i]->typeNumber() != theirs[i]->typeNumber() || !returnPart(*mine[i], *theirs[i], apply)) return false;
  for (int c = 0; c < to.childCount(); ++c)
    if (!returnParts(*to.child(c), *from.child(c), apply)) return false;
  return true;
}

GameObject* newCardObject() {
  Reuse& r = reuse();
  while (r.on && r.built && !r.kept.empty()) {
    std::shared_ptr<GameObject> kept = std::move(r.kept.back());
    r.kept.pop_back();
    returnParts(*kept, *r.built->gameObject(), true);
    if (GameObject* o = SceneLoader::InstantiateKept(kept, CardLoader::CARD_TEMPLATE)) {
      ++r.builtAgain;
      return o;
    }
  }
  return SceneLoader::InstantiatePrefab(CardLoader::CARD_TEMPLATE);
}
}  // namespace

void CardLoader::SetCardReuse(bool on) {
  Reuse& r = reuse();
  r.on = on;
  r.kept.clear();
  r.built = nullptr;
  r.shelf.reset();
  if (!on || !ensureTemplate()) return;
  r.shelf = std::make_shared<GameObject>("Kept cards");
  r.shelf->SetActive(false);
  GameObject* o = SceneLoader::InstantiatePrefab(CARD_TEMPLATE, r.shelf.get());
  // A template with parts of kinds a card is not returned by is built anew every time.
  if (o && returnParts(*o, *o, false)) r.built = o->GetComponent<Card>();
}

int CardLoader::TakeBackCards(GameObject* root) {
  Reuse& r = reuse();
  if (!r.on || !r.built || !root) return 0;
  int taken = 0;
  for (Card* card : root->GetComponentsInChildren<Card>(true)) {
    if (auto kept = SceneLoader::TakeBack(card->gameObject(), CARD_TEMPLATE)) {
      r.kept.push_back(std::move(kept));
      ++taken;
    }
  }
  return taken;
}

long long CardLoader::CardsBuiltAgain() { return reuse().builtAgain; }

Card* CardLoader::GetEmptyCard() {
  if (!ensureTemplate()) {
    Log::Error(std::string("the card template \"") + CARD_TEMPLATE + "\" could not be loaded");
    return nullptr;
  }
  GameObject* o = newCardObject();
  if (!o) return nullptr;
  Card* card = o->GetComponent<Card>();
  if (!card) {
    Log::Error(std::string("the card template \"") + CARD_TEMPLATE + "\" has no Card component");
    GameObject::Destroy(o);
    return nullptr;
  }
  o->transform().setPosition({0, 0, 0});
  o->transform().localEulerAngles = {0, 0, 0};
  return card;
}

Card* CardLoader::CopyCard(const Card* card) {
  if (!card) return nullptr;
  Card* copy = GetEmptyCard();
  if (copy) copy->Init(card->id, true, card->rarity);
  return copy;
}

bool CardLoader::LoadCard(const std::string& id, Card* loadedCard, Rarity rarity) {
  if (!loadedCard) return false;
  if (GameObject* o = loadedCard->gameObject()) o->name = "Card " + id;
  const Definition* def = FindDefinition(id);
  if (!def) {
    Log::Warning(id + " not found ");
    return false;
  }
  CardType type;
  if (def->type == "hero")
    type = CardType::HERO;
  else if (def->type == "spell")
    type = CardType::SPELL;
  else if (def->type == "building")
    type = CardType::BUILDING;
  else {
    Log::Info(def->type);
    Log::Error("Invalid type of card");
    return false;
  }
  int maxDmg = 0, maxHeal = 0;
  for (int v : def->damage) {
    maxDmg = std::max(maxDmg, v);
    maxHeal = std::min(maxHeal, v);
  }
  loadedCard->maxDmg = maxDmg;
  loadedCard->maxHeal = maxHeal;
  loadedCard->rarity = Rarity::COMMON;
  loadedCard->damages = def->damage;
  loadedCard->hp = def->hp + 1;
  loadedCard->fraction = def->faction;
  loadedCard->cardType = type;
  for (int i = 0; i < static_cast<int>(rarity); ++i) UpgradeCard(loadedCard);
  return true;
}

void CardLoader::UpgradeCard(Card* upgradedCard) {
  if (!upgradedCard) return;
  if (static_cast<int>(upgradedCard->rarity) >= MAX_UPGRADE) {
    Log::Info("Target upgrade is same as curr upgrade level");
    return;
  }
  const Definition* def = FindDefinition(upgradedCard->id);
  if (!def) return;
  int target = static_cast<int>(upgradedCard->rarity) + 1;
  auto it = def->upgrades.find(target);
  if (it != def->upgrades.end()) {
    const Upgrade& up = it->second;
    for (int i = 0; i < 8; ++i)
      if (up.damage[i]) upgradedCard->damages[i] += *up.damage[i];
    if (up.hp) upgradedCard->hp += *up.hp;
  }
  upgradedCard->rarity = static_cast<Rarity>(target);
  upgradedCard->ApplyUpgrade();
}

std::string CardLoader::getDirection(int index) {
  if (index < 0 || index >= static_cast<int>(directions.size())) return "";
  return directions[index];
}

int CardLoader::getDirection(const std::string& direction) {
  for (int i = 0; i < static_cast<int>(directions.size()); ++i)
    if (directions[i] == direction) return i;
  return -1;
}

namespace {
const bool registered = [] {
  ComponentType<CardLoader>("CardLoader").field("jsonFile", &CardLoader::jsonFile);
  return true;
}();
}  // namespace
