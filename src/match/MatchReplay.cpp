// Playing a recorded match back on the match screen.
#include "match/MatchReplay.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "audio/AudioSource.h"
#include "audio/SoundBoard.h"
#include "board/ArenaManager.h"
#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "cards/Deck.h"
#include "match/AnimationSpeed.h"
#include "match/CardRecord.h"
#include "match/GameManager.h"
#include "match/GameUIManager.h"
#include "match/RecordFields.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/Time.h"

using json = nlohmann::json;
using namespace eng;

namespace {

// Held outside the component because a request is made before a match screen exists to carry it.
// The other values describe the latest replay and stay readable until the next Request resets
// them.
struct Shared {
  std::shared_ptr<MatchReplay::Match> requested;
  bool finished = false;
  double finishedAt = -1;
  int mismatches = 0;
};
Shared& shared() {
  static Shared s;
  return s;
}

// A missing side, or text other than "ENEMY", reads as PLAYER.
PlayerIndex sideOf(const json& e) { return e.value("side", "PLAYER") == "ENEMY" ? PlayerIndex::ENEMY : PlayerIndex::PLAYER; }

// The inverse of ToString, found by trying the values 0 to 6 in turn. A name that matches none of
// them gives NONE.
Deck::BonusName bonusNamed(const std::string& name) {
  for (int b = 0; b <= 6; ++b)
    if (ToString(static_cast<Deck::BonusName>(b)) == name) return static_cast<Deck::BonusName>(b);
  return Deck::BonusName::NONE;
}

// The parts of a tile the rules decide: who holds it and the card's state.
json ruled(json tile) {
  // The tile came in by value, so dropping its modifier here leaves the recorded event as it was.
  tile.erase("mod");
  return tile;
}

// Returns an empty string when the match can be played, else the reason it cannot. The playback
// relies on this check: placeRecorded and matchRecorded index "tile", "card" and "after" without
// testing them again.
std::string checkEvents(const std::vector<json>& events) {
  using K = RecordFields::Kind;
  for (const json& e : events) {
    // Every field the playback reads has the kind the recorder writes.
    if (!RecordFields::Read(e, {{"event", K::TEXT}, {"side", K::TEXT}, {"tile", K::INT}, {"handIndex", K::INT},
                                {"turn", K::INT}, {"destroyedCards", K::INT}, {"arena", K::INT},
                                {"playerBonus", K::TEXT}, {"enemyBonus", K::TEXT}, {"enemyStars", K::INT},
                                {"winner", K::TEXT}, {"stars", K::INT}, {"kills", K::INT}, {"goldBefore", K::INT},
                                {"playerScore", K::INT}, {"enemyScore", K::INT}},
                            true))
      return "a line holds a value of another kind than the game records";
  }
  if (events.empty() || events.front().value("event", "") != "match_start")
    return "the match has no match_start line (it was cut off at its beginning)";
  const json& start = events.front();
  // setUp reads the layout by tile index, so a list of another length is refused here.
  if (!start.contains("layout") || !start["layout"].is_array() || start["layout"].size() != BoardManager::TILES_NUM)
    return "the match_start line has no board layout";
  for (const json& t : start["layout"])
    if (!RecordFields::Read(t, {{"type", K::TEXT}}, true))
      return "the match_start line's board layout holds a value of another kind than the game records";
  for (const json& e : events) {
    if (e.value("event", "") != "placement") continue;
    int tile = e.value("tile", -1);
    // The recorder writes -1 for a tile it could not find on its board, and placeRecorded uses the
    // number directly as an index.
    if (tile < 0 || tile >= BoardManager::TILES_NUM) return "a placement names no tile of the board";
    if (!CardRecord::IsCard(e.value("card", json()))) return "a placement names a card this game does not know";
    if (!e.contains("after") || !e["after"].is_array() || e["after"].size() != BoardManager::TILES_NUM)
      return "a placement has no board after it";
    for (const json& t : e["after"]) {
      if (!RecordFields::Read(t, {{"owner", K::INT}}, true))
        return "a placement's board holds a value of another kind than the game records";
      // The value() call covers both a missing card and a null one, so t["card"] is reached just
      // when the key exists; reading an absent key of a const object is undefined.
      if (!(t.value("card", json()).is_null() || CardRecord::IsCard(t["card"])))
        return "a placement's board names a card this game does not know";
    }
  }
  return {};
}

}  // namespace

// Gathers the file's lines by match number, picks one match and checks it. Each failure returns
// null with `error` set; on success `error` is left as the caller passed it.
std::shared_ptr<MatchReplay::Match> MatchReplay::Read(const std::string& path, int match, std::string& error) {
  // The cards are checked against the catalogue, which a replay asked for at start-up has not read yet.
  if (!CardLoader::IsLoaded()) CardLoader::LoadDefinitionsResource(CardLoader::DEFAULT_DEFINITIONS);
  std::ifstream in(path);
  if (!in) {
    error = path + " could not be read";
    return nullptr;
  }
  std::map<int, std::vector<json>> matches;
  std::vector<int> order;
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions turned off, a broken line comes back as a discarded value and is skipped
    // like a line without a whole match number.
    json e = json::parse(line, nullptr, false);
    // A line cut off by a kill is the only kind a record can hold that does not read.
    if (e.is_discarded() || !e.is_object() || !e.contains("match") || !e["match"].is_number_integer()) continue;
    int k = e["match"].get<int>();
    // The map sorts by number, so the order in which the matches first appear in the file is kept
    // separately for the choice below.
    if (!matches.count(k)) order.push_back(k);
    matches[k].push_back(std::move(e));
  }
  if (order.empty()) {
    error = path + " holds no recorded match";
    return nullptr;
  }
  // Without a number: the first match that ended (a record may begin with matches left unfinished).
  int chosen = match > 0 ? match : order.front();
  // With matches 1 (cut off), 2 and 3 (both ended) in the file, this picks 2. When none of them
  // ended, the first in the file stays chosen, and checkEvents decides whether it can be shown.
  if (match <= 0)
    for (int k : order)
      if (const json& last = matches[k].back(); last.contains("event") && last["event"] == "match_end") {
        chosen = k;
        break;
      }
  // A number given by the caller may not be in the file; find() reports that, where operator[]
  // would add an empty match.
  auto it = matches.find(chosen);
  if (it == matches.end()) {
    error = path + " holds no match number " + std::to_string(chosen);
    return nullptr;
  }
  std::string problem = checkEvents(it->second);
  if (!problem.empty()) {
    error = path + ": " + problem;
    return nullptr;
  }
  auto m = std::make_shared<Match>();
  m->events = std::move(it->second);
  m->source = path;
  return m;
}

// Replaces a request still waiting and clears the results of the last replay, so Finished() and
// Mismatches() do not answer for the old one. A null match withdraws the request.
void MatchReplay::Request(std::shared_ptr<Match> match) {
  shared().requested = std::move(match);
  shared().finished = false;
  shared().finishedAt = -1;
  shared().mismatches = 0;
}

// True from Request until Begin takes the match over; it does not tell whether a replay is
// running.
bool MatchReplay::Requested() { return shared().requested != nullptr; }

// Must be asked before Begin, which empties the request and makes this 0. A missing arena or one
// out of range, such as the -1 recorded for a match without a board, also gives 0.
int MatchReplay::RequestedArena() {
  const auto& m = shared().requested;
  int arena = m && !m->events.empty() ? m->events.front().value("arena", 0) : 0;
  return arena >= 0 && arena < ArenaManager::ARENAS_NUM ? arena : 0;
}
bool MatchReplay::Finished() { return shared().finished; }
double MatchReplay::FinishedAt() { return shared().finishedAt; }
int MatchReplay::Mismatches() { return shared().mismatches; }

// Takes the request out of the shared state first, so a later call without a new Request does
// nothing. setUp runs before the coroutine starts because play() depends on the deck bonuses and
// the listener it puts in place.
void MatchReplay::Begin(GameManager& gm) {
  auto match = std::move(shared().requested);
  shared().requested.reset();
  if (!match) return;
  MatchReplay* r = gm.gameObject()->AddComponent<MatchReplay>();
  r->gm_ = &gm;
  r->gmRef_ = gm.ref<GameManager>();
  r->match_ = std::move(match);
  r->setUp();
  r->StartCoroutine(r->play());
}

void MatchReplay::setUp() {
  GameManager& gm = *gm_;
  const json& start = match_->events.front();
  gm.HoldForReplay();
  gm.DiscardDealtCards();
  BoardManager* board = gm.board.get();
  // The board was laid out from the recorded arena; the first match's open and closed tiles are
  // the record's too.
  for (int i = 0; i < BoardManager::TILES_NUM && board; ++i) {
    // Left unset on purpose of the test below: it is read just when ParseModifier has accepted the
    // recorded name. A tile without a modifier, or with an unreadable one, keeps what it has.
    TileModifier::Type type;
    Tile* tile = board->tiles[i].get();
    if (TileModifier* m = tile ? tile->tileBonus.get() : nullptr;
        m && CardRecord::ParseModifier(start["layout"][i].value("type", "NONE"), type))
      m->type = type;
  }
  Deck::BonusName playerBonus = bonusNamed(start.value("playerBonus", "NONE"));
  Deck::BonusName enemyBonus = bonusNamed(start.value("enemyBonus", "NONE"));
  // The decks need their recorded bonuses before a card is made, since showHand, placeRecorded and
  // matchRecorded pass activeBonus on to MakeCard.
  if (Deck* d = gm.playerDeck.get()) d->activeBonus = playerBonus;
  if (Deck* d = gm.enemyDeck.get()) d->activeBonus = enemyBonus;
  if (GameUIManager* ui = gm.uiManager.get()) {
    ui->SetEnemyStarsText(start.value("enemyStars", 0));
    ui->SetPlayerBonus(playerBonus);
    ui->SetEnemyBonus(enemyBonus);
    ui->UpdateDeckNum();
    // The timer counts in fixed steps, not seconds. It is set to full once, and play() afterwards
    // changes its colour alone.
    int full = gm.ROUND_TIME * GameManager::FIXED_STEPS_PER_SECOND;
    ui->setTimer(full, full);
    if (Button* g = ui->btn_giveUp.get()) g->setInteractable(false);
  }
  SoundBoard::SetIngameMusic(static_cast<int>(playerBonus));
  if (PrefsStore::GetInt("musicEnabled", 1) == 1)
    if (AudioSource* m = SoundBoard::musicAudioSource.get()) m->player().Play();
  // The match_start line carries no hand, so the opening hand comes from the player's first
  // placement. It is thus on show even when the opponent moves first.
  for (const json& e : match_->events)
    if (e.value("event", "") == "placement" && sideOf(e) == PlayerIndex::PLAYER) {
      showHand(e.value("hand", json()), -1);
      break;
    }
  // The tile need not be compared, because play() waits for one placement to resolve before it
  // starts the next.
  if (board)
    resolvedListener_ = board->onPlacementResolved.AddListener([this](Tile*) { resolved_ = true; });
  showControls();
  Log::Info("replaying " + match_->source);
}

// Rebuilds up to three slots from the recorded hand. The slot numbered `skip` is left empty; -1
// skips none.
void MatchReplay::showHand(const json& hand, int skip) {
  GameManager& gm = *gm_;
  Deck::BonusName bonus = gm.playerDeck ? gm.playerDeck->activeBonus : Deck::BonusName::NONE;
  for (size_t i = 0; i < gm.handSlots.size() && i < 3; ++i) {
    CardSlot* slot = gm.handSlots[i].get();
    if (!slot) continue;
    if (Card* old = slot->card.get()) GameObject::Destroy(old->gameObject());
    slot->card.reset();
    // The old card is already gone at this point, so a slot the record has no card for ends up
    // empty.
    if (static_cast<int>(i) == skip || !hand.is_array() || i >= hand.size() || hand[i].is_null()) continue;
    if (Card* c = CardRecord::MakeCard(hand[i], bonus)) {
      slot->InsertCard(c);
      c->gameObject()->SetActive(true);
      c->SetIndicatorsVisible(true);
    }
  }
}

Routine MatchReplay::play() {
  GameManager& gm = *gm_;
  co_await Seconds(OPENING_PAUSE);
  // Event 0 is the match_start line that setUp has used. The references to events stay valid
  // across the waits because match_ owns the list and nothing here alters it.
  for (size_t n = 1; n < match_->events.size(); ++n) {
    const json& e = match_->events[n];
    std::string kind = e.value("event", "");
    if (kind == "turn_start") {
      PlayerIndex side = sideOf(e);
      gm.colourTimer(side);
      if (GameUIManager* ui = gm.uiManager.get()) ui->ShowTurnText(side);
      bool healed = false;
      for (const json& i : e.value("plagueHealed", json::array())) {
        // An entry that is no whole number becomes -1 and is passed over, as is an index outside
        // the board.
        int t = i.is_number_integer() ? i.get<int>() : -1;
        Tile* tile = gm.board && t >= 0 && t < BoardManager::TILES_NUM ? gm.board->tiles[t].get() : nullptr;
        if (Card* c = tile ? tile->card.get() : nullptr) {
          c->RecieveHeal(-1);
          healed = true;
        }
      }
      // One sound for the whole turn start, however many cards were healed.
      if (healed) SoundBoard::PlaySoundEffect(SoundEffect::HEAL);
      co_await Seconds(THINKING_PAUSE);
    } else if (kind == "placement") {
      PlayerIndex side = sideOf(e);
      int handIndex = e.value("handIndex", -1);
      if (side == PlayerIndex::PLAYER) {
        // The recorded hand was taken before the card left it, so the played card can be
        // highlighted in its slot before placeRecorded moves it.
        showHand(e.value("hand", json()), -1);
        CardSlot* slot = handIndex >= 0 && handIndex < static_cast<int>(gm.handSlots.size())
                             ? gm.handSlots[handIndex].get()
                             : nullptr;
        if (slot && slot->card) {
          slot->HighlightSlot();
          co_await Seconds(HAND_TO_TILE);
        }
      }
      placeRecorded(e);
      // placeRecorded sets the flag itself when there is no tile or card to place, otherwise this
      // wait would not end.
      co_await WaitUntil([this] { return resolved_; });
      matchRecorded(e);
      // The landing has already been waited for above, so its length is taken off the pause
      // between turns.
      co_await Seconds(GameManager::TURN_PAUSE - BoardManager::LANDING_DURATION);
    } else if (kind == "match_end") {
      showEnd(e);
      break;
    }
  }
  // Reached after match_end, and also when the record simply runs out; in that case no result
  // screen is shown.
  shared().finished = true;
  shared().finishedAt = Time::time();
  Log::Info("the replay is over");
}

void MatchReplay::placeRecorded(const json& e) {
  GameManager& gm = *gm_;
  BoardManager* board = gm.board.get();
  PlayerIndex side = sideOf(e);
  int index = e["tile"].get<int>();
  Tile* tile = board ? board->tiles[index].get() : nullptr;
  // Cleared before the board gets the card, so that the report of the previous placement cannot
  // end the wait for this one.
  resolved_ = false;
  if (!tile) {
    resolved_ = true;
    return;
  }
  Card* card = nullptr;
  int handIndex = e.value("handIndex", -1);
  if (side == PlayerIndex::PLAYER && handIndex >= 0 && handIndex < static_cast<int>(gm.handSlots.size()))
    if (CardSlot* slot = gm.handSlots[handIndex].get()) {
      slot->ResetHighlight(true);
      card = slot->card.get();
      // The slot lets go of the card without destroying it: the same card goes on to the tile, and
      // the next showHand would otherwise destroy it there.
      slot->card.reset();
    }
  // The opponent's cards are made here from the record, and so is a player's card that was not
  // found in a hand slot.
  if (!card) {
    Deck* deck = side == PlayerIndex::PLAYER ? gm.playerDeck.get() : gm.enemyDeck.get();
    card = CardRecord::MakeCard(e["card"], deck ? deck->activeBonus : Deck::BonusName::NONE);
    if (!card) {
      resolved_ = true;
      return;
    }
  }
  card->gameObject()->SetActive(true);
  card->SetIndicatorsVisible(true);
  SoundBoard::PlaySoundEffect(SoundEffect::CARD_DRAW);
  // A tile still held (the record and the rules differ) is freed first.
  if (Card* old = tile->card.get()) {
    GameObject::Destroy(old->gameObject());
    tile->ResetOwner();
  }
  board->PlaceCard(tile->posX, tile->posY, card, static_cast<int>(side));
}

// Compares the board with the recorded one after a placement has resolved and corrects the tiles
// that differ, so one difference does not carry over into the following placements.
void MatchReplay::matchRecorded(const json& e) {
  GameManager& gm = *gm_;
  BoardManager* board = gm.board.get();
  if (!board) return;
  json now = CardRecord::Board(board);
  bool differs = false;
  for (int i = 0; i < BoardManager::TILES_NUM; ++i) {
    if (ruled(now[i]) == ruled(e["after"][i])) continue;
    differs = true;
    // The record is the truth of what happened: the tile shows it.
    Tile* tile = board->tiles[i].get();
    if (!tile) continue;
    if (Card* c = tile->card.get()) {
      GameObject::Destroy(c->gameObject());
      tile->ResetOwner();
    }
    const json c = e["after"][i].value("card", json());
    // The record has this tile empty, and it has just been cleared.
    if (c.is_null()) continue;
    int owner = e["after"][i].value("owner", 0) == 1 ? 1 : 0;
    Deck* deck = owner == 1 ? gm.enemyDeck.get() : gm.playerDeck.get();
    if (Card* card = CardRecord::MakeCard(c, deck ? deck->activeBonus : Deck::BonusName::NONE)) {
      card->gameObject()->SetActive(true);
      tile->PlaceCard(card, owner);
      card->SetDamageIndicatorsVisible(false, true);
    }
  }
  // Taken from the record even when no tile differs; without the field the board keeps its own
  // count.
  board->destroyedCards = e.value("destroyedCards", board->destroyedCards);
  if (differs) {
    // Counts placements, not tiles: three differing tiles after one placement add 1.
    ++shared().mismatches;
    Log::Warning("replay: the board after placement " + std::to_string(e.value("turn", 0)) +
                 " differs from the record (the card set changed since?); it shows the recorded board");
  }
  if (GameUIManager* ui = gm.uiManager.get()) ui->UpdateDeckNum();
}

void MatchReplay::showEnd(const json& end) {
  GameManager& gm = *gm_;
  GameUIManager* ui = gm.uiManager.get();
  if (!ui) return;
  const json& start = match_->events.front();
  // A match recorded without a board has arena -1, which is shown as arena 0.
  int arena = std::max(0, start.value("arena", 0));
  int kills = end.value("kills", 0);
  gm.playerScore = end.value("playerScore", gm.playerScore);
  gm.enemyScore = end.value("enemyScore", gm.enemyScore);
  if (AudioSource* m = SoundBoard::musicAudioSource.get()) m->player().Pause();
  bool won = end.value("winner", "ENEMY") == "PLAYER";
  if (won) {
    SoundBoard::PlaySoundEffect(SoundEffect::BATTLE_WIN);
    ui->ShowStars(end.value("stars", 1));
    ui->ShowWinScreen(end.value("goldBefore", 0), ArenaManager::GetWinBonus(arena), kills);
  } else {
    SoundBoard::PlaySoundEffect(SoundEffect::BATTLE_LOSE);
    ui->ShowLooseScreen(end.value("goldBefore", 0), 0, kills);
  }
  // The popup prices the kills by the arena chosen now; the replay shows the recorded arena's.
  GameObject* popup = (won ? ui->winScreen : ui->looseScreen).get();
  // Must follow the call that shows the popup, as it replaces the text set there. Three kills in
  // arena 2 give 3 * (2 * 5 + 5) = 45.
  if (GameObject* g = popup ? popup->Find("Panel/ExtraReward/FixedGold") : nullptr)
    if (Text* t = g->GetComponent<Text>()) t->setText(std::to_string(kills * (arena * 5 + 5)));
}

void MatchReplay::showControls() {
  GameObject* gui = SceneManager::Find("GUI");
  GameObject* controls = SceneLoader::InstantiatePrefab(CONTROLS_PREFAB, gui);
  if (!controls) {
    Log::Warning(std::string("no ") + CONTROLS_PREFAB + ": the replay shows no controls");
    return;
  }
  // Beneath the popups (settings, result), above the board.
  if (GameObject* win = gui ? gui->Find("WinScreen") : nullptr) controls->SetSiblingIndex(win->siblingIndex());
  // The button's listener keeps a copy of the label function, so it holds a reference that can be
  // tested rather than a bare pointer to the controls.
  Ref<GameObject> self = controls->ref();
  auto label = [self] {
    GameObject* c = self.get();
    GameObject* l = c ? c->Find("Speed/Label") : nullptr;
    if (Text* t = l ? l->GetComponent<Text>() : nullptr) {
      // The label follows the time scale actually in force. The limits lie between the speeds, so
      // a scale of 2 shows "2x" without an exact comparison of floats.
      float f = Time::timeScale();
      t->setText(f >= 3.5f ? "4x" : f >= 1.5f ? "2x" : "1x");
    }
  };
  label();
  if (GameObject* s = controls->Find("Speed"))
    if (Button* b = s->GetComponent<Button>())
      b->onClick.AddListener([label] {
        // Normal, fast, fastest, and round again; only for this replay (nothing is saved).
        float f = Time::timeScale();
        // From a scale of 2 the next level is FASTEST, from 3.5 upwards it is NORMAL, and below
        // 1.5 it is FAST.
        AnimationSpeed::Level next = f >= 3.5f ? AnimationSpeed::Level::NORMAL
                                     : f >= 1.5f ? AnimationSpeed::Level::FASTEST
                                                 : AnimationSpeed::Level::FAST;
        Time::setTimeScale(AnimationSpeed::Factor(next));
        label();
      });
  if (GameObject* l = controls->Find("Leave"))
    if (Button* b = l->GetComponent<Button>())
      b->onClick.AddListener([] { SceneManager::LoadScene("Menu"); });
}

// The listener captures `this`, so it must be removed before the component goes. The match or its
// board may already be gone, and a zero id means setUp added none.
void MatchReplay::OnDestroy() {
  if (GameManager* gm = gmRef_.get(); gm && gm->board && resolvedListener_)
    gm->board->onPlacementResolved.RemoveListener(resolvedListener_);
}
