// The match history screen, opened from the settings: how many matches were won overall, the win
// rate per deck faction and per arena, and the last matches newest first (date, arena, deck
// faction, opponent's stars, result, score, gold and stars won), each with a button that plays it
// back when its record was kept. Its rows are built from small prefabs and follow the language.
#pragma once
#include <string>
#include <vector>

#include "match/MatchHistory.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "shell/LanguageFollower.h"

namespace eng {
class ScrollRect;
}

class HistoryScreen : public LanguageFollower {
 public:
  static constexpr const char* HEADING_PREFAB = "Prefabs/Menu/HistoryHeading";
  static constexpr const char* RATE_PREFAB = "Prefabs/Menu/HistoryRate";
  static constexpr const char* MATCH_PREFAB = "Prefabs/Menu/HistoryMatch";
  // The scene that plays a match back.
  static constexpr const char* REPLAY_SCENE = "GamePlay";

  // Where the rows go (a list's content with a layout group) and the list itself.
  eng::Ref<eng::GameObject> content;
  eng::Ref<eng::ScrollRect> scroll;
  // The deck bonus badges, mixed deck first, then the six factions.
  std::vector<eng::SpriteRef> factionIcons;

  // Reads the history afresh and shows it from the top.
  void Open();
  void Close();
  // Plays back the entry (oldest first, as MatchHistory::Load gives them); false when its record
  // cannot be read (the reason is logged and the button goes).
  bool Replay(size_t entry);

  void Localize() override;
  // The entries on screen, oldest first.
  const std::vector<MatchHistory::Entry>& entries() const { return entries_; }

 private:
  void rebuild();
  void clear();
  eng::GameObject* add(const char* prefab);
  void addHeading(const std::string& text);
  void addRate(const std::string& label, const MatchHistory::Rate& rate);
  void addMatch(size_t index);
  std::vector<MatchHistory::Entry> entries_;
  std::string shownLanguage_;
};
