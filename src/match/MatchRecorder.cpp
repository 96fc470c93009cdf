// The match record's sink: holds the placement in flight until the board says it has resolved,
// spans turn starts, keeps a match end behind what the match is still resolving, and writes each
// finished event as one flushed JSON line.
#include "match/MatchRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "board/BoardManager.h"
#include "board/Tile.h"
#include "board/TileModifier.h"
#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "cards/Deck.h"
#include "match/AIController.h"
#include "match/CardRecord.h"
#include "match/GameManager.h"
#include "profile/PlayerData.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Ref.h"

using namespace eng;
using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

struct Recorder {
  // The --record file; -1 while closed.
  int fd = -1;
  std::string path;
  uint64_t seed = 0;
  bool writeFailed = false;

  // The replay folder and the match now being written there.
  std::string replayFolder;
  int replayKeep = 0;
  long replayMax = MatchRecorder::MAX_REPLAY_BYTES;
  int autoFd = -1;
  std::string autoName;
  long autoBytes = 0;

  bool active() const { return fd >= 0 || !replayFolder.empty(); }

  int matchNumber = 0;
  Ref<GameManager> match;
  // GameOver was reached: nothing more of this match goes into the record.
  bool over = false;
  bool adShown = false;
  // The match end has been taken (written or waiting): a match ends once in the record.
  bool ended = false;

  Ref<BoardManager> board;
  int takenOffListener = 0;
  int resolvedListener = 0;

  // The opponent's choice, waiting for the placement it leads to.
  bool moveNoted = false;
  PlayerIndex moveSide = PlayerIndex::ENEMY;
  json moveHand;
  int moveIndex = -1;

  // The placement in flight: everything up to "before", then what the board reports.
  bool pending = false;
  json placement;
  int pendingTile = -1;
  std::vector<int> destroyed;
  // What to write as the resolved part when the board is gone before it resolved: the state when
  // the match was settled, else the state when the placement started.
  json fallbackAfter, fallbackDeckSizes;
  int fallbackDestroyedCards = 0;


  bool endQueued = false;
  json endLine;
};

Recorder& rec() {
  static Recorder r;
  return r;
}

// The turn start spans are kept in a list beside the recorder so the header stays free of them.
struct Span {
  MatchRecorder::TurnStart* owner;
  int match;
  PlayerIndex side;
  std::vector<int> healed;
};
std::vector<Span>& spans() {
  static std::vector<Span> s;
  return s;
}

// One write call a line on a file opened for appending: nothing waits in a buffer, so a killed
// process leaves every finished line whole, and two runs recording into one file never interleave
// inside a line.
bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

std::string dumpLine(const json& line) { return line.dump(-1, ' ', false, json::error_handler_t::replace) + '\n'; }

fs::path currentReplay() { return fs::path(rec().replayFolder) / MatchRecorder::CURRENT_REPLAY; }

void closeReplay() {
  Recorder& r = rec();
  if (r.autoFd >= 0) ::close(r.autoFd);
  r.autoFd = -1;
}

// The match's own record is given up (too large, or it could not be written).
void dropReplay(const std::string& why) {
  Recorder& r = rec();
  closeReplay();
  std::error_code ec;
  fs::remove(currentReplay(), ec);
  if (!r.autoName.empty()) Log::Warning("this match is not kept for a replay: " + why);
  r.autoName.clear();
}

// The match has ended: its record goes under its own name, and only the newest ones are kept.
void keepReplay() {
  Recorder& r = rec();
  closeReplay();
  if (r.autoName.empty()) return;
  std::error_code ec;
  fs::path folder(r.replayFolder);
  fs::rename(currentReplay(), folder / r.autoName, ec);
  if (ec) {
    Log::Warning("the match record could not be kept for a replay: " + ec.message());
    return;
  }
  std::vector<std::string> kept;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind("match-", 0) == 0 && e.path().extension() == ".jsonl") kept.push_back(name);
  }
  // Names carry the date and time: the oldest sort first.
  std::sort(kept.begin(), kept.end());
  for (size_t i = 0; i + static_cast<size_t>(r.replayKeep) < kept.size(); ++i) fs::remove(folder / kept[i], ec);
}

// A new match begins its own record in the replay folder, named by the date and time it began.
void openReplay() {
  Recorder& r = rec();
  closeReplay();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::error_code ec;
  // A counter for matches begun in the same second; the names sort in the order the matches began.
  std::string name;
  for (int n = 1; n < 100; ++n) {
    char counter[8];
    std::snprintf(counter, sizeof counter, "-%02d", n);
    name = std::string("match-") + stamp + counter + ".jsonl";
    if (!fs::exists(fs::path(r.replayFolder) / name, ec)) break;
  }
  r.autoFd = ::open(currentReplay().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  r.autoName = r.autoFd >= 0 ? name : std::string();
  r.autoBytes = 0;
  if (r.autoFd < 0) Log::Warning("this match is not kept for a replay: " + currentReplay().string() + " cannot be written");
}

void write(const json& line) {
  Recorder& r = rec();
  if (r.fd >= 0 && !writeAll(r.fd, dumpLine(line)) && !r.writeFailed) {
    r.writeFailed = true;
    Log::Warning("the match record could not be written to " + r.path);
  }
  if (r.autoFd < 0) return;
  // A replay file holds one match: it is match 1 there, whatever the run counted.
  json own = line;
  if (own.contains("match")) own["match"] = 1;
  std::string text = dumpLine(own);
  if (r.autoBytes + static_cast<long>(text.size()) > r.replayMax) {
    dropReplay("its record outgrew " + std::to_string(r.replayMax / 1024) + " KB");
    return;
  }
  if (!writeAll(r.autoFd, text)) {
    dropReplay("its record could not be written");
    return;
  }
  r.autoBytes += static_cast<long>(text.size());
  if (own.value("event", "") == "match_end") keepReplay();
}

const char* sideName(PlayerIndex side) { return side == PlayerIndex::ENEMY ? "ENEMY" : "PLAYER"; }

json cardJson(const Card* c) { return CardRecord::FromCard(c); }
json boardJson(const BoardManager* b) { return CardRecord::Board(b); }
json layoutJson(const BoardManager* b) { return CardRecord::Layout(b); }

json handJson(const MatchRecorder::Hand& hand) {
  json j = json::array();
  for (Card* c : hand) j.push_back(cardJson(c));
  return j;
}

json deckSizesJson(GameManager* gm) {
  json j;
  Deck* p = gm ? gm->playerDeck.get() : nullptr;
  Deck* e = gm ? gm->enemyDeck.get() : nullptr;
  j["PLAYER"] = p ? p->availableCards() : 0;
  j["ENEMY"] = e ? e->availableCards() : 0;
  return j;
}

int indexOf(const BoardManager* b, const Tile* t) {
  if (!b || !t) return -1;
  for (size_t i = 0; i < b->tiles.size(); ++i)
    if (b->tiles[i].get() == t) return static_cast<int>(i);
  return -1;
}

bool isCurrent(const GameManager& gm) { return rec().active() && rec().match.get() == &gm; }

void writeQueuedEnd() {
  Recorder& r = rec();
  if (!r.endQueued || r.pending || !spans().empty()) return;
  write(r.endLine);
  r.endQueued = false;
}

// Writes the placement in flight. With `resolved` the board has just said it is done; otherwise
// it never will (its landing was cut short, or the match went away first) and the board is written
// as it is now, or as it was last seen.
void finishPlacement(bool resolved) {
  Recorder& r = rec();
  if (!r.pending) return;
  BoardManager* b = r.board.get();
  GameManager* gm = r.match.get();
  json& line = r.placement;
  if (b && (resolved || !r.endQueued)) {
    line["after"] = boardJson(b);
    line["destroyed"] = r.destroyed;
    line["destroyedCards"] = b->destroyedCards;
    line["deckSizes"] = deckSizesJson(gm);
  } else {
    line["after"] = r.fallbackAfter;
    line["destroyed"] = r.destroyed;
    line["destroyedCards"] = r.fallbackDestroyedCards;
    line["deckSizes"] = r.fallbackDeckSizes;
  }
  r.pending = false;
  write(line);
  r.placement = json();
  writeQueuedEnd();
}

void detachBoard() {
  Recorder& r = rec();
  if (BoardManager* b = r.board.get()) {
    b->onCardTakenOff.RemoveListener(r.takenOffListener);
    b->onPlacementResolved.RemoveListener(r.resolvedListener);
  }
  r.board.reset();
  r.takenOffListener = r.resolvedListener = 0;
}

void attachBoard(BoardManager* b) {
  Recorder& r = rec();
  detachBoard();
  if (!b) return;
  r.board = b->ref<BoardManager>();
  r.takenOffListener = b->onCardTakenOff.AddListener([](Tile* tile) {
    Recorder& rr = rec();
    if (rr.pending) rr.destroyed.push_back(indexOf(rr.board.get(), tile));
  });
  r.resolvedListener = b->onPlacementResolved.AddListener([](Tile* tile) {
    Recorder& rr = rec();
    if (rr.pending && indexOf(rr.board.get(), tile) == rr.pendingTile) finishPlacement(true);
  });
}

// The record follows `gm` from now on, as the run's next match.
void beginMatch(GameManager& gm) {
  Recorder& r = rec();
  r.matchNumber += 1;
  r.match = gm.ref<GameManager>();
  r.over = false;
  r.adShown = false;
  r.ended = false;
  r.moveNoted = false;
  attachBoard(gm.board.get());
}

// Everything still held back goes out: a new match begins or the record closes.
void finishMatch() {
  finishPlacement(false);
  Recorder& r = rec();
  if (r.endQueued) {
    write(r.endLine);
    r.endQueued = false;
  }
}

}  // namespace

bool MatchRecorder::Open(const std::string& path, uint64_t seed) {
  Recorder& r = rec();
  if (r.fd >= 0) {
    spans().clear();
    finishMatch();
    detachBoard();
    ::close(r.fd);
    r.fd = -1;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::string folder = r.replayFolder;
  int keep = r.replayKeep;
  long max = r.replayMax;
  r = Recorder();
  r.replayFolder = folder;
  r.replayKeep = keep;
  r.replayMax = max;
  r.fd = fd;
  r.path = path;
  r.seed = seed;
  return true;
}

void MatchRecorder::Close() {
  Recorder& r = rec();
  if (!r.active()) return;
  spans().clear();
  finishMatch();
  detachBoard();
  if (r.fd >= 0) ::close(r.fd);
  // A match cut short stays as the replay folder's current record (a resumed match goes on in it).
  closeReplay();
  r = Recorder();
}

bool MatchRecorder::IsOpen() { return rec().fd >= 0; }

void MatchRecorder::SetReplayFolder(const std::string& folder, int keep, long maxBytes) {
  Recorder& r = rec();
  closeReplay();
  r.replayFolder = folder;
  r.replayKeep = std::max(0, keep);
  r.replayMax = maxBytes;
  r.autoName.clear();
  if (folder.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    Log::Warning("no replays: the folder " + folder + " could not be made (" + ec.message() + ")");
    r.replayFolder.clear();
  }
}

std::string MatchRecorder::CurrentReplayName() { return rec().autoFd >= 0 ? rec().autoName : std::string(); }

const std::string& MatchRecorder::path() { return rec().path; }

void MatchRecorder::MatchStarted(GameManager& gm, PlayerIndex first) {
  Recorder& r = rec();
  if (!r.active()) return;
  finishMatch();
  spans().clear();
  if (!r.replayFolder.empty()) openReplay();
  beginMatch(gm);
  BoardManager* b = gm.board.get();

  json j;
  j["event"] = "match_start";
  j["match"] = r.matchNumber;
  j["seed"] = r.seed;
  j["arena"] = b ? b->arena : -1;
  j["layout"] = layoutJson(b);
  Deck* pd = gm.playerDeck.get();
  Deck* ed = gm.enemyDeck.get();
  j["playerBonus"] = ToString(pd ? pd->activeBonus : Deck::BonusName::NONE);
  j["enemyBonus"] = ToString(ed ? ed->activeBonus : Deck::BonusName::NONE);
  j["enemyStars"] = gm.enemyStars();
  j["first"] = sideName(first);
  j["tutorial"] = gm.tutorialActive;
  write(j);
}

void MatchRecorder::MoveChosen(PlayerIndex side, const Hand& hand, int handIndex) {
  Recorder& r = rec();
  if (!r.active() || r.over) return;
  r.moveNoted = true;
  r.moveSide = side;
  r.moveHand = handJson(hand);
  r.moveIndex = handIndex;
}

void MatchRecorder::PlacementStarted(GameManager& gm, Tile* tile, Card* card, PlayerIndex side) {
  Recorder& r = rec();
  if (!isCurrent(gm) || r.over) return;
  // One still in flight never resolved (its landing was stopped): it ends here, as the board is.
  finishPlacement(false);
  BoardManager* b = gm.board.get();

  json hand;
  int handIndex = -1;
  if (side == PlayerIndex::PLAYER) {
    Hand cards{};
    for (int i = 0; i < HAND_SIZE && i < static_cast<int>(gm.handSlots.size()); ++i) {
      CardSlot* slot = gm.handSlots[i].get();
      cards[i] = slot ? slot->heldCard() : nullptr;
      if (slot && slot == gm.selectedSlot.get()) handIndex = i;
    }
    hand = handJson(cards);
  } else if (r.moveNoted && r.moveSide == side) {
    hand = r.moveHand;
    handIndex = r.moveIndex;
  } else {
    Hand cards{};
    if (AIController* ai = gm.enemy.get())
      for (int i = 0; i < HAND_SIZE; ++i) {
        cards[i] = ai->handCards[i].get();
        if (cards[i] && cards[i] == card) handIndex = i;
      }
    hand = handJson(cards);
  }
  r.moveNoted = false;

  json j;
  j["event"] = "placement";
  j["match"] = r.matchNumber;
  j["turn"] = gm.turn;
  j["side"] = sideName(side);
  j["tile"] = indexOf(b, tile);
  j["card"] = cardJson(card);
  j["hand"] = hand;
  j["handIndex"] = handIndex;
  j["before"] = boardJson(b);
  r.placement = std::move(j);
  r.pendingTile = indexOf(b, tile);
  r.destroyed.clear();
  r.fallbackAfter = r.placement["before"];
  r.fallbackDestroyedCards = b ? b->destroyedCards : 0;
  r.fallbackDeckSizes = deckSizesJson(&gm);
  r.pending = true;
}

void MatchRecorder::PlagueHealed(GameManager& gm, const Tile* tile, int damageBefore) {
  if (!isCurrent(gm) || spans().empty() || !tile) return;
  const Card* c = tile->card.get();
  if (!c || c->damageTaken >= damageBefore) return;
  Span& s = spans().back();
  if (s.match == rec().matchNumber) s.healed.push_back(indexOf(gm.board.get(), tile));
}

void MatchRecorder::MatchOver(GameManager& gm, bool adShown) {
  Recorder& r = rec();
  if (!isCurrent(gm)) return;
  r.over = true;
  r.adShown = adShown;
  r.moveNoted = false;
}

MatchRecorder::Settlement MatchRecorder::BeforeSettling(const GameManager& gm) {
  Settlement s;
  if (!rec().active() || !gm.playerData) return s;
  s.goldBefore = gm.playerData->gold;
  s.starsBefore = gm.playerData->stars;
  s.skillDiffBefore = gm.playerData->skillDifference;
  return s;
}

void MatchRecorder::MatchSettled(GameManager& gm, const Settlement& before, bool playerWon, bool leftMatch, int stars,
                                 int kills) {
  Recorder& r = rec();
  if (!isCurrent(gm) || r.ended) return;
  r.over = true;
  r.ended = true;
  const PlayerData* profile = gm.playerData.get();
  json j;
  j["event"] = "match_end";
  j["match"] = r.matchNumber;
  j["winner"] = playerWon ? "PLAYER" : "ENEMY";
  j["leftMatch"] = leftMatch;
  j["playerScore"] = gm.playerScore;
  j["enemyScore"] = gm.enemyScore;
  j["stars"] = stars;
  j["kills"] = kills;
  j["goldBefore"] = before.goldBefore;
  // The settlement writes the new gold to the store only; the profile object keeps the old sum.
  j["goldAfter"] = PrefsStore::GetInt("gold", before.goldBefore);
  j["starsBefore"] = before.starsBefore;
  j["starsAfter"] = profile ? profile->stars : before.starsBefore;
  j["skillDiffBefore"] = before.skillDiffBefore;
  j["skillDiffAfter"] = profile ? profile->skillDifference : before.skillDiffBefore;
  j["adShown"] = r.adShown;
  r.endLine = std::move(j);
  r.endQueued = true;
  // A placement still landing is written first, once it resolves; should the board go before
  // that, it is written as the board stood at the settlement.
  if (r.pending) {
    BoardManager* b = gm.board.get();
    r.fallbackAfter = boardJson(b);
    r.fallbackDestroyedCards = b ? b->destroyedCards : 0;
    r.fallbackDeckSizes = deckSizesJson(&gm);
  }
  writeQueuedEnd();
}

MatchRecorder::TurnStart::TurnStart(GameManager& gm, PlayerIndex side) {
  Recorder& r = rec();
  if (!isCurrent(gm) || r.over) return;
  finishPlacement(false);
  r.moveNoted = false;
  spans().push_back(Span{this, r.matchNumber, side, {}});
  open_ = true;
}

MatchRecorder::TurnStart::~TurnStart() {
  if (!open_) return;
  auto& list = spans();
  // Close() may have dropped the span already.
  auto it = std::find_if(list.begin(), list.end(), [this](const Span& s) { return s.owner == this; });
  if (it == list.end()) return;
  Span s = std::move(*it);
  list.erase(it);
  Recorder& r = rec();
  if (r.active() && s.match == r.matchNumber) {
    json j;
    j["event"] = "turn_start";
    j["match"] = s.match;
    j["side"] = sideName(s.side);
    j["plagueHealed"] = s.healed;
    write(j);
  }
  writeQueuedEnd();
}

json MatchRecorder::Snapshot(const GameManager& gm) {
  Recorder& r = rec();
  json j = json::object();
  if (!isCurrent(gm)) return j;
  if (r.autoFd >= 0) j["replay"] = {{"name", r.autoName}, {"bytes", r.autoBytes}};
  if (r.pending) {
    j["placement"] = r.placement;
    j["pendingTile"] = r.pendingTile;
    j["destroyed"] = r.destroyed;
    j["fallbackAfter"] = r.fallbackAfter;
    j["fallbackDestroyedCards"] = r.fallbackDestroyedCards;
    j["fallbackDeckSizes"] = r.fallbackDeckSizes;
  }
  return j;
}

void MatchRecorder::MatchResumed(GameManager& gm, const json& saved) {
  Recorder& r = rec();
  if (!r.active()) return;
  finishMatch();
  spans().clear();
  beginMatch(gm);
  if (saved.contains("placement") && saved["placement"].is_object()) {
    r.placement = saved["placement"];
    r.placement["match"] = r.matchNumber;
    r.pendingTile = saved.value("pendingTile", -1);
    r.destroyed = saved.value("destroyed", std::vector<int>{});
    r.fallbackAfter = saved.value("fallbackAfter", json::array());
    r.fallbackDestroyedCards = saved.value("fallbackDestroyedCards", 0);
    r.fallbackDeckSizes = saved.value("fallbackDeckSizes", json::object());
    r.pending = true;
  }
  if (r.fd >= 0) {
    json j;
    j["event"] = "match_resume";
    j["match"] = r.matchNumber;
    j["seed"] = r.seed;
    j["turn"] = gm.turn;
    if (!writeAll(r.fd, dumpLine(j)) && !r.writeFailed) {
      r.writeFailed = true;
      Log::Warning("the match record could not be written to " + r.path);
    }
  }
  // The match's own record goes on from where the saved match stood: what was written after that
  // is written again as the match plays on.
  closeReplay();
  r.autoName.clear();
  if (r.replayFolder.empty() || !saved.contains("replay")) return;
  std::string name = saved["replay"].value("name", "");
  long bytes = saved["replay"].value("bytes", 0L);
  std::error_code ec;
  auto size = fs::file_size(currentReplay(), ec);
  if (ec || name.empty() || static_cast<long>(size) < bytes) return;
  fs::resize_file(currentReplay(), static_cast<uintmax_t>(bytes), ec);
  if (ec) return;
  r.autoFd = ::open(currentReplay().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (r.autoFd < 0) return;
  r.autoName = name;
  r.autoBytes = bytes;
}
