// The match screen: turn banner and countdown bar, both sides' scores, the opponent's name, stars
// and deck bonus, emotes of both sides, the settings popup, the result popups and the loading
// popup back to the menu. It owns no rules; the match controller tells it what to show.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/CardEnums.h"
#include "cards/Deck.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Tweener.h"

class GameManager;

class GameUIManager : public eng::Component {
 public:
  enum class EmoteMood { RANDOM = 0, CARD_KILLED = 1, SAD = 2, CARD_LOST = 3 };

  static constexpr int minEnemyEmoteTime = 25;
  static constexpr int maxEnemyEmoteTime = 50;
  static constexpr int MUTED_CHANCE_PERCENT = 30;
  // The result popup's kill line, by plural form ("_one", "_few", "_many").
  static constexpr const char* KILLS_KEY = "match_kills";
  // Under the give-up button when the match does not allow giving up.
  static constexpr const char* GIVE_UP_LOCKED_KEY = "match_give_up_locked";
  // An opponent's name is at most as long as a player's may be typed.
  static constexpr size_t MAX_NAME_CHARACTERS = 14;

  // The names of the opponent-name list, one a line: a line that is not UTF-8, holds control
  // characters or is longer than MAX_NAME_CHARACTERS is left out with a warning naming it.
  static std::vector<std::string> OpponentNames(const std::string& text, const std::string& source);

  eng::Ref<eng::Image> soundImage, musicImage;
  eng::Ref<eng::Text> playerDeckNumber, enemyDeckNumber;
  eng::Ref<eng::GameObject> clockImage;
  eng::Ref<eng::GameObject> loadingPopup;
  eng::Ref<eng::Text> loadingText;
  std::vector<eng::Ref<eng::Button>> buttonsWithSound;
  eng::Ref<eng::GameObject> timeBar;
  GameManager* gameManager = nullptr;
  eng::Ref<eng::GameObject> winScreen, looseScreen;
  std::vector<eng::Ref<eng::Image>> stars;
  eng::SpriteRef winStar;
  eng::Ref<eng::Text> playersStarsText;
  eng::Ref<eng::Text> playerNameText;
  std::vector<eng::SpriteRef> musicIcons, effectsIcons;
  std::vector<eng::SpriteRef> bonusIcons;
  eng::Ref<eng::GameObject> scoreScreen;
  eng::Ref<eng::GameObject> enemyBonusText, playerBonusText;
  eng::Ref<eng::Text> oponentsTurnText;
  bool enemyMuted = false;
  std::vector<eng::SpriteRef> emotes;
  eng::Ref<eng::Text> turnText;
  eng::Ref<eng::GameObject> winShine;
  eng::Ref<eng::GameObject> settingsPopUp;
  eng::Ref<eng::GameObject> floatingEmotePlayer, floatingEmoteEnemy;
  bool enemyEmoteClickable = false;
  bool playerEmotePlaying = false;
  eng::Ref<eng::GameObject> turnTextRect;
  eng::Ref<eng::Image> clock;
  eng::Ref<eng::Image> timerFill;
  eng::Ref<eng::GameObject> emotesPopup;
  eng::Ref<eng::Image> enemyBonus, playerBonus;
  std::vector<eng::Ref<eng::GameObject>> starsGroups;
  // Opponent names, one per line (a text resource path).
  std::string textFile;
  eng::Ref<eng::Button> btn_giveUp;
  eng::Ref<eng::Text> variableGold;

  void Init(GameManager* gameManager);
  void ShowTurnText(PlayerIndex playerOnTurn);
  void ActivateOponnentTurnText();
  void setTimer(int roundTime, int remainingTime);
  void setTimerColor(eng::Color color);
  void UpdateDeckNum();
  void SetEnemyStarsText(int stars);
  void SetPlayerBonus(Deck::BonusName bonus);
  void SetEnemyBonus(Deck::BonusName bonus);
  void SetMusicEnabled(bool enable);
  void SetEfectsEnabled(bool enable);
  void ToggleEnemyBonusText(bool enabled);
  void TogglePlayerBonusText(bool enabled);
  void ToggleBonusText(eng::GameObject* textObject, bool enabled, Deck::BonusName bonus);

  void playEmote(PlayerIndex player, eng::SpriteRef sprite);
  void playPlayerEmote(eng::Image* image);
  void playEnemyEmote(EmoteMood emotion);
  void ActivateEnemyEmote();
  void ToggleEmotesMenu();

  void ShowSettings();
  void CloseSettings();
  void LoadMenu();

  void ShowStars(int starsGained);
  void ShowWinScreen(int playersGold, int fixedGold, int variableGold);
  void ShowLooseScreen(int playersGold, int fixedGold, int variableGold);
  // "4 cards destroyed" in the current language.
  static std::string KillsText(int kills);

  void Update() override;
  bool IsIdle() override;

  // The emotes still running, for a saved match: when the next idle emote is due (game time, -1
  // for none), the bubbles showing (picture and how far), and the opponent's answers still due
  // (their delay and how far). The same taken up again in a restored match.
  struct EmoteTimers {
    double idleEmoteDue = -1;
    std::string enemySprite, playerSprite;
    double enemyPosition = -1, playerPosition = -1;
    std::vector<std::pair<double, double>> answers;
  };
  EmoteTimers emoteTimers() const;
  void ResumeEmotes(const EmoteTimers& timers);

 private:
  eng::TweenHandle showBubble(eng::GameObject* bubble, eng::SpriteRef sprite, PlayerIndex player);
  eng::TweenHandle answerLater(float delay);
  eng::TweenHandle enemyBubble_, playerBubble_;
  std::string enemyBubbleSprite_, playerBubbleSprite_;
  std::vector<std::pair<eng::TweenHandle, float>> answers_;
  double idleEmoteDue_ = -1;
  void showGameOverScreen(int playersGoldAmmount, int fixedGoldGained, int variableGoldGained, eng::GameObject* popup,
                          PlayerIndex winner);
  eng::Routine enemyEmoteRoutine(std::optional<double> firstWait);
  eng::Routine loadMenuRoutine();
  void startLoadingMenu();
  bool menuLoading_ = false;
};
