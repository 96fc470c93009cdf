// The card details view: finding the card under a finger, building the view in code over the
// dimmed screen, and closing it when the press ends or the next tap comes.
#include "shell/CardDetails.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/EventSystem.h"
#include "platform/EventTrigger.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Palette.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Tweener.h"
#include "shell/LocalizationManager.h"

using namespace eng;

namespace {

// Shows one card large over everything else, from press to close. The event system calls
// onLongPress, which finds the card with CardAt and passes it to Open; Open builds the whole view
// from that card's current values, top to bottom, and Update or a tap ends it through Close. The
// static members active_, view_ and held_ carry the state between these calls, and at most one
// view exists because Open closes the previous one first. Text goes through the small helpers
// below, which fall back to the key instead of throwing.
constexpr const char* PANEL = "Graphics/UI/panel";
constexpr Vec2 PANEL_SIZE{1000, 1900};
constexpr Vec2 CARD_SIZE{450, 600};
constexpr float TEXT_WIDTH = 860;
constexpr float ROW_HEIGHT = 64;
constexpr float ICON_SIZE = 50;
// The arrows of the card template point north; each direction turns them (degrees, as the template).
constexpr std::array<float, 8> ARROW_TURN = {45, 0, -45, -90, -135, 180, 135, 90};

GameObject* centred(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().placeCentred(pos, size);
  return o;
}

// A text that cannot be found shows as its key and leaves a warning, so one missing entry does not
// stop the view half built.
std::string say(const std::string& key) {
  try {
    return LocalizationManager::Localize(key);
  } catch (const std::exception& e) {
    Log::Warning(std::string("card details: ") + e.what());
    return key;
  }
}

// The inner call already handles a missing text; the catch here also covers a failure while the
// arguments are filled in.
std::string say(const std::string& key, const std::vector<std::string>& args) {
  try {
    return LocalizationManager::Format(say(key), args);
  } catch (const std::exception& e) {
    Log::Warning(std::string("card details: ") + key + ": " + e.what());
    return key;
  }
}

// An index outside the list gives an empty string. Callers rely on this: a faction value of 0
// arrives here as -1 and simply has no bonus text.
template <size_t N>
std::string sayAt(const std::array<const char*, N>& keys, int index) {
  return index >= 0 && index < static_cast<int>(N) ? say(keys[index]) : std::string();
}

// The text of a name key, or nothing for a value without a name.
std::string sayKey(const char* key) { return key ? say(key) : std::string(); }

Text* words(GameObject* o, const std::string& text, float size, const char* colour, TextAlign align) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->font = LocalizationManager::CurrentFont();
  t->fontSize = size;
  t->color = Palette::Get(colour);
  t->alignment = align;
  t->richText = false;
  t->autoSize = true;
  t->fontSizeMax = size;
  // Long translations may shrink to 70 percent of the wanted size, so a 46 point line can go down
  // to about 32.
  t->fontSizeMin = size * 0.7f;
  t->outlineColor = Palette::Get("ink");
  // A thin ink rim; it also leaves the last letter room where a small size draws it wider.
  t->outlineWidth = 3;
  return t;
}

// The big card: a fresh card from the template carrying the pressed card's values as they stand
// (damage taken, bonuses, an opponent's card turned as it lies), with the same arrow pictures.
void bigCard(GameObject* parent, const Card& from, Vec2 pos) {
  // A null card leaves the picture out; the rest of the view is still built.
  Card* c = CardLoader::GetEmptyCard();
  if (!c) return;
  GameObject* o = c->gameObject();
  o->SetParent(parent, false);
  Transform& t = o->transform();
  t.placeCentred(pos, CARD_SIZE);
  t.localScale = {1, 1, 1};
  t.localEulerAngles = {0, 0, 0};
  c->Init(from.id, true, from.rarity);
  o->name = "Card";
  // The live values are copied after Init, so they replace whatever it set, and before the
  // graphics and number updates below, which have to work from the copied values.
  c->damages = from.damages;
  c->hp = from.hp;
  c->damageTaken = from.damageTaken;
  c->fraction = from.fraction;
  c->cardType = from.cardType;
  c->owner = from.owner;
  c->setCardGraphics();
  c->setIndicatorsGraphics(from.owner == PlayerIndex::PLAYER);
  c->UpdateDamageValues();
  c->UpdateHealth();
  // Stops at the shorter of the two lists, and a direction whose source has no picture keeps the
  // one the new card already has.
  for (size_t i = 0; i < c->attackIndicatorsImages.size() && i < from.attackIndicatorsImages.size(); ++i)
    if (Image* mine = c->attackIndicatorsImages[i].get())
      if (const Image* theirs = from.attackIndicatorsImages[i].get(); theirs && theirs->sprite) mine->sprite = theirs->sprite;
  c->SetIndicatorsVisible(true);
}

// One direction's row: the arrow or drop turned that way, and the words.
void valueRow(GameObject* parent, const Card& card, int direction, float y) {
  const int value = card.damages[direction];
  GameObject* row = centred(std::string("Row") + CardLoader::getDirection(direction), parent, {0, y},
                            {TEXT_WIDTH, ROW_HEIGHT});
  // A direction that does nothing gets no icon, only its words.
  if (value != 0 && direction < static_cast<int>(card.attackIndicatorsImages.size()))
    if (const Image* arrow = card.attackIndicatorsImages[direction].get(); arrow && arrow->sprite) {
      // Puts the icon's left edge on the row's: its centre is at -430 + 25 = -405, so it reaches
      // from -430 to -380.
      GameObject* icon = centred("Icon", row, {-TEXT_WIDTH / 2 + ICON_SIZE / 2, 0}, {ICON_SIZE, ICON_SIZE});
      auto* img = icon->AddComponent<Image>();
      img->sprite = arrow->sprite;
      img->preserveAspect = true;
      img->raycastTarget = false;
      icon->transform().localEulerAngles = {0, 0, ARROW_TURN[direction]};
    }
  // Room for the icon and a gap of 24. The text is 860 - 74 = 786 wide and centred at 37, so it
  // runs from -356 to the row's right edge at 430.
  const float left = ICON_SIZE + 24;
  Text* t = words(centred("Text", row, {left / 2, 0}, {TEXT_WIDTH - left, ROW_HEIGHT}),
                  CardDetails::ValueLine(direction, value), 42, value > 0 ? "cream" : value < 0 ? "paleGold" : "mist",
                  TextAlign::Left);
  t->wrap = false;
}

}  // namespace

// The sign chooses the sentence: above zero deals, below zero heals, zero does nothing. The minus
// is dropped for healing, so -1 is worded with 1.
std::string CardDetails::ValueLine(int direction, int value) {
  std::string where = sayAt(DirectionLocalizationKeys, direction);
  if (value > 0) return say(ValueLocalizationKeys[0], {std::to_string(value), where});
  if (value < 0) return say(ValueLocalizationKeys[1], {std::to_string(-value), where});
  return say(ValueLocalizationKeys[2], {where});
}

// Searches the current language's table directly, so a card without a translated name causes no
// warning. It falls back to the name in the card's definition, and to the id when that is missing
// or empty.
std::string CardDetails::NameOf(const std::string& id) {
  auto table = LocalizationManager::Dictionary.find(LocalizationManager::Language());
  if (table != LocalizationManager::Dictionary.end())
    if (auto it = table->second.find("card_name_" + id); it != table->second.end()) return it->second;
  const CardLoader::Definition* def = CardLoader::FindDefinition(id);
  return def && !def->name.empty() ? def->name : id;
}

Card* CardDetails::CardAt(Vec2 position) {
  GameObject* hit = EventSystem::Raycast(position, [](GameObject* o) { return o->GetComponent<Card>() != nullptr; });
  // Climbs from the object hit to the nearest one holding a card. That card decides: if it is an
  // empty slot the answer is null, and parents further up are not tried.
  for (GameObject* o = hit; o; o = o->parent())
    if (Card* c = o->GetComponent<Card>()) return c->id.empty() || c->id == Card::EMPTY_ID ? nullptr : c;
  return nullptr;
}

bool CardDetails::IsOpen() { return view_.alive(); }

GameObject* CardDetails::View() { return view_.get(); }

// May be called with nothing open. Both statics are cleared here, so IsOpen is false as soon as
// this returns and a release of the button has nothing left to close.
void CardDetails::Close() {
  if (GameObject* v = view_.get()) GameObject::Destroy(v);
  view_.reset();
  held_ = false;
}

bool CardDetails::Open(const Card& card, bool held) {
  Engine* engine = Engine::Instance();
  // Checked before Close, so a card without a definition leaves a view that is already open as it
  // was.
  if (!engine || !CardLoader::FindDefinition(card.id)) return false;
  Close();
  GameObject* v = GameObject::Create(VIEW_NAME, engine->persistentRoot());
  Transform& vt = v->transform();
  // Anchors in opposite corners with no extra size stretch the dimming over the whole parent.
  vt.anchorMin = {0, 0};
  vt.anchorMax = {1, 1};
  vt.sizeDelta = {0, 0};
  auto* dim = v->AddComponent<Image>();
  dim->color = Palette::Get("dim");
  dim->raycastTarget = true;  // nothing below takes a press while the card is shown
  // A tap anywhere closes a view that a right click opened.
  v->AddComponent<EventTrigger>()->pointerDown.AddListener([] { Close(); });
  v->AddComponent<CanvasGroup>()->alpha = 0;
  Tweener::Fade(v, 1, FADE_SECONDS);
  view_ = v->ref();
  // Has to come after Close, which resets it to false.
  held_ = held;

  GameObject* panel = centred("Panel", v, {0, 0}, PANEL_SIZE);
  auto* back = panel->AddComponent<Image>();
  back->sprite = Sprite::Load(PANEL);
  back->type = Image::Type::Sliced;
  back->raycastTarget = false;

  // From here y is the centre of the next element, measured from the panel's middle and moving
  // down. The card sits at 950 - 40 - 300 = 610, the name at 240, the kind line at 150, health at
  // 78 and the first direction row at -6.
  float y = PANEL_SIZE.y / 2 - 40 - CARD_SIZE.y / 2;
  bigCard(panel, card, {0, y});
  y -= CARD_SIZE.y / 2 + 70;
  Text* name = words(centred("Name", panel, {0, y}, {TEXT_WIDTH, 100}), NameOf(card.id), 76, "gold", TextAlign::Center);
  name->outlineWidth = 5;
  name->wrap = false;
  y -= 90;
  const std::string kind = sayKey(NameKey(card.fraction)) + "  \xC2\xB7  " + sayKey(NameKey(card.cardType)) +
                           "  \xC2\xB7  " + sayKey(NameKey(card.rarity));
  words(centred("Kind", panel, {0, y}, {TEXT_WIDTH, 64}), kind, 46, "frost", TextAlign::Center)->wrap = false;
  y -= 72;
  // Spells show no health, but y moves on below either way, so the rows start at the same height
  // for every type.
  if (card.cardType != CardType::SPELL) {
    const int now = std::max(0, card.currHP());
    // Full health is one number; a card with 3 of 5 left shows "3 / 5". A negative value has been
    // raised to 0.
    std::string health = now == card.hp ? std::to_string(now) : std::to_string(now) + " / " + std::to_string(card.hp);
    words(centred("Health", panel, {0, y}, {TEXT_WIDTH, 60}), say(PanelLocalizationKeys[0], {health}), 44,
          card.damageTaken > 0 ? "hurt" : "heal", TextAlign::Center)
        ->wrap = false;
  }
  y -= 84;
  // Eight rows of 64 take y from -6 to -518, which leaves the rule at -568, the bonus title at
  // -668 and its text at -778, above the hint at -900.
  for (int d = 0; d < Card::DIRECTIONS; ++d, y -= ROW_HEIGHT) valueRow(panel, card, d, y);
  y -= 50;
  // The type's number is the index, so the list of rule keys must keep the order of CardType.
  words(centred("Rule", panel, {0, y}, {TEXT_WIDTH, 100}), sayAt(TypeRuleLocalizationKeys, static_cast<int>(card.cardType)),
        38, "mist", TextAlign::Center)
      ->lineSpacing = 1.05f;
  y -= 100;
  // The faction's bonus: its first line is the bonus's name, the rest what it does.
  std::string bonus = sayAt(BonusLocalizationKeys, static_cast<int>(card.fraction) - 1);
  // A bonus text without a line break becomes the title as a whole, and the text below stays
  // empty.
  std::string bonusName = bonus, bonusText;
  if (size_t nl = bonus.find('\n'); nl != std::string::npos) {
    bonusName = bonus.substr(0, nl);
    bonusText = bonus.substr(nl + 1);
  }
  Text* title = words(centred("BonusTitle", panel, {0, y}, {TEXT_WIDTH, 64}), say(PanelLocalizationKeys[1], {bonusName}),
                      46, "gold", TextAlign::Center);
  title->outlineWidth = 3;
  title->wrap = false;
  y -= 110;
  words(centred("BonusText", panel, {0, y}, {TEXT_WIDTH, 150}), bonusText, 38, "cream", TextAlign::Center)->lineSpacing =
      1.05f;
  // Only a view that waits for a tap needs the hint; a held one closes on release.
  if (!held)
    words(centred("Hint", panel, {0, -PANEL_SIZE.y / 2 + 50}, {TEXT_WIDTH, 50}), say(PanelLocalizationKeys[2]), 32, "dusk",
          TextAlign::Center)
        ->wrap = false;
  return true;
}

// Returns true when the press was used, to open or to close a view, and false when no component is
// active or no usable card lies there.
bool CardDetails::onLongPress(Vec2 position, int button) {
  if (!active_.alive()) return false;
  // A right click while a view is open is a tap that closes it.
  if (IsOpen()) {
    Close();
    return true;
  }
  Card* card = CardAt(position);
  // Button 0 is the held press, the same button Update watches; any other opens a view that stays
  // until a tap.
  return card && Open(*card, button == 0);
}

void CardDetails::Awake() {
  // The handler is a static function, so active_ is how it knows whether a scene still has this
  // component. The one that wakes last takes over.
  active_ = ref<CardDetails>();
  EventSystem::SetLongPressHandler(&CardDetails::onLongPress);
}

void CardDetails::OnDestroy() {
  // A component that has been replaced must not remove its successor's handler or close its view.
  if (active_.get() != this) return;
  EventSystem::SetLongPressHandler(nullptr);
  active_.reset();
  Close();
}

void CardDetails::Update() {
  // The release is polled, not received as an event, so it is noticed wherever the pointer is by
  // then.
  if (held_ && IsOpen() && !Input::GetMouseButton(0)) Close();
}

bool CardDetails::IsIdle() { return !IsOpen(); }

namespace {
// Initialising this constant registers the component during static initialization; it has no
// fields or methods to list.
const bool registered = [] {
  ComponentType<CardDetails>("CardDetails");
  return true;
}();
}  // namespace
