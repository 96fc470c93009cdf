// Building the match history screen and starting a replay from it.
#include "menu/HistoryScreen.h"

#include <cmath>

#include "cards/CardEnums.h"
#include "match/MatchReplay.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"

using eng::GameObject;
using eng::Log;

namespace {

// Palette names of the three results.
constexpr const char* WON_COLOR = "green";
constexpr const char* LOST_COLOR = "red";
constexpr const char* LEFT_COLOR = "orange";

// A deck's name: its faction's, or the mixed deck's (0).
const char* deckKey(int faction) {
  // A faction for which NameKey gives null also gets the mixed deck's name, so the returned key is
  // never null.
  const char* key = faction > 0 ? NameKey(static_cast<Factions>(faction)) : nullptr;
  return key ? key : "history_mixed_deck";
}

std::string say(const std::string& key, const std::vector<std::string>& args = {}) {
  return LocalizationManager::Say(key, args);
}

std::string percent(double share) {
  // The share is rounded to the nearest whole number: 2 wins of 3 are 66.67 and show as 67.
  return say("ui_percent", {std::to_string(static_cast<int>(std::lround(share * 100)))});
}

// Arenas are counted from 0 in the data and from 1 on screen.
std::string arenaName(int arena) { return say("arena") + " " + std::to_string(arena + 1); }

// "dd.MM.yyyy HH:mm:ss" without its seconds.
std::string shortDate(const std::string& date) { return date.size() == 19 ? date.substr(0, 16) : date; }

// Finds the child at path and sets its text in the current language's font. A missing row, child
// or Text is passed over, so a caller may hand in the result of add unchecked.
void setText(GameObject* row, const char* path, const std::string& value) {
  GameObject* o = row ? row->Find(path) : nullptr;
  eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
  if (!t) return;
  const std::string& font = LocalizationManager::CurrentFont();
  if (!font.empty()) t->setFont(font);
  t->setText(value);
}

}  // namespace

// The scroll position is set last, when the new rows exist; 1 is the top of the list.
void HistoryScreen::Open() {
  gameObject()->SetActive(true);
  rebuild();
  if (eng::ScrollRect* s = scroll.get()) s->setVerticalNormalizedPosition(1);
}

void HistoryScreen::Close() {
  clear();
  gameObject()->SetActive(false);
}

// Rebuilds the rows when the language differs from the one that rebuild last noted. A closed
// screen is left alone, as Open rebuilds it anyway.
void HistoryScreen::Localize() {
  // The first start after Open finds the rows already in this language.
  if (gameObject()->activeInHierarchy() && LocalizationManager::Language() != shownLanguage_) rebuild();
}

void HistoryScreen::clear() {
  GameObject* list = content.get();
  if (!list) return;
  // The loop counts down because DestroyImmediate removes the child at once, which would shift the
  // indices still to come.
  for (int i = list->childCount() - 1; i >= 0; --i) GameObject::DestroyImmediate(list->child(i));
}

// Returns null, after logging it, when the prefab cannot be created; the row builders cope with
// that.
GameObject* HistoryScreen::add(const char* prefab) {
  GameObject* row = eng::SceneLoader::InstantiatePrefab(prefab, content.get());
  if (!row) Log::Warning(std::string("HistoryScreen: no ") + prefab);
  return row;
}

void HistoryScreen::addHeading(const std::string& text) { setText(add(HEADING_PREFAB), "Text", text); }

void HistoryScreen::addRate(const std::string& label, const MatchHistory::Rate& rate) {
  GameObject* row = add(RATE_PREFAB);
  if (!row) return;
  setText(row, "Label", label);
  setText(row, "Value", std::to_string(rate.won) + "/" + std::to_string(rate.played) + "  " + percent(rate.rate()));
  if (GameObject* fill = row->Find("Bar/Fill")) {
    eng::Transform& t = fill->transform();
    // The fill is sized by its anchors: 3 wins of 4 put the right anchor at 0.75 of the bar's
    // width, and the zeroed size and position leave no offset from the anchors.
    t.anchorMin = {0, 0};
    t.anchorMax = {static_cast<float>(rate.rate()), 1};
    t.sizeDelta = {0, 0};
    t.anchoredPosition = {0, 0};
    fill->SetActive(rate.won > 0);
  }
}

// The index points into entries_, and the replay button keeps it. That holds because rebuild
// replaces the rows and the entries together.
void HistoryScreen::addMatch(size_t index) {
  const MatchHistory::Entry& e = entries_[index];
  GameObject* row = add(MATCH_PREFAB);
  if (!row) return;
  // A faction outside 0 to FACTIONS is shown as the mixed deck, which keeps both the icon index
  // and the deck name valid.
  const int faction = e.faction >= 0 && e.faction <= MatchHistory::FACTIONS ? e.faction : 0;
  if (GameObject* icon = row->Find("Icon"))
    if (eng::Image* image = icon->GetComponent<eng::Image>(); image && faction < static_cast<int>(factionIcons.size()))
      image->setSprite(factionIcons[faction]);
  // A result that is neither WON nor LEFT counts as lost, here and in the colour below.
  const char* key = e.result == MatchHistory::Result::WON    ? "history_won"
                    : e.result == MatchHistory::Result::LEFT ? "history_left"
                                                             : "history_lost";
  const char* colour = e.result == MatchHistory::Result::WON    ? WON_COLOR
                       : e.result == MatchHistory::Result::LEFT ? LEFT_COLOR
                                                                : LOST_COLOR;
  setText(row, "Result",
          "<color=" + std::string(colour) + ">" + say(key) + "</color>  " + std::to_string(e.playerScore) + " : " +
              std::to_string(e.enemyScore));
  setText(row, "Deck", arenaName(e.arena) + "  -  " + say(deckKey(faction)));
  setText(row, "Opponent", say("history_opponent", {std::to_string(e.opponentStars)}));
  setText(row, "Date", shortDate(e.date));
  std::string won = "+" + std::to_string(e.gold) + " <sprite=1>";
  if (e.stars > 0) won += "   +" + std::to_string(e.stars) + " <sprite=0>";
  setText(row, "Won", won);

  GameObject* replay = row->Find("Replay");
  if (!replay) return;
  const bool kept = !MatchHistory::ReplayPath(e).empty();
  replay->SetActive(kept);
  setText(replay, "Label", say("history_replay"));
  if (eng::Button* b = kept ? replay->GetComponent<eng::Button>() : nullptr) {
    eng::Ref<HistoryScreen> self = ref<HistoryScreen>();
    eng::Ref<GameObject> button = replay->ref();
    // The listener holds references and not pointers, since the screen or the row may be gone by
    // the time it runs.
    b->onClick.AddListener([self, button, index] {
      HistoryScreen* s = self.get();
      if (s && !s->Replay(index))
        if (GameObject* o = button.get()) o->SetActive(false);
    });
  }
}

// Throws the old rows away and builds the whole list from a fresh load: the overall line, the
// rates by deck and by arena, then the matches. Indices into the earlier entries_ are no longer
// valid afterwards.
void HistoryScreen::rebuild() {
  clear();
  shownLanguage_ = LocalizationManager::Language();
  entries_ = MatchHistory::Load();
  int won = 0;
  for (const auto& e : entries_) won += e.won() ? 1 : 0;
  // Leaving early also keeps the overall share below from dividing by zero.
  if (entries_.empty()) {
    addHeading(say("history_empty"));
    return;
  }
  addHeading(say("history_overall", {std::to_string(won), std::to_string(entries_.size()),
                                     percent(static_cast<double>(won) / static_cast<double>(entries_.size()))}));
  addHeading(say("history_by_deck"));
  const auto byFaction = MatchHistory::ByFaction(entries_);
  // Starting at 1 puts the mixed deck, index 0, after the factions. Decks and arenas without a
  // played match get no row.
  for (size_t f = 1; f < byFaction.size(); ++f)
    if (byFaction[f].played > 0) addRate(say(deckKey(f)), byFaction[f]);
  if (byFaction[0].played > 0) addRate(say(deckKey(0)), byFaction[0]);
  addHeading(say("history_by_arena"));
  const auto byArena = MatchHistory::ByArena(entries_);
  for (size_t a = 0; a < byArena.size(); ++a)
    if (byArena[a].played > 0) addRate(arenaName(static_cast<int>(a)), byArena[a]);
  addHeading(say("history_last"));
  // The test comes before the decrement: with 3 entries the body sees 2, 1 and 0, and the unsigned
  // index needs no negative value to stop.
  for (size_t i = entries_.size(); i-- > 0;) addMatch(i);
}

bool HistoryScreen::Replay(size_t entry) {
  if (entry >= entries_.size()) return false;
  const std::string path = MatchHistory::ReplayPath(entries_[entry]);
  std::string error;
  // An empty path skips the read, so error stays empty and the warning below gives its own reason.
  std::shared_ptr<MatchReplay::Match> match = path.empty() ? nullptr : MatchReplay::Read(path, 0, error);
  if (!match) {
    Log::Warning("HistoryScreen: the recorded match could not be played back: " +
                 (path.empty() ? std::string("its file is gone") : error));
    return false;
  }
  Log::Info("replaying " + path);
  // The match is handed over before the scene that plays it is loaded.
  MatchReplay::Request(match);
  eng::SceneManager::LoadScene(REPLAY_SCENE);
  return true;
}

namespace {
const bool registered = [] {
  using H = HistoryScreen;
  eng::ComponentType<H>("HistoryScreen")
      .field("content", &H::content)
      .field("scroll", &H::scroll)
      .field("factionIcons", &H::factionIcons)
      .method("Open", &H::Open)
      .method("Close", &H::Close);
  return true;
}();
}  // namespace
