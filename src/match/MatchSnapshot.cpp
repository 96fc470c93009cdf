// The saved match in progress: what is written at the end of a frame with a placement or a turn
// start, and how the match scene takes it up again.
#include "match/MatchSnapshot.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "audio/AudioSource.h"
#include "audio/SoundBoard.h"
#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "cards/Deck.h"
#include "match/AIController.h"
#include "match/CardRecord.h"
#include "match/GameManager.h"
#include "match/GameUIManager.h"
#include "match/GameplayTutorial.h"
#include "match/MatchRecorder.h"
#include "match/RecordFields.h"
#include "match/ResumeOffer.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "shell/SplashConnector.h"

// Ordered, so that a record line held back in the saved match is written with its fields in order.
using json = nlohmann::ordered_json;
using ojson = nlohmann::ordered_json;
using namespace eng;

namespace {

// The saved match between Restore and Continue.
json& restoring() {
  // Starts out null, which Continue takes as nothing to do; Restore fills it only after the scene
  // has been rebuilt.
  static json j;
  return j;
}


// The integer 1 alone means the enemy; any other value, including a missing one read as null,
// falls to the player.
PlayerIndex sideOf(const json& j) { return j.is_number_integer() && j.get<int>() == 1 ? PlayerIndex::ENEMY : PlayerIndex::PLAYER; }

// Keeps the cast inside 0..6: 7 or -1 gives NONE, and a value that is no integer counts as 0.
Deck::BonusName bonusOf(const json& j) {
  int b = j.is_number_integer() ? j.get<int>() : 0;
  return b >= 0 && b <= 6 ? static_cast<Deck::BonusName>(b) : Deck::BonusName::NONE;
}

// Gives the record's full card objects; Save shortens them later, in one pass over the whole
// match.
ojson cards(const std::vector<Ref<Card>>& list) {
  ojson out = ojson::array();
  for (const Ref<Card>& c : list) out.push_back(CardRecord::FromCard(c.get()));
  return out;
}

// A missing deck is still written with bonus 0 and an empty list, because fits refuses a match
// without both card arrays.
ojson deckJson(const Deck* d) {
  ojson j;
  j["bonus"] = d ? static_cast<int>(d->activeBonus) : 0;
  j["cards"] = d ? cards(d->cards) : ojson::array();
  return j;
}

// The saved match is written small (a few hundred bytes of cards rather than kilobytes), so that
// saving it after every placement and turn start is one short write: a card is
// "id.rarity.owner.hp.damageTaken.d0,...,d7.flags" (owner P or E; flags canAttackFriendly,
// canBeHealedByEnemy, healAllowed as 0/1). Type and faction follow from the id.
json pack(const json& card) {
  // Whatever is not an object, such as the null of an empty place, is stored as null, so a packed
  // place holds either a text or null.
  if (!card.is_object()) return nullptr;
  std::string d;
  // The comma goes before each number but the first, so 1, 0, 2 gives "1,0,2" with no trailing
  // comma, on which unpack would fail.
  for (const json& v : card["damages"]) d += (d.empty() ? "" : ",") + std::to_string(v.get<int>());
  auto bit = [&](const char* k) { return card.value(k, false) ? '1' : '0'; };
  // An enemy card X of rarity 1 with hp 5, damageTaken 2, damages 1,0,0,2,0,0,0,0 and only the
  // last two flags set becomes "X.1.E.5.2.1,0,0,2,0,0,0,0.011". The id must hold no dot, since
  // unpack splits on dots and wants exactly seven parts.
  return card["id"].get<std::string>() + "." + std::to_string(card["rarity"].get<int>()) + "." +
         (card["owner"] == "ENEMY" ? "E" : "P") + "." + std::to_string(card["hp"].get<int>()) + "." +
         std::to_string(card["damageTaken"].get<int>()) + "." + d + "." + bit("canAttackFriendly") +
         bit("canBeHealedByEnemy") + bit("healAllowed");
}

// Back to the record's card shape; a text that does not read gives an object that is no card.
json unpack(const json& packed) {
  // Null stays null here, so empty places survive the way back; an object is passed on as it is
  // and left for fits to judge.
  if (!packed.is_string()) return packed;
  std::vector<std::string> parts;
  std::string text = packed.get<std::string>(), part;
  for (char c : text) {
    if (c == '.') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // No dot follows the flags, so the last part is still in hand when the loop ends; without this
  // there would be six parts and no card would read.
  parts.push_back(part);
  json bad = json::object();
  // The three flag characters are indexed directly below, so their number has to be certain first.
  if (parts.size() != 7 || parts[6].size() != 3) return bad;
  // std::stoi throws on a text without a number and on one too large for an int; both end in the
  // catch and make the card a bad one instead of stopping the game.
  try {
    json card;
    card["id"] = parts[0];
    card["rarity"] = std::stoi(parts[1]);
    card["owner"] = parts[2] == "E" ? "ENEMY" : "PLAYER";
    card["hp"] = std::stoi(parts[3]);
    card["damageTaken"] = std::stoi(parts[4]);
    json damages = json::array();
    size_t start = 0;
    // For "3,1" the first pass finds the comma at 1 and reads 3, the second starts at 2, finds no
    // comma, reads the rest as 1 and stops. An empty list or a trailing comma hands std::stoi an
    // empty text, which throws.
    while (start <= parts[5].size()) {
      size_t comma = parts[5].find(',', start);
      damages.push_back(std::stoi(parts[5].substr(start, comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    card["damages"] = damages;
    card["canAttackFriendly"] = parts[6][0] == '1';
    card["canBeHealedByEnemy"] = parts[6][1] == '1';
    card["healAllowed"] = parts[6][2] == '1';
    return card;
  } catch (const std::exception&) {
    return bad;
  }
}

// Applies `f` to every card place of a saved match.
template <class F>
void eachCard(json& j, F f) {
  // Replaces each entry in place. Save runs this walk with pack and readSaved runs it with unpack,
  // so both forms cover the same places; a new place for cards in the saved match has to be added
  // here to be shortened and restored.
  auto list = [&](json& l) {
    if (l.is_array())
      for (json& c : l) c = f(c);
  };
  if (j.contains("tiles") && j["tiles"].is_array())
    for (json& t : j["tiles"])
      if (t.is_object() && t.contains("card")) t["card"] = f(t["card"]);
  // Each level is tested before it is entered, because on the way in the text has only been parsed
  // and its version compared; readable and fits run later.
  for (const char* deck : {"playerDeck", "enemyDeck"})
    if (j.contains(deck) && j[deck].is_object() && j[deck].contains("cards")) list(j[deck]["cards"]);
  for (const char* hand : {"hand", "enemyHand"})
    if (j.contains(hand)) list(j[hand]);
  if (j.contains("preview")) j["preview"] = f(j["preview"]);
}

// Gives the match with its cards back in the record's shape, or null when there is none, it does
// not parse, or it has another version. The stored text is not removed in any of these cases.
json readSaved() {
  std::string text = PrefsStore::GetString(MatchSnapshot::KEY, "");
  if (text.empty()) return nullptr;
  // With the last argument false a broken text gives a discarded value instead of an exception.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("version") || j["version"] != MatchSnapshot::VERSION)
    return nullptr;
  eachCard(j, unpack);
  return j;
}

// Checks kinds only, not whether the values make sense; that is left to fits. It has to pass
// before the rest is used, because the json library's value() and get() throw when a number is
// expected and, say, a text is found.
bool readable(const json& j) {
  using K = RecordFields::Kind;
  // Gives a shared null for an absent key. find() on something that is no object also comes back
  // empty, so lookups can be chained through missing parents. It returns a reference, so the
  // results kept below stay valid as long as j does.
  auto member = [&](const json& o, const char* key) -> const json& {
    static const json none;
    auto it = o.find(key);
    return it == o.end() ? none : *it;
  };
  // An absent list passes, anything else that is no array fails, and the first entry refused by
  // the check ends the search.
  auto each = [&](const json& list, auto check) {
    if (list.is_null()) return true;
    if (!list.is_array()) return false;
    for (const json& e : list)
      if (!check(e)) return false;
    return true;
  };
  if (!RecordFields::Read(j, {{"tutorial", K::BOOL}, {"arena", K::INT}, {"roundTime", K::INT}, {"turn", K::INT},
                      {"turnAvailable", K::BOOL}, {"timeIsRunnig", K::BOOL}, {"timeRemaining", K::INT},
                      {"enemyStars", K::INT}, {"opponentName", K::TEXT}, {"enemyMuted", K::BOOL},
                      {"destroyedCards", K::INT}, {"selected", K::INT}, {"record", K::OBJECT}}))
    return false;
  for (const char* deck : {"playerDeck", "enemyDeck"})
    if (!RecordFields::Read(member(j, deck), {{"cards", K::ARRAY}}, true)) return false;
  // Continue narrows these to uint32_t, so a larger number would silently become another random
  // state. The kind is tested first, which also refuses negative numbers.
  if (!each(member(j, "random"), [](const json& r) { return r.is_number_unsigned() && r.get<uint64_t>() <= UINT32_MAX; }))
    return false;
  if (!each(member(j, "tiles"), [&](const json& t) {
        return RecordFields::Read(t, {{"givenHealthBonus", K::INT}, {"owner", K::INT}, {"mod", K::OBJECT}}, true) &&
               RecordFields::Read(member(t, "mod"), {{"type", K::TEXT}, {"amount", K::INT}});
      }))
    return false;
  const json& p = member(j, "pending");
  const json& pause = member(p, "turnPause");
  const json& ui = member(p, "emotes_ui");
  auto timer = [&](const json& e) { return RecordFields::Read(e, {{"duration", K::NUMBER}, {"position", K::NUMBER}}, true); };
  const json& record = member(j, "record");
  // A turn pause must name who placed the card: Continue reads placedBy with [] on a const value,
  // which is undefined for an absent key.
  return RecordFields::Read(p, {{"landing", K::OBJECT}, {"turnPause", K::OBJECT}, {"thinking", K::OBJECT},
                        {"emotes", K::ARRAY}, {"destroySounds", K::ARRAY}, {"emotes_ui", K::OBJECT}}) &&
         RecordFields::Read(member(p, "landing"), {{"tile", K::INT}, {"position", K::NUMBER}}) &&
         (pause.is_null() || pause.contains("placedBy")) && RecordFields::Read(pause, {{"position", K::NUMBER}}) &&
         RecordFields::Read(member(p, "thinking"), {{"minThinking", K::NUMBER}, {"maxThinking", K::NUMBER},
                                             {"moveIn", K::NUMBER}, {"scripted", K::BOOL}}) &&
         each(member(p, "emotes"), [&](const json& e) {
           return timer(e) && RecordFields::Read(e, {{"opponentDestroyed", K::BOOL}});
         }) &&
         RecordFields::Read(ui, {{"idleEmoteIn", K::NUMBER}, {"enemyBubble", K::OBJECT}, {"playerBubble", K::OBJECT},
                         {"answers", K::ARRAY}}) &&
         RecordFields::Read(member(ui, "enemyBubble"), {{"sprite", K::TEXT}, {"position", K::NUMBER}}) &&
         RecordFields::Read(member(ui, "playerBubble"), {{"sprite", K::TEXT}, {"position", K::NUMBER}}) &&
         each(member(ui, "answers"), timer) &&
         RecordFields::Read(record, {{"placement", K::ANY}, {"pendingTile", K::INT}, {"destroyed", K::ARRAY},
                             {"fallbackAfter", K::ARRAY}, {"fallbackDestroyedCards", K::INT},
                             {"fallbackDeckSizes", K::OBJECT}}) &&
         each(member(record, "destroyed"), [&](const json& d) { return RecordFields::IsKind(d, K::INT); });
}

// Everything the saved match names must be something this game can make.
bool fits(const json& j) {
  // Null stands for an empty place on a tile, in a hand or in the preview; the deck lists use the
  // stricter test below.
  auto cardOrNull = [](const json& c) { return c.is_null() || CardRecord::IsCard(c); };
  auto cardList = [&](const json& l) {
    if (!l.is_array()) return false;
    for (const json& c : l)
      if (!CardRecord::IsCard(c)) return false;
    return true;
  };
  // Restore indexes the saved tiles by board position, so the count has to match exactly.
  if (!j.contains("tiles") || !j["tiles"].is_array() || j["tiles"].size() != BoardManager::TILES_NUM) return false;
  // The modifier has to be present because Restore reads it with [] through a const reference.
  for (const json& t : j["tiles"])
    if (!t.is_object() || !cardOrNull(t.value("card", json())) || !t.contains("mod")) return false;
  for (const char* deck : {"playerDeck", "enemyDeck"})
    if (!j.contains(deck) || !cardList(j[deck].value("cards", json()))) return false;
  // Both hands are written by position, empty places included, so each must have three entries,
  // unlike the decks, whose length is free.
  for (const char* hand : {"hand", "enemyHand"}) {
    if (!j.contains(hand) || !j[hand].is_array() || j[hand].size() != 3) return false;
    for (const json& c : j[hand])
      if (!cardOrNull(c)) return false;
  }
  // Continue reads exactly four numbers of random state, and both Restore and Continue look into
  // pending without asking whether it is there.
  return cardOrNull(j.value("preview", json())) && j.contains("random") && j["random"].is_array() &&
         j["random"].size() == 4 && j.contains("pending") && j["pending"].is_object();
}

// Gives null for an empty place and also when no card could be made, so callers test the result
// before using it. Without a parent the card stays where MakeCard left it.
Card* make(const json& c, Deck::BonusName bonus, GameObject* parent) {
  if (c.is_null()) return nullptr;
  Card* card = CardRecord::MakeCard(c, bonus);
  if (card && parent) card->gameObject()->SetParent(parent);
  return card;
}

}  // namespace

// Reads and parses the saved text on each call. It looks no further than the version, so Restore
// can still drop a match that exists by this test.
bool MatchSnapshot::Exists() { return enabled && !readSaved().is_null(); }

bool MatchSnapshot::Resuming() { return Exists(); }

void MatchSnapshot::Clear() {
  if (PrefsStore::HasKey(KEY)) PrefsStore::DeleteKey(KEY);
}

// Writes nothing while GameOn is false. Restore clears that flag, so a match waiting for the
// player's answer cannot be overwritten with its closed turn and stopped countdown; Continue sets
// it again.
void MatchSnapshot::Save(GameManager& gm) {
  BoardManager* board = gm.board.get();
  if (!enabled || !board || !gm.GameOn || gm.gameOverCalled_) return;
  ojson j;
  j["version"] = VERSION;
  j["tutorial"] = gm.tutorialActive;
  j["roundTime"] = gm.ROUND_TIME;
  j["arena"] = board->arena;
  Random::Generator rs = Random::GetState();
  j["random"] = {rs[0], rs[1], rs[2], rs[3]};
  j["turn"] = gm.turn;
  j["playerOnTurn"] = static_cast<int>(gm.playerOnTurn);
  j["turnAvailable"] = gm.turnAvailable;
  j["timeRemaining"] = gm.timeRemaining;
  j["timeIsRunnig"] = gm.timeIsRunnig;
  j["enemyStars"] = gm.enemyStars_;
  GameUIManager* ui = gm.uiManager.get();
  j["opponentName"] = ui && ui->playerNameText ? ui->playerNameText->plainText() : "";
  j["enemyMuted"] = ui && ui->enemyMuted;
  j["destroyedCards"] = board->destroyedCards;
  ojson tiles = ojson::array();
  // A tile that is null still gets its entry, which keeps position i in the list equal to tile i
  // on the board.
  for (auto& t : board->tiles) {
    ojson tile = CardRecord::TileState(t.get());
    tile["givenHealthBonus"] = t ? t->givenHealthBonus : 0;
    tiles.push_back(tile);
  }
  j["tiles"] = tiles;
  j["playerDeck"] = deckJson(gm.playerDeck.get());
  j["enemyDeck"] = deckJson(gm.enemyDeck.get());
  ojson hand = ojson::array();
  // Stays -1 when no hand slot is selected, which Restore takes as no selection. The loop runs
  // three times whatever the number of slots, as fits expects three places.
  int selected = -1;
  for (size_t i = 0; i < 3; ++i) {
    CardSlot* s = i < gm.handSlots.size() ? gm.handSlots[i].get() : nullptr;
    hand.push_back(CardRecord::FromCard(s ? s->card.get() : nullptr));
    if (s && s == gm.selectedSlot.get()) selected = static_cast<int>(i);
  }
  j["hand"] = hand;
  j["selected"] = selected;
  j["preview"] = CardRecord::FromCard(gm.previewCard ? gm.previewCard->card.get() : nullptr);
  ojson enemyHand = ojson::array();
  AIController* ai = gm.enemy.get();
  for (int i = 0; i < AIController::HAND_SIZE; ++i) enemyHand.push_back(CardRecord::FromCard(ai ? ai->handCards[i].get() : nullptr));
  j["enemyHand"] = enemyHand;

  // Due times are points on this run's clock and mean nothing in the next one, so they are saved
  // as the time left from now.
  double now = Time::time();
  ojson pending;
  BoardManager::Pending bp = board->pending();
  // A negative tile means that no card is landing; the key is then left out, and its absence is
  // what Restore and Continue test for.
  if (bp.landingTile >= 0)
    pending["landing"] = {{"tile", bp.landingTile}, {"position", bp.landingPosition}};
  pending["emotes"] = ojson::array();
  for (const auto& e : bp.emotes)
    pending["emotes"].push_back({{"opponentDestroyed", e.opponentDestroyed}, {"duration", e.duration}, {"position", e.position}});
  pending["destroySounds"] = bp.destroySounds;
  if (gm.turnPause_.IsActive())
    pending["turnPause"] = {{"placedBy", static_cast<int>(gm.turnPauseBy_)}, {"position", gm.turnPause_.Position()}};
  if (ai) {
    pending["thinking"] = {{"minThinking", ai->minThinking}, {"maxThinking", ai->maxThinking}};
    // The thinking limits are saved in any case, but moveIn only when a move is due. Continue
    // starts the opponent thinking again only if it finds moveIn.
    if (ai->moveDue() >= 0) {
      pending["thinking"]["moveIn"] = ai->moveDue() - now;
      pending["thinking"]["scripted"] = ai->scriptedMove();
    }
  }
  if (ui) {
    GameUIManager::EmoteTimers et = ui->emoteTimers();
    ojson e;
    // An emote due at 50 and saved at 47.5 is written as 2.5; if Continue runs at 3 on the new
    // clock, it becomes due at 5.5.
    if (et.idleEmoteDue >= 0) e["idleEmoteIn"] = et.idleEmoteDue - now;
    if (et.enemyPosition >= 0) e["enemyBubble"] = {{"sprite", et.enemySprite}, {"position", et.enemyPosition}};
    if (et.playerPosition >= 0) e["playerBubble"] = {{"sprite", et.playerSprite}, {"position", et.playerPosition}};
    e["answers"] = ojson::array();
    for (const auto& a : et.answers) e["answers"].push_back({{"duration", a.first}, {"position", a.second}});
    pending["emotes_ui"] = e;
  }
  j["pending"] = pending;
  j["record"] = MatchRecorder::Snapshot(gm);
  // Has to come after the last card place is filled and before the text is made. Cards inside the
  // record are not touched by this walk and stay in full.
  eachCard(j, pack);
  PrefsStore::SetString(KEY, j.dump());
}

// Works in three stages: check everything, rebuild the scene, then hold the match until Continue.
// False is returned only before the first change, so the dealt match is then still whole; true
// means the saved one is in place, though not yet running.
bool MatchSnapshot::Restore(GameManager& gm) {
  json j = readSaved();
  BoardManager* board = gm.board.get();
  Deck* pd = gm.playerDeck.get();
  Deck* ed = gm.enemyDeck.get();
  AIController* ai = gm.enemy.get();
  // Removes the saved match as well as reporting it, so that the same unusable match is not tried
  // at each start.
  auto drop = [](const std::string& why) {
    Log::Warning("the saved match in progress is dropped: " + why);
    Clear();
    return false;
  };
  if (j.is_null()) return false;
  if (!board || !pd || !ed || !ai) return drop("the match scene lacks its board, decks or opponent");
  // Kinds go first, since fits and the comparisons after it read values that would throw if they
  // were of the wrong kind.
  if (!readable(j)) return drop("a value in it is not of the kind the game wrote");
  if (!fits(j)) return drop("it names cards or parts this game does not know");
  if (j.value("tutorial", false) != gm.tutorialActive) return drop("the first match was finished meanwhile");
  // The board lays out the modifiers of its own arena, so cards saved on another one would stand
  // among the wrong tiles.
  if (j.value("arena", -99) != board->arena) return drop("it was played on another arena");

  // From here on the scene is changed and nothing gives up any more, which is why each check
  // stands above this line.
  gm.DiscardDealtCards();
  // Both bonuses are needed before the first card, because they are handed to each card as it is
  // made.
  Deck::BonusName playerBonus = bonusOf(j["playerDeck"]["bonus"]);
  Deck::BonusName enemyBonus = bonusOf(j["enemyDeck"]["bonus"]);
  pd->activeBonus = playerBonus;
  ed->activeBonus = enemyBonus;
  // Cards are added in their saved order, so the deck goes on in the sequence it had. One that
  // cannot be made is left out.
  for (const json& c : j["playerDeck"]["cards"])
    if (Card* card = make(c, playerBonus, pd->gameObject())) pd->cards.push_back(card->ref<Card>());
  for (const json& c : j["enemyDeck"]["cards"])
    if (Card* card = make(c, enemyBonus, ed->gameObject())) ed->cards.push_back(card->ref<Card>());

  // With no card landing this is -1, which equals no tile index, so the arrows of all placed cards
  // are hidden below.
  int landingTile = j["pending"].contains("landing") ? j["pending"]["landing"].value("tile", -1) : -1;
  for (int i = 0; i < BoardManager::TILES_NUM; ++i) {
    Tile* tile = board->tiles[i].get();
    const json& t = j["tiles"][i];
    if (!tile) continue;
    // The arena's modifiers are laid out again by the board; the first match opens and closes its
    // tiles turn by turn.
    TileModifier::Type type;
    // A type that does not parse leaves the modifier the board laid out itself.
    if (TileModifier* m = tile->tileBonus.get(); m && CardRecord::ParseModifier(t["mod"].value("type", "NONE"), type)) {
      m->type = type;
      m->ammount = t["mod"].value("amount", m->ammount);
    }
    tile->givenHealthBonus = t.value("givenHealthBonus", 0);
    const json& c = t["card"];
    if (c.is_null()) continue;
    // The tile's owner, not the one written in the card, decides which side's bonus the card is
    // made with and for whom it is placed.
    int owner = t.value("owner", 0) == 1 ? 1 : 0;
    Card* card = make(c, owner == 1 ? enemyBonus : playerBonus, nullptr);
    if (!card) continue;
    card->gameObject()->SetActive(true);
    tile->PlaceCard(card, owner);
    card->SetIndicatorsVisible(true);
    // A landed card shows no arrows any more; the one still landing keeps them until it lands.
    if (i != landingTile) card->SetDamageIndicatorsVisible(false, true);
  }
  board->destroyedCards = j.value("destroyedCards", 0);

  // Bounded both by the slots of the scene and by the three saved places, whichever is fewer.
  for (size_t i = 0; i < gm.handSlots.size() && i < 3; ++i) {
    CardSlot* slot = gm.handSlots[i].get();
    Card* card = slot ? make(j["hand"][i], playerBonus, nullptr) : nullptr;
    if (!card) continue;
    slot->InsertCard(card);
    card->gameObject()->SetActive(true);
    card->SetIndicatorsVisible(true);
  }
  // Only the selection is set here; the slot is highlighted in Continue, and only if the turn is
  // open.
  int selected = j.value("selected", -1);
  if (selected >= 0 && selected < static_cast<int>(gm.handSlots.size())) gm.selectedSlot = gm.handSlots[selected];
  if (CardSlot* p = gm.previewCard.get())
    if (Card* card = make(j["preview"], playerBonus, nullptr)) {
      p->InsertCard(card);
      card->gameObject()->SetActive(true);
      card->SetIndicatorsVisible(false);
    }
  for (int i = 0; i < AIController::HAND_SIZE; ++i)
    if (Card* card = make(j["enemyHand"][i], enemyBonus, ed->gameObject())) ai->handCards[i] = card->ref<Card>();
  // Takes over the limits alone. The move itself waits for Continue, or the opponent could play
  // while the player is still being asked.
  if (j["pending"].contains("thinking")) {
    ai->minThinking = j["pending"]["thinking"].value("minThinking", ai->minThinking);
    ai->maxThinking = j["pending"]["thinking"].value("maxThinking", ai->maxThinking);
  }

  // Has to precede timeRemaining, whose fallback is computed from it. That value counts fixed
  // steps, not seconds: a 30 second round at, say, 50 steps a second would be 1500.
  gm.ROUND_TIME = j.value("roundTime", gm.ROUND_TIME);
  gm.turn = j.value("turn", 0);
  gm.playerOnTurn = sideOf(j["playerOnTurn"]);
  gm.timeRemaining = j.value("timeRemaining", gm.ROUND_TIME * GameManager::FIXED_STEPS_PER_SECOND);
  gm.enemyStars_ = j.value("enemyStars", gm.enemyStars_);
  // Held until Continue: no countdown, no turn, no timers while the player is asked.
  gm.GameOn = false;
  // The saved values of these flags stay in the kept json, from which Continue sets them.
  gm.turnAvailable = false;
  gm.timeIsRunnig = false;

  // Comes after the fields above because it shows them: stars, time left and the side on turn.
  if (GameUIManager* ui = gm.uiManager.get()) {
    if (Text* name = ui->playerNameText.get(); name && !j.value("opponentName", std::string()).empty())
      name->setText(j["opponentName"].get<std::string>());
    ui->enemyMuted = j.value("enemyMuted", false);
    ui->SetEnemyStarsText(gm.enemyStars_);
    ui->SetPlayerBonus(playerBonus);
    ui->SetEnemyBonus(enemyBonus);
    ui->UpdateDeckNum();
    int full = gm.ROUND_TIME * GameManager::FIXED_STEPS_PER_SECOND;
    ui->setTimer(full, gm.timeRemaining);
    gm.colourTimer(gm.playerOnTurn);
  }
  // The game may have started straight into the match (from the splash): switch the sound on as
  // the menu would, and play this deck's music.
  bool effects = PrefsStore::GetInt("soundEnabled", 1) == 1;
  SoundBoard::soundEnabled = effects;
  SoundBoard::ToggleEffects(effects);
  SoundBoard::SetIngameMusic(static_cast<int>(playerBonus));
  // A setting never stored counts as on, for music as for the effects above.
  if (PrefsStore::GetInt("musicEnabled", 1) == 1)
    if (AudioSource* m = SoundBoard::musicAudioSource.get()) {
      SoundBoard::musicEnabled = true;
      m->player().Play();
    }
  // j is empty after this move, so nothing below may read from it.
  restoring() = std::move(j);
  Log::Info("the match in progress is taken up at placement " + std::to_string(gm.turn));

  // Without the question the match just stays held, and it is up to the caller to have Continue
  // run.
  if (!askFirst) return true;
  GameObject* gui = SceneManager::Find("GUI");
  GameObject* offer = SceneLoader::InstantiatePrefab(OFFER_PREFAB, gui ? gui : nullptr);
  ResumeOffer* o = offer ? offer->GetComponent<ResumeOffer>() : nullptr;
  // With no popup there is nobody to answer it, and the match would stay held for good; so it is
  // set to go on by itself.
  if (!o) {
    Log::Warning(std::string("no ") + OFFER_PREFAB + ": the match goes on at once");
    ContinueAtFrameEnd(gm);
    return true;
  }
  o->Init(&gm, !gm.tutorialActive);
  return true;
}

// Takes the kept match out and leaves null behind, so a second call does nothing instead of
// starting the timers twice.
void MatchSnapshot::Continue(GameManager& gm) {
  json j = std::move(restoring());
  restoring() = nullptr;
  if (j.is_null()) return;
  // Set here and not in Restore, so that numbers drawn while the scene was rebuilt or the player
  // was asked do not shift the saved sequence.
  Random::Generator rs{};
  for (int i = 0; i < 4; ++i) rs[i] = j["random"][i].get<uint32_t>();
  Random::SetState(rs);
  gm.GameOn = true;
  gm.turnAvailable = j.value("turnAvailable", false);
  gm.timeIsRunnig = j.value("timeIsRunnig", false);
  if (CardSlot* s = gm.selectedSlot.get(); s && gm.turnAvailable) s->HighlightSlot();

  // The end of this frame stands for the end of the saved one: every timer goes on from there.
  const json& p = j["pending"];
  BoardManager* board = gm.board.get();
  // The kind check lets any integer through as a tile, so its range is tested here; the tile must
  // also hold a card, which it does not if that card could not be made.
  if (p.contains("landing")) {
    int i = p["landing"].value("tile", -1);
    Tile* tile = board && i >= 0 && i < BoardManager::TILES_NUM ? board->tiles[i].get() : nullptr;
    if (tile && tile->card) board->ResumeLanding(tile, tile->card.get(), p["landing"].value("position", 0.0));
  }
  if (p.contains("turnPause"))
    gm.resumeTurnPause(sideOf(p["turnPause"]["placedBy"]), p["turnPause"].value("position", 0.0));
  // The kind check asks only that destroySounds is an array, so each entry is tested before it is
  // read as a number.
  if (board) {
    for (const json& e : p.value("emotes", json::array()))
      board->ResumeEmote(e.value("opponentDestroyed", false), e.value("duration", 0.0), e.value("position", 0.0));
    for (const json& s : p.value("destroySounds", json::array()))
      if (s.is_number()) board->ResumeDestroySound(s.get<double>());
  }
  if (GameUIManager* ui = gm.uiManager.get()) {
    GameUIManager::EmoteTimers et;
    const json e = p.value("emotes_ui", json::object());
    // Absent timers become -1, the same sign for "not running" that Save tests for with >= 0.
    et.idleEmoteDue = e.contains("idleEmoteIn") ? Time::time() + e["idleEmoteIn"].get<double>() : -1;
    if (e.contains("enemyBubble")) {
      et.enemySprite = e["enemyBubble"].value("sprite", "");
      et.enemyPosition = e["enemyBubble"].value("position", -1.0);
    }
    if (e.contains("playerBubble")) {
      et.playerSprite = e["playerBubble"].value("sprite", "");
      et.playerPosition = e["playerBubble"].value("position", -1.0);
    }
    for (const json& a : e.value("answers", json::array()))
      et.answers.emplace_back(a.value("duration", 0.0), a.value("position", 0.0));
    ui->ResumeEmotes(et);
  }
  // A scripted move gets its card from the tutorial again, picked by round: two placements make
  // one, so turn 5 asks for step 2.
  if (AIController* ai = gm.enemy.get(); ai && p.contains("thinking") && p["thinking"].contains("moveIn")) {
    Card* scripted = nullptr;
    if (p["thinking"].value("scripted", false))
      if (GameplayTutorial* t = gm.tutorialManager.get()) scripted = t->GetEnemyCard(gm.turn / 2);
    ai->ResumeThinking(p["thinking"]["moveIn"].get<double>(), p["thinking"].value("scripted", false), scripted);
  }
  // The first match shows the player's step again: the guide, the open tile, the card to play.
  if (GameplayTutorial* t = gm.tutorialManager.get(); t && gm.playerOnTurn == PlayerIndex::PLAYER && gm.turnAvailable) {
    // Turns 0 and 1 give step 0, turns 4 and 5 give step 2. From turn 6 the guide no longer
    // appears, while the tiles and the card are still set for the step.
    if (gm.turn <= 5) t->ActivateClown(gm.turn / 2);
    t->BlockTiles(gm.turn / 2, PlayerIndex::PLAYER);
    t->HighlightCard(gm.turn / 2);
  }
  // Comes last, when the match is back in its saved state; a match saved without a record hands
  // over an empty object.
  MatchRecorder::MatchResumed(gm, j.value("record", json::object()));
}

// Only raises a flag and resumes nothing itself, so the caller's frame can finish first.
void MatchSnapshot::ContinueAtFrameEnd(GameManager& gm) { gm.resumeDue_ = true; }

// The held match is set running before it is ended, so that GameOver meets the saved turn, flags
// and record rather than the held state.
void MatchSnapshot::GiveUp(GameManager& gm) {
  Continue(gm);
  gm.GameOver(true);
}

namespace {
// The variable exists for its initialiser, which installs the chooser before main runs. Saved data
// is not read at that point: Exists is called only when the chooser is.
const bool registered = [] {
  // A game killed in a match starts straight into it.
  SplashConnector::SceneChooser() = [] { return MatchSnapshot::Exists() ? std::string("GamePlay") : std::string(); };
  return true;
}();
}  // namespace
