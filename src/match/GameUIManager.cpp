// The match screen's presentation: banners, timer, scores, bonuses, emotes, popups and the way
// back to the menu.
#include "match/GameUIManager.h"

#include <sstream>

#include "audio/SoundBoard.h"
#include "board/ArenaManager.h"
#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "match/GameManager.h"
#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Renderer.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Tweener.h"
#include "platform/Utf8.h"
#include "shell/LoadingText.h"
#include "shell/LocalizationManager.h"
#include "shell/LocalizedText.h"

using namespace eng;

namespace {
// The banner's whole run is 0.5 + 1.0 + 0.5 = 2 seconds.
constexpr float BANNER_IN = 0.5f, BANNER_HOLD = 1.0f, BANNER_OUT = 0.5f;
// The hold is counted from the start of the fade-in, not from its end; see
// ActivateOponnentTurnText.
constexpr float NOTICE_FADE = 0.5f, NOTICE_HOLD = 1.0f;
constexpr float BUBBLE_SMALL = 0.2f, BUBBLE_TIME = 0.5f;
constexpr float EMOTE_IN = 1.0f, EMOTE_HOLD = 0.5f, EMOTE_OUT = 1.0f;
constexpr float PANEL_IN = 1.0f, PULSE_SCALE = 1.2f, PULSE_TIME = 1.0f, COUNT_TIME = 0.8f;

// Falls back to the key itself, so the caller has something to show when a translation can't be
// had.
std::string localize(const std::string& key) {
  try {
    return LocalizationManager::Localize(key);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return key;
  }
}

// Takes the Text on the object itself first and looks among its children only when there is none.
// A null object or one without a text is passed over, which lets callers hand in the result of
// Find or child unchecked.
void setText(GameObject* o, const std::string& text) {
  if (!o) return;
  Text* t = o->GetComponent<Text>();
  if (!t) t = o->GetComponentInChildren<Text>(true);
  if (t) t->setText(text);
}

// The index is the numeric value of Deck::BonusName, so the order of the words must follow that
// enum. A value outside 1..6 gives an empty word instead of reading past the table.
const char* factionWord(int bonus) {
  static const char* words[] = {"", "Folk", "Goblin", "Hunter", "Wizard", "Undead", "Knight"};
  return bonus >= 1 && bonus <= 6 ? words[bonus] : "";
}
}  // namespace

// One bad line costs only itself: it is logged with its number and the rest of the names are kept.
// `source` is used only in that message. The result may be empty, so callers must check before
// picking from it.
std::vector<std::string> GameUIManager::OpponentNames(const std::string& text, const std::string& source) {
  std::vector<std::string> names;
  std::istringstream in(text);
  std::string line;
  // The count goes up for blank and refused lines too, so the number in a warning is the line's
  // real place in the text.
  for (int number = 1; std::getline(in, line); ++number) {
    // getline cuts at the line feed only. With CRLF endings the carriage return would stay on: a
    // blank line would no longer be empty and a good name would end in a control character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // The first reason that applies wins. Validity is asked first, so characters are only counted
    // in text that is known to be UTF-8.
    const char* why = !Utf8::IsValid(line)                         ? "is not UTF-8"
                      : Utf8::HasControl(line)                     ? "holds control characters"
                      : Utf8::Length(line) > MAX_NAME_CHARACTERS ? "is too long"
                                                                   : nullptr;
    if (why) {
      Log::Warning("opponent name on line " + std::to_string(number) + " of " + source + " " + why + "; left out");
      continue;
    }
    names.push_back(line);
  }
  return names;
}

// Meant to run once per screen: each call adds its listeners again, so a second one would play
// every button click twice.
void GameUIManager::Init(GameManager* gm) {
  gameManager = gm;
  // Needs gameManager, which is why it comes after the assignment above.
  UpdateDeckNum();
  // The counters follow the board as it changes: a card taken off or a landing resolved shows at
  // once, not only at the next turn.
  if (gm && gm->board) {
    // The board's events hold a Ref and not `this`, so an event raised after this component is
    // gone does nothing.
    Ref<GameUIManager> self = ref<GameUIManager>();
    auto refresh = [self](Tile*) {
      if (GameUIManager* ui = self.get()) ui->UpdateDeckNum();
    };
    gm->board->onCardTakenOff.AddListener(refresh);
    gm->board->onPlacementResolved.AddListener(refresh);
  }
  if (Text* t = turnText.get()) turnTextRect = t->gameObject()->ref();
  // Two full turns a second, anticlockwise sense negated by the sign; 9999 loops of one second
  // last about 2 hours 46 minutes.
  if (Image* c = clock.get())
    Tweener::Rotate(c->gameObject(), {0, 0, -720}, 1, RotateMode::FastBeyond360).SetLoops(9999, LoopType::Restart);
  // When the text can't be loaded or no line of it passes, the label keeps the name it already
  // has.
  if (Text* n = playerNameText.get()) {
    std::vector<std::string> names;
    if (auto text = Resources::LoadText(textFile)) names = OpponentNames(*text, textFile);
    if (!names.empty()) n->setText(names[Random::Range(0, static_cast<int>(names.size()))]);
  }
  // Drawn once here and then kept: a muted opponent stays silent in playEnemyEmote for the idle
  // emotes, the answers and the reactions to cards alike.
  enemyMuted = Random::Range(0, 100) < MUTED_CHANCE_PERCENT;
  for (auto& b : buttonsWithSound)
    if (Button* button = b.get()) button->onClick.AddListener([] { SoundBoard::PlaySoundEffect(SoundEffect::UI_CLICK); });
  // showBubble grows a bubble from whatever scale it has, so both must start at zero or the first
  // emote would not pop up from nothing.
  for (Ref<GameObject>* bubble : {&floatingEmotePlayer, &floatingEmoteEnemy})
    if (GameObject* o = bubble->get()) o->transform().localScale = {0, 0, 1};
  // The victory's rays grow from nothing to past the screen's edges as the popup opens: made ahead
  // while the match is played, their raster stands in for the sizes on the way.
  if (GameObject* ws = winShine.get())
    if (Image* rays = ws->GetComponent<Image>(); rays && Renderer::current()) rays->warmAhead(*Renderer::current());
  // A give-up button the match has switched off (the first match) says why under it.
  if (Button* giveUp = btn_giveUp.get(); giveUp && !giveUp->IsInteractable())
    if (GameObject* panel = giveUp->gameObject()->parent())
      if (GameObject* hint = panel->Find("Hint"))
        if (auto* label = hint->GetComponent<LocalizedText>()) {
          label->LocalizationKey = GIVE_UP_LOCKED_KEY;
          label->Localize();
        }
}

// Besides the two labels this writes playerScore and enemyScore of the match, which scoreOf and
// the game-over screen read. A board change that doesn't lead here leaves those scores stale.
// Index 0 is the player's side, index 1 the opponent's.
void GameUIManager::UpdateDeckNum() {
  if (!gameManager || !gameManager->board) return;
  auto scores = gameManager->board->WeightedScores();
  gameManager->playerScore = scores[0];
  gameManager->enemyScore = scores[1];
  if (Text* t = playerDeckNumber.get()) t->setText(std::to_string(scores[0]));
  if (Text* t = enemyDeckNumber.get()) t->setText(std::to_string(scores[1]));
}

void GameUIManager::ShowTurnText(PlayerIndex playerOnTurn) {
  Text* t = turnText.get();
  if (!t) return;
  GameObject* banner = t->gameObject();
  // A banner still under way from the turn before would otherwise go on moving the same object
  // against the new tweens.
  Tweener::Kill(banner);
  std::string text = playerOnTurn == PlayerIndex::ENEMY ? "<color=red> " + localize("opponent_turn_txt")
                                                        : "<color=blue> " + localize("player_turn_txt");
  // The banner comes in from just beyond the right edge, rests centred on the screen for its hold
  // and leaves until it is just beyond the left edge. Its centre is what moves: changing the pivot
  // would leave the rectangle where it is here and park the banner half off the screen.
  float W = Engine::Get().screenSize().x;
  Transform& tr = banner->transform();
  // With the pivot in the middle, the position set below is the banner's centre, which the
  // half-width sums rely on.
  tr.pivot = {0.5f, 0.5f};
  float y = tr.position().y;
  // Example: on a screen 1080 wide with a banner 600 wide, half is 300. The centre starts at 1380,
  // rests at 540 and leaves to -300, so the banner is just out of sight at both ends.
  float half = tr.worldRect().w / 2;
  tr.setPosition({W + half, y, 0});
  // The countdown flag goes up as the banner starts to move in, not after it has left.
  if (gameManager) gameManager->timeIsRunnig = true;
  Ref<GameObject> ref = banner->ref();
  Tweener::Move(banner, {W / 2, y, 0}, BANNER_IN).SetEase(Ease::OutBounce).OnComplete([ref, y, half] {
    if (GameObject* b = ref.get())
      Tweener::Move(b, {-half, y, 0}, BANNER_OUT).SetEase(Ease::InBack).SetDelay(BANNER_HOLD);
  });
  // The banner is written here rather than by a localized label, so it takes the language's face
  // itself (the cartoon face has no Cyrillic letters).
  t->setFont(LocalizationManager::CurrentFont());
  t->setText(text);
}

// Calls during a running notice are ignored. The check works because both fades below are tied to
// the text's own object.
void GameUIManager::ActivateOponnentTurnText() {
  Text* t = oponentsTurnText.get();
  if (!t || Tweener::IsTweening(t->gameObject())) return;
  Ref<Text> ref = t->ref<Text>();
  auto setAlpha = [ref](float a) {
    if (Text* x = ref.get()) x->color.a = a;
  };
  Tweener::Value(0, 1, NOTICE_FADE, setAlpha, t->gameObject());
  // Both tweens are started now, so the delay of 1.0 includes the fade-in of 0.5: the notice is
  // fully visible for 0.5 seconds and gone after 1.5.
  Tweener::Value(1, 0, NOTICE_FADE, setAlpha, t->gameObject()).SetDelay(NOTICE_HOLD);
}

// Both values must be in the same unit, as only their ratio sizes the bar: 725 left of 1450 gives
// a scale of 0.5. The cast avoids an integer division, which would show an empty bar for anything
// short of full time; a round time of zero gives an empty bar too.
void GameUIManager::setTimer(int roundTime, int remainingTime) {
  if (GameObject* bar = timeBar.get())
    bar->transform().localScale = {roundTime > 0 ? static_cast<float>(remainingTime) / roundTime : 0, 1, 1};
  // The round time arrives in fixed steps, 50 to the second: 49,999,950 steps divide back to
  // 999999, the tutorial's round time. Nothing here switches the hidden parts on again.
  if (roundTime / 50 == GameManager::TUTORIAL_ROUND_TIME) {
    if (Image* fill = timerFill.get()) fill->gameObject()->SetActive(false);
    // A match without a time limit shows no empty bar and no spinning clock either.
    if (GameObject* bar = timeBar.get())
      if (GameObject* frame = bar->parent(); frame && frame->parent()) frame->SetActive(false);
  }
}

void GameUIManager::setTimerColor(Color c) {
  if (Image* fill = timerFill.get()) fill->color = c;
}

void GameUIManager::SetEnemyStarsText(int s) {
  if (Text* t = playersStarsText.get()) t->setText(std::to_string(s));
}

namespace {
// The icon list has no entry for NONE, so the bonus with value 3 uses icons[2]. NONE, or a bonus
// the list is too short for, hides the icon; the next valid bonus shows it again.
void showBonus(Image* icon, const std::vector<SpriteRef>& icons, Deck::BonusName bonus) {
  if (!icon) return;
  int b = static_cast<int>(bonus);
  if (bonus == Deck::BonusName::NONE || b - 1 >= static_cast<int>(icons.size())) {
    icon->gameObject()->SetActive(false);
    return;
  }
  icon->gameObject()->SetActive(true);
  icon->sprite = icons[b - 1];
}
}  // namespace

void GameUIManager::SetPlayerBonus(Deck::BonusName bonus) { showBonus(playerBonus.get(), bonusIcons, bonus); }
void GameUIManager::SetEnemyBonus(Deck::BonusName bonus) { showBonus(enemyBonus.get(), bonusIcons, bonus); }

// Changes the picture only, not the sound: icon 0 stands for on, icon 1 for off. With fewer than
// two icons the picture stays as it is.
void GameUIManager::SetMusicEnabled(bool enable) {
  if (Image* i = musicImage.get(); i && musicIcons.size() >= 2) i->sprite = musicIcons[enable ? 0 : 1];
}
void GameUIManager::SetEfectsEnabled(bool enable) {
  if (Image* i = soundImage.get(); i && effectsIcons.size() >= 2) i->sprite = effectsIcons[enable ? 0 : 1];
}

// The deck's bonus is read at the moment of the call, so the bubble explains the one in force now.
void GameUIManager::ToggleEnemyBonusText(bool enabled) {
  if (gameManager && gameManager->enemyDeck)
    ToggleBonusText(enemyBonusText.get(), enabled, gameManager->enemyDeck->activeBonus);
}
void GameUIManager::TogglePlayerBonusText(bool enabled) {
  if (gameManager && gameManager->playerDeck)
    ToggleBonusText(playerBonusText.get(), enabled, gameManager->playerDeck->activeBonus);
}

// Hiding and showing both animate the scale; the object is switched on before it grows and off
// only after it has shrunk.
void GameUIManager::ToggleBonusText(GameObject* bubble, bool enabled, Deck::BonusName bonus) {
  if (!bubble) return;
  if (!enabled) {
    Ref<GameObject> ref = bubble->ref();
    // Switching the bubble off at once would cut the shrinking short, so that waits for the end of
    // the tween.
    Tweener::Scale(bubble, BUBBLE_SMALL, BUBBLE_TIME).SetEase(Ease::InBack).OnComplete([ref] {
      if (GameObject* b = ref.get()) b->SetActive(false);
    });
    return;
  }
  // A deck without a bonus has nothing to explain (its icon is hidden too).
  if (bonus == Deck::BonusName::NONE) return;
  // Builds the localization key from the faction word: value 5 gives "Undead_bonus".
  std::string key = std::string(factionWord(static_cast<int>(bonus))) + "_bonus";
  Log::Info(key);
  if (auto* label = bubble->GetComponentInChildren<LocalizedText>(true)) {
    label->LocalizationKey = key;
    label->Localize();
  }
  bubble->SetActive(true);
  // A hide still in progress would keep shrinking the bubble and switch it off at its end, though
  // it has just been opened again.
  Tweener::Kill(bubble);
  bubble->transform().localScale = {BUBBLE_SMALL, BUBBLE_SMALL, 1};
  Tweener::Scale(bubble, 1, BUBBLE_TIME).SetEase(Ease::OutBounce);
}

// The player's emotes are guarded here by a flag, the opponent's by playEnemyEmote before it calls
// this.
void GameUIManager::playEmote(PlayerIndex player, SpriteRef sprite) {
  GameObject* bubble = nullptr;
  if (player == PlayerIndex::ENEMY) {
    bubble = floatingEmoteEnemy.get();
  } else {
    // A second tap while the bubble is out is dropped. showBubble lowers the flag when its
    // sequence completes.
    if (playerEmotePlaying) return;
    playerEmotePlaying = true;
    // This flips the menu, so it closes it only if it is open, as it is when the emote was picked
    // from it.
    ToggleEmotesMenu();
    bubble = floatingEmotePlayer.get();
  }
  if (!bubble) return;
  showBubble(bubble, sprite, player);
}

// Grows, holds and shrinks the bubble in 1.0 + 0.5 + 1.0 = 2.5 seconds. The sequence and the
// sprite's path are kept so that emoteTimers can report a bubble in mid-run; the handle is
// returned so that ResumeEmotes can move it to a saved position.
TweenHandle GameUIManager::showBubble(GameObject* bubble, SpriteRef sprite, PlayerIndex player) {
  if (GameObject* pic = bubble->child(0))
    if (Image* img = pic->GetComponent<Image>()) img->sprite = sprite;
  Ref<GameUIManager> self = ref<GameUIManager>();
  auto seq = Tweener::Sequence(bubble);
  seq.Append(Tweener::Scale(bubble, 1, EMOTE_IN).SetEase(Ease::OutElastic));
  // Scaling from 1 to 1 changes nothing: this step is the hold.
  seq.Append(Tweener::Scale(bubble, 1, EMOTE_HOLD));
  seq.Append(Tweener::Scale(bubble, 0, EMOTE_OUT).SetEase(Ease::InElastic));
  // Only the player's side has a flag to lower; the opponent's bubble is tested by its running
  // tween.
  seq.OnComplete([self, player] {
    if (GameUIManager* ui = self.get(); ui && player == PlayerIndex::PLAYER) ui->playerEmotePlaying = false;
  });
  (player == PlayerIndex::ENEMY ? enemyBubble_ : playerBubble_) = seq;
  (player == PlayerIndex::ENEMY ? enemyBubbleSprite_ : playerBubbleSprite_) = sprite ? sprite->path() : "";
  return seq;
}

// The full delay is stored beside the handle, because a saved answer is rebuilt from its length
// and the position reached in it.
TweenHandle GameUIManager::answerLater(float delay) {
  Ref<GameUIManager> self = ref<GameUIManager>();
  TweenHandle h = Tweener::DelayedCall(delay, [self] {
    if (GameUIManager* ui = self.get()) ui->playEnemyEmote(EmoteMood::RANDOM);
  }, gameObject());
  // Answers already given are dropped whenever a new one is added, which keeps the list short.
  // Some may linger until then, so emoteTimers still tests each handle.
  std::erase_if(answers_, [](const auto& a) { return !a.first.IsActive(); });
  answers_.emplace_back(h, delay);
  return h;
}

// Reads the state without changing it. A bubble's sprite and position are filled in only while it
// is running; ResumeEmotes takes a position of zero or more as a bubble to bring back.
GameUIManager::EmoteTimers GameUIManager::emoteTimers() const {
  EmoteTimers t;
  t.idleEmoteDue = idleEmoteDue_;
  if (enemyBubble_.IsActive()) {
    t.enemySprite = enemyBubbleSprite_;
    t.enemyPosition = enemyBubble_.Position();
  }
  if (playerBubble_.IsActive()) {
    t.playerSprite = playerBubbleSprite_;
    t.playerPosition = playerBubble_.Position();
  }
  for (const auto& [h, delay] : answers_)
    if (h.IsActive()) t.answers.emplace_back(delay, h.Position());
  return t;
}

void GameUIManager::ResumeEmotes(const EmoteTimers& t) {
  if (t.idleEmoteDue >= 0) StartCoroutine(enemyEmoteRoutine(t.idleEmoteDue - Time::time()));
  // Goes straight to showBubble, since the emote was already chosen and checked before the save.
  if (GameObject* b = floatingEmoteEnemy.get(); b && t.enemyPosition >= 0)
    showBubble(b, Sprite::Load(t.enemySprite), PlayerIndex::ENEMY).Goto(t.enemyPosition);
  if (GameObject* b = floatingEmotePlayer.get(); b && t.playerPosition >= 0) {
    // playEmote is bypassed because it would flip the emotes menu, so the flag is raised by hand.
    // The resumed sequence lowers it at its end as usual.
    playerEmotePlaying = true;
    showBubble(b, Sprite::Load(t.playerSprite), PlayerIndex::PLAYER).Goto(t.playerPosition);
  }
  // An answer with a delay of 3.2 saved at position 1.2 comes 2.0 seconds from now.
  for (const auto& [delay, position] : t.answers) answerLater(static_cast<float>(delay)).Goto(position);
}

// The opponent's answer is due 2 to 4 seconds later. Whether it is shown is decided only then, by
// playEnemyEmote.
void GameUIManager::playPlayerEmote(Image* image) {
  if (image) playEmote(PlayerIndex::PLAYER, image->sprite);
  if (Random::Range(0, 4) == 0) Log::Info("reaction");
  answerLater(Random::Range(2.0f, 4.0f));
}

// An emote that can't be shown now is dropped, not queued: the bubble is missing or busy, or the
// opponent is muted.
void GameUIManager::playEnemyEmote(EmoteMood emotion) {
  GameObject* bubble = floatingEmoteEnemy.get();
  if (!bubble || Tweener::IsTweening(bubble) || enemyMuted) return;
  // The opponent has no more to say once the match has ended (an emote still due after a late kill
  // or an idle pause).
  if (gameManager && gameManager->matchOver()) return;
  // The numbers are indexes into emotes, so reordering that list changes what each mood can show.
  // Entries 3 and 7 can turn up in every mood.
  std::vector<int> candidates;
  if (emotion == EmoteMood::CARD_KILLED)
    candidates = {1, 2, 3, 4, 7};
  else if (emotion == EmoteMood::CARD_LOST)
    candidates = {3, 5, 7, 6, 0};
  else
    candidates = {0, 1, 2, 3, 4, 5, 6, 7};
  int index = candidates[Random::Range(0, static_cast<int>(candidates.size()))];
  // An index beyond a shorter list shows nothing this time; no other is drawn in its place.
  if (index < static_cast<int>(emotes.size())) playEmote(PlayerIndex::ENEMY, emotes[index]);
}

// Without a first wait, the routine draws that one at random as well.
void GameUIManager::ActivateEnemyEmote() { StartCoroutine(enemyEmoteRoutine(std::nullopt)); }

// Emotes at random intervals for as long as GameOn holds. `firstWait` carries the rest of an
// interrupted interval after a restore and counts for the first round only. idleEmoteDue_ has room
// for a single due time, so only one of these should run at once.
Routine GameUIManager::enemyEmoteRoutine(std::optional<double> firstWait) {
  while (gameManager && gameManager->GameOn) {
    double wait = firstWait ? *firstWait : Random::Range(minEnemyEmoteTime, maxEnemyEmoteTime);
    firstWait.reset();
    // Kept as an absolute time for emoteTimers, which can be asked at any moment of the wait.
    idleEmoteDue_ = Time::time() + wait;
    co_await Seconds(wait);
    // The next round sets a new time without a pause in between, so -1 remains only once the loop
    // has ended.
    idleEmoteDue_ = -1;
    playEnemyEmote(EmoteMood::RANDOM);
  }
}

void GameUIManager::ToggleEmotesMenu() {
  if (GameObject* m = emotesPopup.get()) m->SetActive(!m->activeSelf());
}

void GameUIManager::ShowSettings() {
  if (GameObject* s = settingsPopUp.get()) s->SetActive(true);
}
void GameUIManager::CloseSettings() {
  if (GameObject* s = settingsPopUp.get()) s->SetActive(false);
}
// Leaving goes through GameOver with leftMatch set, so the match is ended first instead of the
// menu scene being loaded from here.
void GameUIManager::LoadMenu() {
  CloseSettings();
  if (gameManager) gameManager->GameOver(true);
}

// Stars count from 1 and groups from 0: two stars switch on starsGroups[1]. Zero, or more than
// there are groups, shows none.
void GameUIManager::ShowStars(int starsGained) {
  if (starsGained >= 1 && starsGained <= static_cast<int>(starsGroups.size()))
    if (GameObject* g = starsGroups[starsGained - 1].get()) g->SetActive(true);
}

void GameUIManager::ShowWinScreen(int playersGold, int fixedGold, int variableGoldGained) {
  showGameOverScreen(playersGold, fixedGold, variableGoldGained, winScreen.get(), PlayerIndex::PLAYER);
}
void GameUIManager::ShowLooseScreen(int playersGold, int fixedGold, int variableGoldGained) {
  showGameOverScreen(playersGold, fixedGold, variableGoldGained, looseScreen.get(), PlayerIndex::ENEMY);
}

// `variableGoldGained` is the number of kills, not an amount of gold; the gold for them is worked
// out below. The score panels run first and don't need the popup, which may be null.
void GameUIManager::showGameOverScreen(int, int fixedGoldGained, int variableGoldGained, GameObject* popup,
                                       PlayerIndex winner) {
  if (GameObject* score = scoreScreen.get()) {
    score->SetActive(true);
    // The children are found by their order: shine, player's panel, opponent's panel. Reordering
    // them in the scene would mix these up.
    GameObject* shine = score->child(0);
    GameObject* playerPanel = score->child(1);
    GameObject* enemyPanel = score->child(2);
    if (enemyPanel && gameManager) setText(enemyPanel->child(0), std::to_string(gameManager->enemyScore));
    if (playerPanel && gameManager) setText(playerPanel->child(0), std::to_string(gameManager->playerScore));
    for (GameObject* p : {playerPanel, enemyPanel}) {
      if (!p) continue;
      p->transform().localScale = {0, 0, 1};
      Tweener::Scale(p, 1, PANEL_IN).SetEase(Ease::OutBack);
    }
    GameObject* winnerPanel = winner == PlayerIndex::ENEMY ? enemyPanel : playerPanel;
    if (winnerPanel) {
      Ref<GameObject> wp = winnerPanel->ref();
      Ref<GameObject> sh = shine ? shine->ref() : Ref<GameObject>();
      // Waits until the panels have grown in, because two tweens on the winner's scale at the same
      // time would work against each other.
      Tweener::DelayedCall(PANEL_IN, [wp, sh] {
        GameObject* w = wp.get();
        if (!w) return;
        Tweener::Scale(w, PULSE_SCALE, PULSE_TIME).SetEase(Ease::InOutCubic).SetLoops(-1, LoopType::Yoyo);
        if (GameObject* s = sh.get()) {
          s->SetActive(true);
          // The shine takes the panel's place and scale at this moment, so that both start their
          // pulse alike.
          s->transform().setPosition(w->transform().position());
          s->transform().localScale = w->transform().localScale;
          // One second up to 1.2, then an endless swing between 1.2 and 1. The panel also turns
          // back at 1.2 after one second, so the two stay in step.
          Tweener::Scale(s, PULSE_SCALE, PULSE_TIME).SetEase(Ease::OutBack).OnComplete([sh] {
            if (GameObject* s2 = sh.get())
              Tweener::Scale(s2, 1, PULSE_TIME).SetEase(Ease::InOutCubic).SetLoops(-1, LoopType::Yoyo);
          });
        }
      }, score);
    }
  }
  if (!popup) return;
  setText(popup->Find("Panel/BaseGold"), std::to_string(fixedGoldGained));
  if (GameObject* vg = popup->Find("Panel/ExtraReward/VariableGold")) {
    variableGold = vg->GetComponent<Text>() ? vg->GetComponent<Text>()->ref<Text>() : Ref<Text>();
    // Written here rather than by a localized label, so it takes the language's face itself.
    if (Text* t = variableGold.get()) t->setFont(LocalizationManager::CurrentFont());
    Ref<GameObject> ref = vg->ref();
    // The kills are told as a sentence ("4 cards destroyed") above the gold they pay, so the line
    // does not read as a multiplication of the two numbers.
    setText(vg, KillsText(0));
    // The cast cuts off the fraction: on the way to 4 kills, a value of 3.9 still reads as 3, and
    // 4 appears only at the end.
    Tweener::Value(0, static_cast<float>(variableGoldGained), COUNT_TIME, [ref](float v) {
      setText(ref.get(), KillsText(static_cast<int>(v)));
    }, vg);
  }
  // Each kill pays 5 more per arena: 5 in arena 0, 15 in arena 2, where 4 kills show 60.
  int perKill = ArenaManager::SelectedArena(0) * 5 + 5;
  setText(popup->Find("Panel/ExtraReward/FixedGold"), std::to_string(variableGoldGained * perKill));
  if (GameObject* b = popup->Find("Panel/Button"))
    if (Button* button = b->GetComponent<Button>()) {
      Ref<Button> br = button->ref<Button>();
      Ref<GameUIManager> self = ref<GameUIManager>();
      // The button is disabled at the first click, and startLoadingMenu has a guard of its own, so
      // the menu is loaded once.
      button->onClick.AddListener([br, self] {
        if (Button* bb = br.get()) bb->setInteractable(false);
        if (GameUIManager* ui = self.get()) ui->startLoadingMenu();
      });
    }
  if (winner == PlayerIndex::PLAYER)
    if (GameObject* ws = winShine.get()) {
      Tweener::Scale(ws, 1, 3).SetEase(Ease::OutElastic);
      // Incremental loops each start where the last one ended, so the rays turn on steadily, 180
      // degrees in 10 seconds, without jumping back.
      Tweener::Rotate(ws, {0, 0, 180}, 10, RotateMode::LocalAxisAdd).SetLoops(999, LoopType::Incremental);
    }
  // Switched on last, when its texts are already filled in.
  popup->SetActive(true);
}

// The count picks the plural form of the key and is also put into the sentence. If that fails, the
// bare number is shown.
std::string GameUIManager::KillsText(int kills) {
  try {
    return LocalizationManager::Localize(LocalizationManager::PluralKey(KILLS_KEY, kills), {std::to_string(kills)});
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return std::to_string(kills);
  }
}

// The flag is not lowered again here, so later calls do nothing.
void GameUIManager::startLoadingMenu() {
  if (menuLoading_) return;
  menuLoading_ = true;
  StartCoroutine(loadMenuRoutine());
}

// Looks at the load once a frame and shows its progress until it is done. Completion is tested
// first, so a finished load ends the routine without another update of the text.
Routine GameUIManager::loadMenuRoutine() {
  if (GameObject* p = loadingPopup.get()) p->SetActive(true);
  auto op = SceneManager::LoadSceneAsync("Menu");
  Log::Warning("not formated localized loading");
  if (GameObject* c = clockImage.get())
    Tweener::Rotate(c, {0, 0, 720}, 1, RotateMode::FastBeyond360).SetEase(Ease::InOutCubic).SetLoops(-1, LoopType::Restart);
  while (true) {
    if (op->isDone()) {
      Log::Info("level loaded");
      co_return;
    }
    LoadingText::Show(loadingText.get(), op->progress());
    co_await NextFrame();
  }
}

// Outside a dev build Update returns at once, so there is nothing to wake for. The two conditions
// belong together: work added to Update for players must be reflected here.
bool GameUIManager::IsIdle() { return !Application::isDev(); }

// Dev keys for trying the animations: x spins the clock, n shows the turn notice.
void GameUIManager::Update() {
  if (!Application::isDev()) return;
  if (Input::GetKeyDown("x"))
    if (Image* c = clock.get()) Tweener::Rotate(c->gameObject(), {0, 0, 360}, 1, RotateMode::LocalAxisAdd);
  if (Input::GetKeyDown("n")) ActivateOponnentTurnText();
}

namespace {
// The constant exists for its initializer, which registers the component when the program's
// statics are set up. Its value is not used.
const bool registered = [] {
  using U = GameUIManager;
  // Each string is the name a member is known by outside the code, so it must stay as it is even
  // if the member is renamed.
  ComponentType<U>("GameUIManager")
      .field("soundImage", &U::soundImage)
      .field("musicImage", &U::musicImage)
      .field("playerDeckNumber", &U::playerDeckNumber)
      .field("enemyDeckNumber", &U::enemyDeckNumber)
      .field("clockImage", &U::clockImage)
      .field("loadingPopup", &U::loadingPopup)
      .field("loadingText", &U::loadingText)
      .field("buttonsWithSound", &U::buttonsWithSound)
      .field("timeBar", &U::timeBar)
      .field("winScreen", &U::winScreen)
      .field("looseScreen", &U::looseScreen)
      .field("stars", &U::stars)
      .field("winStar", &U::winStar)
      .field("playersStarsText", &U::playersStarsText)
      .field("playerNameText", &U::playerNameText)
      .field("musicIcons", &U::musicIcons)
      .field("effectsIcons", &U::effectsIcons)
      .field("bonusIcons", &U::bonusIcons)
      .field("scoreScreen", &U::scoreScreen)
      .field("enemyBonusText", &U::enemyBonusText)
      .field("playerBonusText", &U::playerBonusText)
      .field("oponentsTurnText", &U::oponentsTurnText)
      .field("emotes", &U::emotes)
      .field("turnText", &U::turnText)
      .field("winShine", &U::winShine)
      .field("settingsPopUp", &U::settingsPopUp)
      .field("floatingEmotePlayer", &U::floatingEmotePlayer)
      .field("floatingEmoteEnemy", &U::floatingEmoteEnemy)
      .field("enemyEmoteClickable", &U::enemyEmoteClickable)
      .field("clock", &U::clock)
      .field("timerFill", &U::timerFill)
      .field("emotesPopup", &U::emotesPopup)
      .field("enemyBonus", &U::enemyBonus)
      .field("playerBonus", &U::playerBonus)
      .field("starsGroups", &U::starsGroups)
      .field("textFile", &U::textFile)
      .field("btn_giveUp", &U::btn_giveUp)
      .method("playPlayerEmote", &U::playPlayerEmote)
      .method("ToggleEmotesMenu", &U::ToggleEmotesMenu)
      .method("ToggleEnemyBonusText", &U::ToggleEnemyBonusText)
      .method("TogglePlayerBonusText", &U::TogglePlayerBonusText)
      .method("ShowSettings", &U::ShowSettings)
      .method("CloseSettings", &U::CloseSettings)
      .method("LoadMenu", &U::LoadMenu);
  return true;
}();
}  // namespace
