// The card's rules (building it from the catalogue, damage, heals, mirroring, gold value) and its
// view: pictures by id, arrows and numbers, the health badge, bonus colours and the hit and heal
// animations.
#include "cards/Card.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "cards/CardLoader.h"
#include "cards/HighContrast.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/Log.h"
#include "platform/Palette.h"

using namespace eng;

namespace {

// The images list holds the factions one after another, 15 pictures each, in card number order.
constexpr int ICONS_PER_FACTION = 15;
// Entry 0 of a faction's four backgrounds is for heroes; entries 1 to 3 belong to the card numbers
// 12 to 14.
constexpr int BACKGROUNDS_PER_FACTION = 4;
constexpr int FIRST_SPELL_NUMBER = 12;
constexpr int BUILDING_NUMBER = 14;

// The emblem takes the side's colour; the health number turns warm once the card is hurt (palette names).
constexpr const char* PLAYER_EMBLEM_TINT = "playerTint";
constexpr const char* ENEMY_EMBLEM_TINT = "enemyTint";
constexpr const char* HEALTH_COLOR = "white";
constexpr const char* DAMAGED_HEALTH_COLOR = "hurt";
constexpr float STATUS_FADE = 0.6f;  // the floating number fades over the end of its rise

const char* const SIDE_PLAYER = "_blue";
const char* const SIDE_ENEMY = "_red";

// A picture slot of the template shows nothing until it has a picture.
void show(Image* image, const SpriteRef& sprite) {
  // Visibility is carried by alpha alone, so code that recolours such an image must keep its alpha
  // or an empty slot would appear as a plain block.
  if (!image) return;
  image->sprite = sprite;
  image->color.a = sprite ? 1.0f : 0.0f;
}

// The card number from the id's last two characters, or -1 for an id of another shape.
int cardNumber(const std::string& id) {
  // An id ending in "07" gives 7. The casts are needed because std::isdigit is undefined for
  // negative char values.
  if (id.size() != 4 || !std::isdigit(static_cast<unsigned char>(id[2])) || !std::isdigit(static_cast<unsigned char>(id[3])))
    return -1;
  return (id[2] - '0') * 10 + (id[3] - '0');
}

// The faction is the id's second character; -1 when the id is too short or has no digit there.
int factionDigit(const std::string& id) {
  if (id.size() < 2 || !std::isdigit(static_cast<unsigned char>(id[1]))) return -1;
  return id[1] - '0';
}

// An index outside the list gives no picture, so callers can pass a computed index without
// checking it first.
SpriteRef at(const std::vector<SpriteRef>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[index];
}

std::string spriteName(const SpriteRef& s) { return s ? s->name() : ""; }

}  // namespace

// --- Life cycle -------------------------------------------------------------------------------

void Card::Awake() {
  if (!body) body = gameObject()->Find("Body") ? gameObject()->Find("Body")->ref() : Ref<GameObject>();
  // The number's parent, place among its siblings and position are noted while it still sits on
  // the card; endStatus needs them to bring it back after a flight.
  if (Text* st = statusText.get()) {
    GameObject* so = st->gameObject();
    statusHome_ = so->parent() ? so->parent()->ref() : Ref<GameObject>();
    statusSibling_ = so->siblingIndex();
    statusAnchored_ = so->transform().anchoredPosition;
  }
  // The widths are recorded before applyContrast changes them, so that each later switch starts
  // from the template's own width and does not build on a widened one.
  for (const Ref<Text>& t : attackIndicatorTexts)
    if (Text* text = t.get()) numberOutlines_.emplace_back(t, text->outlineWidth);
  for (Text* text : {healthText.get(), statusText.get()})
    if (text) numberOutlines_.emplace_back(text->ref<Text>(), text->outlineWidth);
  applyContrast();
  fitBody();
}

// Copies rules and view state from `built`, but not the references to texts and pictures, which
// stay this card's own.
void Card::ReturnToBuilt(const Card& built) {
  id = built.id;
  damages = built.damages;
  rarity = built.rarity;
  damageTaken = built.damageTaken;
  fraction = built.fraction;
  cardType = built.cardType;
  canAttackFriendly = built.canAttackFriendly;
  canBeHealedByEnemy = built.canBeHealedByEnemy;
  hp = built.hp;
  healAllowed = built.healAllowed;
  owner = built.owner;
  maxDmg = built.maxDmg;
  maxHeal = built.maxHeal;
  // Cleared, not copied: the home noted by `built` is the parent of its own number. Awake fills
  // this in, just as it refills the outline list cleared below.
  statusHome_.reset();
  statusAnchored_ = built.statusAnchored_;
  statusSibling_ = built.statusSibling_;
  statusLifted_ = false;
  joltTween_ = {};
  joltHome_ = built.joltHome_;
  shrinkTweens_.clear();
  numberOutlines_.clear();
  contrastGeneration_ = built.contrastGeneration_;
}

void Card::applyContrast() {
  // Noting the generation is what stops LateUpdate from applying the same setting again each frame
  // and lets IsIdle report true.
  contrastGeneration_ = HighContrast::Generation();
  const bool on = HighContrast::Enabled();
  for (auto& [ref, width] : numberOutlines_)
    if (Text* t = ref.get()) t->outlineWidth = HighContrast::Outline(width, on);
}

void Card::OnEnable() {
  // Brought into view (out of the deck into the preview, onto a tile): laid out in its place and
  // fitted to it at once, so that its first frame does not show it at its own, larger size.
  if (GameObject* place = gameObject()->parent())
    if (auto* group = place->GetComponent<HorizontalLayoutGroup>()) group->ForceRebuild();
  // Comes after the rebuild, since the scale is worked out from the size the layout has just given
  // the card.
  fitBody();
}

void Card::LateUpdate() {
  if (contrastGeneration_ != HighContrast::Generation()) applyContrast();
  fitBody();
}

void Card::OnDestroy() {
  // A number still floating above the board is not under the card any more: it goes with it.
  if (statusLifted_)
    if (Text* st = statusText.get()) GameObject::Destroy(st->gameObject());
}

// The smaller ratio wins, so the whole body fits and keeps its proportions: a rectangle twice
// CARD_WIDTH wide and 1.5 times CARD_HEIGHT high gives 1.5. A collapsed or negative size gives 0.
float Card::bodyScale() {
  Vec2 size = transform().size();
  float k = std::min(size.x / CARD_WIDTH, size.y / CARD_HEIGHT);
  return k > 0 ? k : 0;
}

void Card::fitBody() {
  GameObject* b = body.get();
  if (!b) return;
  float k = bodyScale();
  // Exact comparison works here because the same size yields the same k; the scale is written only
  // when it differs, and IsIdle repeats this test.
  if (b->transform().localScale.x != k || b->transform().localScale.y != k) b->transform().localScale = {k, k, 1};
}

// True when LateUpdate would change nothing. Whatever LateUpdate learns to do must be tested here
// as well. Running tweens are not looked at.
bool Card::IsIdle() {
  if (contrastGeneration_ != HighContrast::Generation()) return false;
  GameObject* b = body.get();
  if (!b) return true;
  float k = bodyScale();
  return b->transform().localScale.x == k && b->transform().localScale.y == k;
}

// --- Rules ------------------------------------------------------------------------------------

void Card::Init(const std::string& cardId, bool friendly, Rarity cardRarity) {
  // Data first, view last: leftovers of an earlier use are cleared, the catalogue fills the card,
  // the flags follow from its type, an enemy card is turned, and only then are pictures and
  // numbers drawn.
  id = cardId;
  damages.fill(0);
  damageTaken = 0;
  SetDisabledOverlay(false);
  // Brings a number still floating from an earlier use back onto the card and hides it.
  endStatus();

  // Has to run before the flags below, which read the card type it loads.
  CardLoader::LoadCard(cardId, this, cardRarity);

  canBeHealedByEnemy = false;
  canAttackFriendly = cardType == CardType::SPELL;
  healAllowed = cardType == CardType::HERO;

  // An empty card gets its flags but no pictures or numbers.
  if (cardId == EMPTY_ID) return;

  if (!friendly) {
    owner = PlayerIndex::ENEMY;
    // Must precede the drawing calls, which pick arrow i from value i. It happens once per Init; a
    // second turn would undo the first.
    invertDamageValues();
  }
  UpdateHealth();
  setCardGraphics();
  setIndicatorsGraphics(friendly);
  UpdateDamageValues();
}

// Damage past the hit points is kept: a card with 10 hit points hit for 12 stands at -2, while its
// badge shows 0. A hit of 0 plays no animation.
void Card::RecieveDamage(int damage) {
  if (damage != 0) CreateDamageAnimation(std::abs(damage));
  damageTaken += damage;
  UpdateHealth();
}

// Expects a negative amount. With 10 hit points, 3 damage taken and a heal of -5, damageTaken
// reaches -2: it goes back to 0, and the maximum becomes 12 if canBeHealedByEnemy is set,
// otherwise it stays 10. The animation shows the full 5 either way.
void Card::RecieveHeal(int heal) {
  if (!healAllowed) return;
  damageTaken += heal;
  if (damageTaken < 0) {
    // Healed past full health: an overheal raises the maximum only on cards that allow it.
    if (canBeHealedByEnemy) hp -= damageTaken;
    damageTaken = 0;
  }
  CreateDamageAnimation(heal);
  UpdateHealth();
}

// The sign decides: below zero heals, the rest damages. Returns true when the target has no hit
// points left, as with 5 hit points, 3 already taken and 2 more dealt. Removing the card is left
// to the caller.
bool Card::AfflictDamage(Card* targetCard, int damage) {
  if (!targetCard) return false;
  if (damage < 0) {
    targetCard->RecieveHeal(damage);
    return false;
  }
  targetCard->RecieveDamage(damage);
  return targetCard->hp - targetCard->damageTaken <= 0;
}

// The opposite direction lies four steps round the circle of eight: 1 (N) and 5 (S) swap. Applying
// it twice gives the first index back.
int Card::getInvertedIndex(int i) { return i < 4 ? i + 4 : i - 4; }

// Turns the card to face the other way: 1 2 3 4 5 6 7 8 becomes 5 6 7 8 1 2 3 4. The copy is
// needed because half of the values would be overwritten before they are read.
void Card::invertDamageValues() {
  std::array<int, DIRECTIONS> copy = damages;
  for (int i = 0; i < DIRECTIONS; ++i) damages[i] = copy[getInvertedIndex(i)];
}

int Card::GetGoldValue() const {
  switch (rarity) {
    case Rarity::COMMON: return 100;
    case Rarity::RARE: return 1000;
    case Rarity::EPIC: return 10000;
    case Rarity::LEGENDARY: return 100000;
  }
  // Reached only by a rarity outside the enum, which the cast in SetCardInfo lets through.
  return 0;
}

// The sum over all directions, not the largest value. Heals are negative and lower it: 3, 2 and -1
// give 1 less than 5, so 4.
int Card::GetMaxDamage() const {
  int sum = 0;
  for (int v : damages) sum += v;
  return sum;
}

// Only redraws, so the new values must be in the fields already. The frame is included because it
// follows the rarity; the arrow pictures are not chosen again.
void Card::ApplyUpgrade() {
  UpdateHealth();
  UpdateDamageValues();
  setFrame();
}

// Writes data and draws nothing; the view follows once the update methods run. `level` is the
// number of a Rarity and is cast as it comes.
void Card::SetCardInfo(int newHp, int level, const std::array<int, DIRECTIONS>& newDamages, Factions newFraction,
                       CardType newType) {
  hp = newHp;
  rarity = static_cast<Rarity>(level);
  damages = newDamages;
  fraction = newFraction;
  cardType = newType;
}

void Card::PrintInfo() const {
  std::string line = "ID: " + id + ", \nLevel: " + ToString(rarity) + ", \nHP: " + std::to_string(hp) +
                     ", \nType: " + ToString(cardType) + ",  \nFraction:" + ToString(fraction) + "\n";
  for (int v : damages) line += std::to_string(v) + " ";
  Log::Info(line);
}

// --- Pictures ---------------------------------------------------------------------------------

SpriteRef Card::GetIndicator(const std::string& name) const {
  // Empty entries are skipped, and a name that matches nothing gives none, so callers have to
  // check the result.
  for (const SpriteRef& s : indicatorsImages)
    if (s && s->name() == name) return s;
  return nullptr;
}

// The badge has no field of its own: it is the picture on the parent of the health number, so
// moving that text in the template would lose it.
Image* Card::healthBadge() const {
  Text* t = healthText.get();
  GameObject* badge = t ? t->gameObject()->parent() : nullptr;
  return badge ? badge->GetComponent<Image>() : nullptr;
}

Image* Card::emblem() const {
  GameObject* f = gameObject()->FindDeep("Faction");
  return f ? f->GetComponent<Image>() : nullptr;
}

// Switches off the number alone; the badge behind it stays, which is how a spell keeps its badge
// picture.
void Card::showHealthNumber(bool visible) {
  if (Text* t = healthText.get()) t->gameObject()->SetActive(visible);
}

void Card::setFrame() { show(frame.get(), at(framesImages, static_cast<int>(rarity))); }

void Card::setCardGraphics() {
  setFrame();
  int n = cardNumber(id);
  int f = factionDigit(id);
  // Faction digit 2 and card number 7 give (2 - 1) * 15 + 7 = 22. The limit on n keeps a larger
  // number from running into the next faction's icons.
  SpriteRef iconSprite = (n >= 0 && n < ICONS_PER_FACTION && f >= 1) ? at(images, (f - 1) * ICONS_PER_FACTION + n) : nullptr;
  show(icon.get(), iconSprite);
  if (!iconSprite) Log::Warning(id + " was not found   ");

  int faction = static_cast<int>(fraction);
  // Numbers 12, 13 and 14 become 1, 2 and 3; heroes, and other cards outside that range, take 0.
  // For faction 2 and number 13 the background is then entry 4 + 2 = 6.
  int k = (cardType != CardType::HERO && n >= FIRST_SPELL_NUMBER && n <= BUILDING_NUMBER) ? n - FIRST_SPELL_NUMBER + 1 : 0;
  show(background.get(), faction >= 1 ? at(backgroundImages, (faction - 1) * BACKGROUNDS_PER_FACTION + k) : nullptr);
  // The emblems are the first entries of indicatorsImages, in faction order; the remaining ones
  // are looked up by name.
  show(emblem(), faction >= 1 ? at(indicatorsImages, faction - 1) : nullptr);
  if (GameObject* shadow = gameObject()->FindDeep("Shadow")) shadow->SetActive(true);
}

// Builds picture names from type and side. A player's hero uses damage_orange, health_blue and
// healing_blue; an enemy spell uses damage_purple, spell_red and healing_purple.
void Card::setIndicatorsGraphics(bool friendly) {
  bool spell = cardType == CardType::SPELL;
  // Spells show no hit points.
  showHealthNumber(!spell);

  std::string side = friendly ? SIDE_PLAYER : SIDE_ENEMY;
  std::string dmgName = std::string("damage") + (spell ? "_purple" : "_orange");
  std::string badgeName =
      std::string(spell ? "spell" : cardType == CardType::BUILDING ? "structure" : "health") + side;
  std::string healName = std::string("healing") + (spell ? "_purple" : side);
  SpriteRef dmg = GetIndicator(dmgName);
  SpriteRef badge = GetIndicator(badgeName);
  SpriteRef heal = GetIndicator(healName);

  // The side's mark behind the emblem: a smooth ring for the player, a spiked one for the
  // opponent, so that the sides differ in shape as well as in colour.
  if (GameObject* mark = gameObject()->FindDeep("Side"))
    show(mark->GetComponent<Image>(), GetIndicator(friendly ? "side_player" : "side_enemy"));

  if (Image* e = emblem()) {
    // The tint replaces the whole colour, so alpha is put back afterwards: show() has set it to 0
    // when the emblem has no picture.
    float a = e->color.a;
    e->color = Palette::Get(friendly ? PLAYER_EMBLEM_TINT : ENEMY_EMBLEM_TINT);
    e->color.a = a;
  }

  if (!dmg || !badge || !heal)
    Log::Error("CARD ID " + id + " BUIGGED \ndmg: " + spriteName(dmg) + "  <= " + dmgName + ",\n healh: " +
               spriteName(badge) + "  <= " + badgeName + ",\n heal: " + spriteName(heal) + " <= " + healName + "\n");
  // Without a damage picture the arrows and the badge keep what they showed before.
  if (!dmg) return;

  // A value of 0 takes the heal picture here, but UpdateDamageValues switches off the plate of
  // that direction.
  for (int i = 0; i < DIRECTIONS && i < static_cast<int>(attackIndicatorsImages.size()); ++i)
    show(attackIndicatorsImages[i].get(), damages[i] < 1 ? heal : dmg);
  show(healthBadge(), badge);
}

// The sign is dropped from the text, as the arrow's picture tells damage from healing. Directions
// with 0 lose their whole plate.
void Card::UpdateDamageValues() {
  for (int i = 0; i < DIRECTIONS && i < static_cast<int>(attackIndicatorTexts.size()); ++i) {
    Text* t = attackIndicatorTexts[i].get();
    if (!t) continue;
    if (GameObject* plate = t->gameObject()->parent()) plate->SetActive(damages[i] != 0);
    t->setText(std::to_string(std::abs(damages[i])));
  }
}

void Card::UpdateHealth() {
  Text* t = healthText.get();
  if (!t) return;
  // damageTaken may exceed hp, so the number stops at 0: 12 hit points with 3 taken show 9 in the
  // hurt colour.
  t->setText(std::to_string(std::max(0, hp - damageTaken)));
  t->color = Palette::Get(damageTaken <= 0 ? HEALTH_COLOR : DAMAGED_HEALTH_COLOR);
}

// NONE is the way back: it restores the pictures of type and side and returns. The other bonuses
// only exchange arrow pictures and leave the badge alone.
void Card::SetIndicatorsColor(Deck::BonusName bonus, bool friendly) {
  if (bonus == Deck::BonusName::NONE) {
    setIndicatorsGraphics(friendly);
    Log::Warning("Setting indicator with NONE bonus");
    return;
  }
  std::string positive = "default", negative = "default";
  if (bonus == Deck::BonusName::SORCERY) {
    positive = "orange";
    negative = friendly ? "blue" : "red";
  } else if (bonus == Deck::BonusName::FRENZY) {
    positive = cardType == CardType::BUILDING ? "default" : "purple";
  }
  // When no picture has the composed name the lookup gives none, and the loop below leaves those
  // arrows as they are.
  SpriteRef dmg = GetIndicator("damage_" + positive);
  SpriteRef heal = GetIndicator("healing_" + negative);
  // The values are already turned for an enemy card, so arrow i always shows value i.
  for (int i = 0; i < DIRECTIONS && i < static_cast<int>(attackIndicatorsImages.size()); ++i) {
    Image* arrow = attackIndicatorsImages[i].get();
    if (!arrow) continue;
    if (damages[i] > 0 && dmg) show(arrow, dmg);
    if (damages[i] < 0 && heal) show(arrow, heal);
  }
}

// --- Visibility -------------------------------------------------------------------------------

std::vector<GameObject*> Card::GetDamageIndicators() const {
  std::vector<GameObject*> out;
  for (const auto& img : attackIndicatorsImages)
    if (Image* i = img.get()) out.push_back(i->gameObject());
  return out;
}

// Works at once, without the shrinking, and covers the badge as well as the arrows.
void Card::SetIndicatorsVisible(bool visible) {
  SetDamageIndicatorsVisible(visible, true);
  if (Image* badge = healthBadge()) badge->gameObject()->SetActive(visible);
}

void Card::SetDamageIndicatorsVisible(bool visible, bool instant) {
  // Whatever was shrinking stops: shown or hidden at once, the arrows are at full size again.
  for (TweenHandle& h : shrinkTweens_) h.Kill();
  // A shrink left running would switch the group off at its end, even if the arrows had been shown
  // again meanwhile.
  shrinkTweens_.clear();
  for (GameObject* arrow : GetDamageIndicators()) arrow->transform().localScale = {1, 1, 1};

  GameObject* group = attackIndicators.get();
  // Only hiding without `instant` is animated; the other combinations end here.
  if (visible || instant) {
    if (group) group->SetActive(visible);
    return;
  }
  // References, not pointers, go into the callbacks, because the card may be destroyed before the
  // shrinking ends.
  Ref<GameObject> groupRef = attackIndicators;
  for (GameObject* arrow : GetDamageIndicators()) {
    Ref<GameObject> arrowRef = arrow->ref();
    shrinkTweens_.push_back(Tweener::Scale(arrow, INDICATOR_SHRINK_SCALE, INDICATOR_SHRINK_DURATION)
                                .SetEase(Ease::InCirc)
                                .OnComplete([arrowRef, groupRef] {
                                  // Full size is restored along with the hiding, so the arrows are
                                  // ready when the group is next switched on.
                                  if (GameObject* a = arrowRef.get()) a->transform().localScale = {1, 1, 1};
                                  if (GameObject* g = groupRef.get()) g->SetActive(false);
                                }));
  }
}

void Card::SetDisabledOverlay(bool enabled) {
  if (GameObject* o = disabledOverlay.get()) o->SetActive(enabled);
}

bool Card::IsOverlayVisible() const {
  GameObject* o = disabledOverlay.get();
  return o && o->activeSelf();
}

// --- Hit and heal display ---------------------------------------------------------------------

void Card::changeColorRed(float value) {
  // At 1 the pictures have their normal colours, at 0 only red is left. Alpha is carried over so
  // that an empty picture slot stays hidden.
  for (Image* img : {icon.get(), background.get()})
    if (img) img->color = Color(1, value, value, img->color.a);
}

void Card::changeColorGreen(float value) {
  for (Image* img : {icon.get(), background.get()})
    if (img) img->color = Color(value, 1, value, img->color.a);
}

// Stops the number's flight, puts it back where Awake found it and hides it. Init, a new animation
// and the end of the rise all come through here; the move home is skipped when the number was not
// lifted.
void Card::endStatus() {
  Text* st = statusText.get();
  if (!st) return;
  GameObject* so = st->gameObject();
  Tweener::Kill(so);
  if (statusLifted_) {
    if (GameObject* home = statusHome_.get()) {
      so->SetParent(home, false);
      if (statusSibling_ >= 0) so->SetSiblingIndex(statusSibling_);
    }
    so->transform().anchoredPosition = statusAnchored_;
    so->transform().localScale = {1, 1, 1};
    so->transform().localEulerAngles = {0, 0, 0};
    statusLifted_ = false;
  }
  // The fade lowers alpha to 0, so it is restored for the next number.
  st->color.a = 1;
  so->SetActive(false);
}

// A positive amount is a hit: the card jolts, the number reads "-" and the flash is red. A
// negative one is a heal with "+" and a green flash, and no jolt.
void Card::CreateDamageAnimation(int ammount) {
  GameObject* self = gameObject();
  Ref<Card> me = ref<Card>();

  // A jolt still under way is cut short so the card keeps its real place.
  if (joltTween_) {
    joltTween_.Kill();
    transform().setPosition(joltHome_);
  }
  // Read after the cut-short jolt has been put back; otherwise the shifted place would become the
  // card's new home.
  Vec3 pos = transform().position();

  if (ammount > 0) {
    GameObject* parent = self->parent();
    // The world length of one layout unit, which keeps the jolt in proportion: under a parent
    // scaled to 0.5 the card moves half of JOLT_DISTANCE.
    float unit = parent ? std::fabs(parent->transform().lossyScale().x) : Engine::Get().canvasScale();
    joltHome_ = pos;
    joltTween_ = Tweener::Move(self, pos - Vec3(JOLT_DISTANCE * unit, 0, 0), JOLT_DURATION).OnComplete([me] {
      if (Card* c = me.get()) c->transform().setPosition(c->joltHome_);
    });
  }

  if (Text* st = statusText.get()) {
    // The previous number has to be home before it is lifted again, and its old rise must not end
    // the new one.
    endStatus();
    GameObject* so = st->gameObject();
    so->transform().localScale = {1, 1, 1};
    so->transform().localEulerAngles = {0, 0, 0};
    so->SetActive(true);
    std::string amount = std::to_string(std::abs(ammount));
    st->setText(ammount > 0 ? "<color=orange>-" + amount : "<color=green>+" + amount);

    // Drawn above the neighbouring cards: lifted out to the card's third ancestor, keeping the
    // size it has on the card.
    GameObject* lift = self;
    // Climbs three levels at most and stops early at the root; a card without a parent keeps the
    // number on itself.
    for (int i = 0; i < 3 && lift->parent(); ++i) lift = lift->parent();
    if (lift != self) {
      so->SetParent(lift, true);
      so->SetAsLastSibling();
      statusLifted_ = true;
    }
    so->transform().setPosition(pos);
    // Two font heights in world units, measured after the lift because the new parent sets the
    // scale: font size 20 at scale 0.5 rises 20.
    float rise = 2 * st->fontSize * std::fabs(so->transform().lossyScale().y);
    Tweener::Move(so, pos + Vec3(0, rise, 0), STATUS_RISE_DURATION).OnComplete([me] {
      if (Card* c = me.get()) c->endStatus();
    });
    // Delayed so that the fade and the rise end together.
    Tweener::FadeGraphic(st, 0, STATUS_FADE).SetDelay(STATUS_RISE_DURATION - STATUS_FADE);
  }

  // An amount of 0 has shown its number but gets no flash.
  if (ammount == 0) return;
  bool hit = ammount > 0;
  GameObject* flashTarget = icon ? icon->gameObject() : self;
  auto tint = [me, hit](float v) {
    if (Card* c = me.get()) hit ? c->changeColorRed(v) : c->changeColorGreen(v);
  };
  // An earlier flash is stopped first, so that two of them do not write the same colours in turn.
  Tweener::Kill(flashTarget);
  // Runs from 1 to 0 and back to 1, so the pictures finish in their normal colours.
  Tweener::Sequence(flashTarget)
      .Append(Tweener::Value(1, 0, FLASH_HALF, tint, flashTarget).SetLooksOnly())
      .Append(Tweener::Value(0, 1, FLASH_HALF, tint, flashTarget).SetLooksOnly());
}

namespace {
// Registration runs when this constant is initialised, so nothing has to call it. The strings are
// the lookup names and do not follow when a member is renamed.
const bool registered = [] {
  ComponentType<Card>("Card")
      .field("attackIndicators", &Card::attackIndicators)
      .field("attackIndicatorsImages", &Card::attackIndicatorsImages)
      .field("attackIndicatorTexts", &Card::attackIndicatorTexts)
      .field("images", &Card::images)
      .field("indicatorsImages", &Card::indicatorsImages)
      .field("backgroundImages", &Card::backgroundImages)
      .field("framesImages", &Card::framesImages)
      .field("healthText", &Card::healthText)
      .field("statusText", &Card::statusText)
      .field("disabledOverlay", &Card::disabledOverlay)
      .field("icon", &Card::icon)
      .field("background", &Card::background)
      .field("frame", &Card::frame)
      .field("body", &Card::body)
      .method("ApplyUpgrade", &Card::ApplyUpgrade)
      .method("UpdateHealth", &Card::UpdateHealth)
      .method("UpdateDamageValues", &Card::UpdateDamageValues)
      .method("SetIndicatorsVisible", &Card::SetIndicatorsVisible)
      .method("SetDisabledOverlay", &Card::SetDisabledOverlay);
  return true;
}();
}  // namespace
