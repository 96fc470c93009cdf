// Match start-up, the turn cycle, the player's selection and placement, and the settlement.
#include "match/GameManager.h"

#include <cmath>
#include <functional>

#include "audio/AudioSource.h"
#include "audio/SoundBoard.h"
#include "board/ArenaManager.h"
#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "cards/Deck.h"
#include "match/AIController.h"
#include "match/AnimationSpeed.h"
#include "match/GameUIManager.h"
#include "match/GameplayTutorial.h"
#include "match/MatchHistory.h"
#include "match/MatchRecorder.h"
#include "match/MatchReplay.h"
#include "match/MatchSnapshot.h"
#include "match/MoveCursor.h"
#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Palette.h"
#include "platform/PrefsStore.h"
#include "platform/Renderer.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Tweener.h"
#include "profile/PlayerData.h"
#include "shell/Ads.h"
#include "shell/CardDetails.h"

using namespace eng;

namespace {
constexpr const char* STARTING_COLLECTION =
    "06100,06100,01110,01110,06070,06080,01050,01130,06010,06010,06050,01140,06010,06020,06020,06020,06100,06100,"
    "06040,06120,01040,01120";
// The countdown bar takes the colour of the side on turn (palette names).
constexpr const char* PLAYER_TIMER_COLOR = "player";
constexpr const char* ENEMY_TIMER_COLOR = "enemy";
}  // namespace

GameManager::GameManager() { handSlots.resize(3); }
GameManager::~GameManager() = default;

void GameManager::OnDestroy() { AnimationSpeed::EndMatch(); }

Deck* GameManager::deckOf(PlayerIndex side) {
  return side == PlayerIndex::PLAYER ? playerDeck.get() : enemyDeck.get();
}

void GameManager::enemyEmote(bool opponentDestroyed) {
  if (GameUIManager* ui = uiManager.get())
    ui->playEnemyEmote(opponentDestroyed ? GameUIManager::EmoteMood::CARD_KILLED : GameUIManager::EmoteMood::CARD_LOST);
}

void GameManager::Start() {
  Engine::Get().setTargetFrameRate(TARGET_FRAME_RATE);
  AnimationSpeed::BeginMatch();
  tutorialActive = PrefsStore::GetInt("tutorialCompleted", 0) == 0 && !blockTutorial && !forceBlockTutorial &&
                   !MatchReplay::Requested();

  bottomBar = SceneManager::Find("GUI/BottomBar") ? SceneManager::Find("GUI/BottomBar")->ref() : Ref<GameObject>();
  if (GameObject* b = SceneManager::Find("GUI/GameArea/Board")) board = b->GetComponent<BoardManager>()->ref<BoardManager>();
  if (!board) {
    Log::Error("the match scene has no board at GUI/GameArea/Board");
    return;
  }
  // A replay lays the board out as it was recorded.
  if (MatchReplay::Requested()) board->arena = MatchReplay::RequestedArena();
  board->Init(this);
  // The match is saved once each placement has resolved (its landing, kills and bonus done).
  board->onPlacementResolved.AddListener([self = ref<GameManager>()](Tile*) {
    if (GameManager* gm = self.get()) gm->snapshotDue_ = true;
  });

  // Hand slots.
  handSlots.clear();
  if (GameObject* cards = SceneManager::Find("GUI/BottomBar/Cards"))
    for (CardSlot* s : cards->GetComponentsInChildren<CardSlot>(true)) handSlots.push_back(s->ref<CardSlot>());
  if (!tutorialActive) {
    for (auto& s : handSlots)
      if (CardSlot* slot = s.get())
        if (Button* b = slot->button.get()) {
          Ref<CardSlot> r = s;
          b->onClick.AddListener([this, r] { selectSlot(r.get()); });
        }
  }
  for (auto& t : board->tiles)
    if (Tile* tile = t.get())
      if (Button* b = tile->button.get()) {
        Ref<Tile> r = t;
        b->onClick.AddListener([this, r] {
          if (Tile* tt = r.get()) ClickTile(tt);
        });
      }
  if (GameObject* p = SceneManager::Find("GUI/BottomBar/CardPreview"))
    if (CardSlot* s = p->GetComponentInChildren<CardSlot>(true)) previewCard = s->ref<CardSlot>();

  timeRemaining = ROUND_TIME * FIXED_STEPS_PER_SECOND;
  playerData = std::make_unique<PlayerData>(false);

  Deck* pd = playerDeck.get();
  Deck* ed = enemyDeck.get();
  if (!pd || !ed) {
    Log::Error("the match scene needs a player deck and an enemy deck");
    return;
  }
  if (tutorialActive) {
    GameplayTutorial* t = gameObject()->AddComponent<GameplayTutorial>();
    tutorialManager = t->ref<GameplayTutorial>();
    t->Init(this);
    ROUND_TIME = TUTORIAL_ROUND_TIME;
    timeRemaining = ROUND_TIME * FIXED_STEPS_PER_SECOND;
    pd->cards = t->GeneratePalyerDeck();
    // The profile's own deck sits this match out.
    for (auto& c : playerData->activeDeckCards)
      if (Card* card = c.get()) card->gameObject()->SetActive(false);
  } else {
    pd->cards = playerData->activeDeckCards;
    // A saved deck without its full twelve cards still plays with what it has; an empty place
    // ("00000") is no card to draw.
    std::erase_if(pd->cards, [](const Ref<Card>& c) {
      if (c && c->GetId() != Card::EMPTY_ID) return false;
      if (c) GameObject::Destroy(c->gameObject());
      return true;
    });
    if (pd->cards.size() < static_cast<size_t>(Deck::DECK_SIZE))
      Log::Warning("the saved deck holds " + std::to_string(pd->cards.size()) + " cards; the match plays with them");
  }
  // Deck cards wait out of sight; drawing one into a slot shows it.
  for (auto& c : pd->cards)
    if (Card* card = c.get()) {
      card->gameObject()->SetParent(pd->gameObject());
      card->gameObject()->SetActive(false);
    }
  if (!tutorialActive && !pd->cards.empty()) {
    pd->ApplyBonus(true);
    pd->ShuffleDeck();
  }

  enemyStars_ = playerData->stars + playerData->skillDifference + Random::Range(-5, 6);
  if (enemyStars_ < 2) enemyStars_ = 1;
  ed->GenerateEnemyDeck(false, GetEnemyTier(enemyStars_));
  ed->ApplyBonus(false);

  if (AIController* ai = enemy.get()) ai->Init(ed, this);
  fillHand();
  drawPreviewCard();

  if (GameObject* ui = SceneManager::Find("UIManager")) uiManager = ui->GetComponent<GameUIManager>()->ref<GameUIManager>();
  if (GameUIManager* ui = uiManager.get()) {
    if (tutorialActive)
      if (Button* g = ui->btn_giveUp.get()) g->setInteractable(false);
    ui->Init(this);
    ui->SetEnemyStarsText(enemyStars_);
    ui->SetPlayerBonus(pd->activeBonus);
    ui->SetEnemyBonus(ed->activeBonus);
  }
  SoundBoard::SetIngameMusic(static_cast<int>(pd->activeBonus));
  const bool music = PrefsStore::GetInt(SoundBoard::MUSIC_ENABLED_KEY, 1) == 1;
  const bool effects = PrefsStore::GetInt(SoundBoard::SOUND_ENABLED_KEY, 1) == 1;
  if (music)
    if (AudioSource* m = SoundBoard::musicAudioSource.get()) m->player().Play();
  // The switches start as the saved choice the icons show, also when the match is the first scene
  // of the run, so the first tap on a switch turns it the other way.
  SoundBoard::musicEnabled = music;
  SoundBoard::soundEnabled = effects;
  if (SoundBoard::effectsAudioSource) SoundBoard::ToggleEffects(effects);
  if (GameUIManager* ui = uiManager.get()) {
    ui->SetMusicEnabled(music);
    ui->SetEfectsEnabled(effects);
  }
  if (MatchReplay::Requested())
    MatchReplay::Begin(*this);
  else if (MatchSnapshot::Resuming() && MatchSnapshot::Restore(*this))
    resumeDue_ = !MatchSnapshot::askFirst;
  else
    StartGame();
}

void GameManager::LateUpdate() {
  if (resumeDue_) {
    resumeDue_ = false;
    MatchSnapshot::Continue(*this);
    return;
  }
  if (!snapshotDue_) return;
  snapshotDue_ = false;
  MatchSnapshot::Save(*this);
}

void GameManager::colourTimer(PlayerIndex side) {
  if (GameUIManager* ui = uiManager.get())
    if (Image* fill = ui->timerFill.get())
      fill->color = Palette::Get(side == PlayerIndex::ENEMY ? ENEMY_TIMER_COLOR : PLAYER_TIMER_COLOR);
}

void GameManager::HoldForReplay() {
  GameOn = false;
  turnAvailable = false;
  gameOverCalled_ = true;
  settled_ = true;
}

void GameManager::DiscardDealtCards() {
  auto discard = [](Ref<Card>& c) {
    if (Card* card = c.get()) GameObject::Destroy(card->gameObject());
    c.reset();
  };
  for (auto& s : handSlots)
    if (CardSlot* slot = s.get()) discard(slot->card);
  if (CardSlot* p = previewCard.get()) discard(p->card);
  for (Deck* d : {playerDeck.get(), enemyDeck.get()})
    if (d) {
      for (auto& c : d->cards) discard(c);
      d->cards.clear();
    }
  if (AIController* ai = enemy.get())
    for (auto& c : ai->handCards) discard(c);
}

void GameManager::StartGame() {
  SoundBoard::PlaySoundEffect(SoundEffect::GAME_START);
  GameOn = true;
  if (GameUIManager* ui = uiManager.get()) ui->ActivateEnemyEmote();
  int coin = Random::Range(0, 2);
  bool enemyBegins = coin == 1 || tutorialManager.alive();
  MatchRecorder::MatchStarted(*this, enemyBegins ? PlayerIndex::ENEMY : PlayerIndex::PLAYER);
  if (enemyBegins) {
    StartEnemyTurn();
    turnAvailable = false;
  }
  if (GameUIManager* ui = uiManager.get()) ui->ShowTurnText(enemyBegins ? PlayerIndex::ENEMY : PlayerIndex::PLAYER);
}

int GameManager::GetEnemyTier(int stars) {
  stars = std::max(stars, 1);
  for (int i = 0; i < static_cast<int>(Deck::enemyDeckLimits.size()); ++i)
    if (Deck::enemyDeckLimits[i][0] >= stars) return i;
  return 0;
}

void GameManager::fillHand() {
  Deck* pd = playerDeck.get();
  for (auto& s : handSlots) {
    CardSlot* slot = s.get();
    if (!slot || !pd || pd->availableCards() == 0) continue;
    Card* c = pd->GetRandomCard();
    if (!c) continue;
    slot->InsertCard(c);
    c->gameObject()->SetActive(true);
  }
}

void GameManager::drawPreviewCard() {
  Deck* pd = playerDeck.get();
  if (!pd || pd->availableCards() == 0) {
    Log::Info("no available cards");
    return;
  }
  Card* c = pd->GetRandomCard();
  if (!c || !previewCard) return;
  previewCard->InsertCard(c);
  c->gameObject()->SetActive(true);
  c->SetIndicatorsVisible(false);
  warmForHand(*c);
}

void GameManager::warmForHand(Card& c) {
  // With pictures made aside, the card's pictures are made at the hand's size while it waits in
  // the preview, so that it shows them at once when it is dealt into the hand.
  Renderer* r = Renderer::current();
  CardSlot* preview = previewCard.get();
  CardSlot* hand = handSlots.empty() ? nullptr : handSlots.front().get();
  if (!r || !preview || !hand) return;
  auto width = [](CardSlot& s) { return s.transform().rect().w * std::fabs(s.transform().lossyScale().x); };
  if (width(*preview) <= 0) return;
  const float grow = width(*hand) / width(*preview);
  for (Image* img : c.gameObject()->GetComponentsInChildren<Image>())
    if (img->sprite) img->warmAhead(*r, grow);
}

bool GameManager::hasEmptyHandSlot() const {
  for (auto& s : handSlots)
    if (CardSlot* slot = s.get(); slot && !slot->card) return true;
  return false;
}

void GameManager::drawCardToHand() {
  CardSlot* preview = previewCard.get();
  if (!preview || !preview->card) return;
  for (auto& s : handSlots) {
    CardSlot* slot = s.get();
    if (!slot || slot->card) continue;
    Card* c = preview->card.get();
    slot->InsertCard(c);
    c->gameObject()->SetActive(true);
    c->SetIndicatorsVisible(true);
    preview->card.reset();
    return;
  }
}

void GameManager::ResetDeck(PlayerIndex player) {
  BoardManager* b = board.get();
  if (!b) return;
  // The piles hold whatever the board set aside; they join the deck rather than replace it, so a
  // card still in the deck is never dropped from the match.
  if (player == PlayerIndex::ENEMY) {
    if (Deck* ed = enemyDeck.get()) {
      ed->cards.insert(ed->cards.end(), b->enemyPile.begin(), b->enemyPile.end());
      b->enemyPile.clear();
    }
    if (AIController* ai = enemy.get()) ai->FillHand();
  } else if (Deck* pd = playerDeck.get()) {
    pd->cards.insert(pd->cards.end(), b->playerPile.begin(), b->playerPile.end());
    b->playerPile.clear();
  }
  if (GameUIManager* ui = uiManager.get()) ui->UpdateDeckNum();
}

void GameManager::selectSlot(CardSlot* slot) {
  if (!slot || !slot->card) return;
  // The press that began this tap already chose the slot (and let its highlight go), so the tap
  // only has to show the choice.
  if (selectedSlot.get() == slot) {
    if (turnAvailable && playerOnTurn == PlayerIndex::PLAYER) slot->HighlightSlot();
    return;
  }
  if (CardSlot* prev = selectedSlot.get()) prev->ResetHighlight(false);
  selectedSlot = slot->ref<CardSlot>();
  slot->HighlightSlot();
}

void GameManager::SelectHoveringSlot(int slot) {
  if (CardSlot* prev = selectedSlot.get()) prev->ResetHighlight(false);
  if (slot < 0 || slot >= static_cast<int>(handSlots.size())) return;
  CardSlot* s = handSlots[slot].get();
  if (!s) return;
  if (turnAvailable && timeIsRunnig) {
    // An empty hand place (the deck has run dry) has nothing to pick up.
    if (!s->card) return;
    if (GameplayTutorial* t = tutorialManager.get()) {
      int allowed = t->GetAllowedCardIndex(turn / 2);
      // After the scripted turns any card may be played.
      if (allowed >= 0 && slot != allowed) return;
      if (allowed >= 0 && s->card) {
        if (MoveCursor* cursor = t->moveCursor.get())
          s->card->gameObject()->SetParent(cursor->gameObject()->parent());
        t->StopPulsingCard();
      }
    }
    selectedSlot = s->ref<CardSlot>();
    hoveringSlot = s->ref<CardSlot>();
    if (GameObject* p = s->gameObject()->parent()) p->SetAsLastSibling();
    if (Card* c = s->card.get()) c->transform().localScale = {DRAG_SCALE, DRAG_SCALE, 1};
  } else if (playerOnTurn == PlayerIndex::ENEMY) {
    if (GameUIManager* ui = uiManager.get()) ui->ActivateOponnentTurnText();
  }
}

void GameManager::Update() {
  if (CardSlot* h = hoveringSlot.get())
    if (Card* c = h->card.get()) {
      Vec2 p = Input::mousePosition();
      c->transform().setPosition({p.x, p.y, 0});
    }
  if (Application::isDev()) {
    if (Input::GetKeyDown("space"))
      if (Ads* a = ads.get()) a->ShowAd();
    if (Input::GetKeyDown("p")) timeIsRunnig = !timeIsRunnig;
  }
}

bool GameManager::IsIdle() {
  // Nothing moves by itself: no card follows the pointer, no countdown has run out (a running one
  // only counts), no debug keys.
  if (hoveringSlot || Application::isDev()) return false;
  return !GameOn || timeRemaining > 0;
}

void GameManager::DeselectHover() {
  CardSlot* h = hoveringSlot.get();
  if (!turnAvailable || !h || !h->card) return;
  Card* c = h->card.get();
  c->transform().setPosition(h->transform().position());
  // A long press shows the card's details: it places nothing and leaves nothing chosen.
  const bool inspecting = CardDetails::IsOpen();
  bool placed = false;
  if (Tile* t = curr_tile.get(); t && !inspecting) {
    ClickTile(t);
    placed = h->card.get() != c;
  }
  // In the first match a card let go anywhere but on its open tile (beside the board, or on a
  // closed tile) goes back into its slot and pulses again, so the player sees what to do.
  if (!placed)
    if (GameplayTutorial* tut = tutorialManager.get()) {
      c->gameObject()->SetParent(h->gameObject());
      c->transform().setPosition(h->transform().position());
      if (tut->GetAllowedCardIndex(turn / 2) >= 0) tut->PulseCard(c->gameObject());
    }
  if (CardSlot* still = hoveringSlot.get())
    if (Card* held = still->card.get()) held->transform().localScale = {1, 1, 1};
  hoveringSlot.reset();
  if (inspecting)
    if (CardSlot* s = selectedSlot.get()) {
      s->ResetHighlight(false);
      selectedSlot.reset();
    }
}

void GameManager::StartTileHoover(int tileIdx) {
  if (!board || tileIdx < 0 || tileIdx >= static_cast<int>(board->tiles.size())) return;
  curr_tile = board->tiles[tileIdx];
}

void GameManager::ExitTileHoover() { curr_tile.reset(); }

void GameManager::ClickTile(Tile* tile) {
  if (!turnAvailable || !tile || tile->IsBlocked() || tile->card || playerOnTurn != PlayerIndex::PLAYER) return;
  CardSlot* s = selectedSlot.get();
  // An empty hand place has nothing to play; placing "nothing" would still pass the turn.
  if (!s || !s->card) return;
  s->ResetHighlight(true);
  PlaceCard(tile, s->card.get(), PlayerIndex::PLAYER);
}

void GameManager::PlaceCard(Tile* tile, Card* card, PlayerIndex player) {
  // Once the match is over (the player gave up while the opponent was thinking) the board stays
  // as the result popup and the interstitial show it.
  if (!tile || gameOverCalled_) return;
  if (GameplayTutorial* t = tutorialManager.get()) t->ResetHighlight();
  SoundBoard::PlaySoundEffect(SoundEffect::CARD_DRAW);
  timeIsRunnig = false;
  turn += 1;
  if (card && card->cardType == CardType::SPELL) Log::Info(ToString(card->cardType) + " used ");
  if (player == PlayerIndex::PLAYER && !selectedSlot) return;
  BoardManager* b = board.get();
  if (player == PlayerIndex::ENEMY) {
    if (card) {
      MatchRecorder::PlacementStarted(*this, tile, card, player);
      b->PlaceCard(tile->posX, tile->posY, card, static_cast<int>(playerOnTurn));
      card->SetIndicatorsVisible(true);
    }
    turnAvailable = false;
  } else {
    CardSlot* s = selectedSlot.get();
    if (s->card && turnAvailable) {
      MatchRecorder::PlacementStarted(*this, tile, s->card.get(), player);
      b->PlaceCard(tile->posX, tile->posY, s->card.get(), static_cast<int>(playerOnTurn));
      s->card.reset();
      selectedSlot.reset();
      turnAvailable = false;
    }
  }
  if (GameUIManager* ui = uiManager.get()) ui->UpdateDeckNum();
  turnPause_ = scheduleTurnStart(player);
  if (AIController* ai = enemy.get(); ai && ai->GetCardsCount() <= 1) ResetDeck(PlayerIndex::ENEMY);
  if (Deck* pd = playerDeck.get(); pd && pd->availableCards() == 0) ResetDeck(PlayerIndex::PLAYER);
}

TweenHandle GameManager::scheduleTurnStart(PlayerIndex player) {
  turnPauseBy_ = player;
  Ref<GameManager> self = ref<GameManager>();
  return Tweener::DelayedCall(TURN_PAUSE, [self, player] {
    GameManager* gm = self.get();
    // A turn still due when the match has ended (given up during the pause) is not started.
    if (!gm || gm->gameOverCalled_) return;
    int full = gm->ROUND_TIME * FIXED_STEPS_PER_SECOND;
    if (GameUIManager* ui = gm->uiManager.get()) {
      ui->setTimer(full, full);
      ui->UpdateDeckNum();
    }
    gm->timeRemaining = full;
    // This turn start is already in the match saved when the placement resolved (the pause that
    // leads to it included): it needs no save of its own.
    gm->turnStartSaved_ = true;
    if (player == PlayerIndex::PLAYER)
      gm->StartEnemyTurn();
    else
      gm->StartPlayerTurn();
    gm->turnStartSaved_ = false;
  }, gameObject());
}

void GameManager::resumeTurnPause(PlayerIndex placedBy, double position) {
  turnPause_ = scheduleTurnStart(placedBy);
  turnPause_.Goto(position);
}

void GameManager::StartEnemyTurn() {
  if (!turnStartSaved_) snapshotDue_ = true;
  MatchRecorder::TurnStart recorded(*this, PlayerIndex::ENEMY);
  if (GameplayTutorial* t = tutorialManager.get()) {
    if (turn <= 7) t->DeactivateClown();
    t->StopPulsingCard();
    if (MoveCursor* m = t->moveCursor.get()) m->DeactivateCursor();
    t->BlockTiles(turn / 2, PlayerIndex::ENEMY);
  }
  colourTimer(PlayerIndex::ENEMY);
  if (!board->HasEmptyTile()) {
    GameOver(false);
    return;
  }
  activatePlague(PlayerIndex::PLAYER);
  if (GameOn)
    if (GameUIManager* ui = uiManager.get()) ui->ShowTurnText(PlayerIndex::ENEMY);
  hoveringSlot.reset();
  if (AIController* ai = enemy.get()) {
    if (GameplayTutorial* t = tutorialManager.get()) {
      Log::Info("TUTORIAL AC");
      ai->PlayTutorialTurn(t->GetEnemyCard(turn / 2));
    } else {
      ai->PlayTurn();
    }
  }
  playerOnTurn = PlayerIndex::ENEMY;
  if (hasEmptyHandSlot()) {
    drawCardToHand();
    if (Deck* pd = playerDeck.get(); pd && pd->availableCards() > 0) drawPreviewCard();
  }
}

void GameManager::StartPlayerTurn() {
  if (!turnStartSaved_) snapshotDue_ = true;
  MatchRecorder::TurnStart recorded(*this, PlayerIndex::PLAYER);
  colourTimer(PlayerIndex::PLAYER);
  if (GameplayTutorial* t = tutorialManager.get()) {
    if (turn <= 5) t->ActivateClown(turn / 2);
    t->BlockTiles(turn / 2, PlayerIndex::PLAYER);
    t->HighlightCard(turn / 2);
  }
  // A full board ends the match here, and nothing of this turn start follows (no plague heal under
  // the result popup, no banner).
  if (!board->HasEmptyTile()) {
    GameOver(false);
    return;
  }
  if (turnAvailable) return;
  activatePlague(PlayerIndex::ENEMY);
  playerOnTurn = PlayerIndex::PLAYER;
  timeRemaining = ROUND_TIME * FIXED_STEPS_PER_SECOND;
  if (GameOn)
    if (GameUIManager* ui = uiManager.get()) ui->ShowTurnText(PlayerIndex::PLAYER);
  turnAvailable = true;
}

void GameManager::FixedUpdate() {
  if (!GameOn) return;
  int full = ROUND_TIME * FIXED_STEPS_PER_SECOND;
  if (timeRemaining <= 0) {
    int placements = turn;
    DeselectHover();
    turnAvailable = false;
    // A card held over a free tile when the time ran out has just been placed, and that placement
    // starts the opponent's turn after its pause; starting it here as well would let the opponent
    // move twice.
    if (turn == placements) StartEnemyTurn();
    timeRemaining = full;
  } else if (timeIsRunnig) {
    timeRemaining -= 1;
    if (GameUIManager* ui = uiManager.get()) ui->setTimer(full, timeRemaining);
  }
}

void GameManager::activatePlague(PlayerIndex player) {
  Deck* d = deckOf(player);
  if (!d || d->activeBonus != Deck::BonusName::PLAGUE || !board) return;
  bool healed = false;
  for (auto& t : board->tiles) {
    Tile* tile = t.get();
    if (!tile || !tile->card) continue;
    Card* c = tile->card.get();
    if (c->owner == player && c->damageTaken > 0) {
      int damageBefore = c->damageTaken;
      c->RecieveHeal(-1);
      MatchRecorder::PlagueHealed(*this, tile, damageBefore);
      // A card that takes no heals (a building without the builder bonus) stays as it was.
      healed = healed || c->damageTaken < damageBefore;
    }
  }
  if (healed) SoundBoard::PlaySoundEffect(SoundEffect::HEAL);
}

void GameManager::OnApplicationFocus(bool focused) {
  if (focused || !GameOn) return;
  DeselectHover();
  if (GameUIManager* ui = uiManager.get()) ui->ShowSettings();
}

void GameManager::ToggleSound() {
  SoundBoard::soundEnabled = !SoundBoard::soundEnabled;
  if (GameUIManager* ui = uiManager.get()) ui->SetEfectsEnabled(SoundBoard::soundEnabled);
  SoundBoard::ToggleEffects(SoundBoard::soundEnabled);
}

void GameManager::ToggleMusic() {
  SoundBoard::musicEnabled = !SoundBoard::musicEnabled;
  if (GameUIManager* ui = uiManager.get()) ui->SetMusicEnabled(SoundBoard::musicEnabled);
  SoundBoard::ToggleMusic(SoundBoard::musicEnabled);
}

void GameManager::ResetTimer() { timeRemaining = ROUND_TIME * FIXED_STEPS_PER_SECOND; }

int GameManager::GetCardsInHandsCount() const {
  int n = 0;
  for (auto& s : handSlots)
    if (CardSlot* slot = s.get(); slot && slot->card) ++n;
  if (CardSlot* p = previewCard.get(); p && p->card) ++n;
  return n;
}

void GameManager::GameOver(bool leftMatch) {
  GameOn = false;
  // A match ends once: a turn start still pending after giving up, or the opponent finding no
  // free tile, must not pay, rate or count the match a second time.
  if (gameOverCalled_) return;
  gameOverCalled_ = true;
  // Without an ad the settlement happens right here: the match counter and every reward key land
  // together or, after a crash, not at all.
  PrefsStore::Transaction tx;
  Log::Info("GAME OVER");
  int matches = PrefsStore::GetIntInRange("ads_matches", 1, 1, MAX_MATCHES);
  Log::Info("Matches played: " + std::to_string(matches));
  MatchRecorder::MatchOver(*this, matches % 2 == 0 && ads);
  if (matches % 2 != 0 || !ads) {
    Log::Info("Dont show ad");
    InitGameOver(leftMatch);
  } else {
    Log::Info("Show ad");
    Ref<GameManager> self = ref<GameManager>();
    ads->OnAdCompleted.AddListener([self, leftMatch] {
      if (GameManager* gm = self.get()) gm->InitGameOver(leftMatch);
    });
    ads->ShowAd();
  }
  PrefsStore::SetInt("ads_matches", matches + 1);
  tx.Commit();
}

void GameManager::InitGameOver(bool leftMatch) {
  if (settled_) return;
  settled_ = true;
  const MatchRecorder::Settlement before = MatchRecorder::BeforeSettling(*this);
  // The first match's completion, gold, stars and skill difference are saved as one change.
  PrefsStore::Transaction tx;
  if (tutorialActive) {
    PrefsStore::SetInt("tutorialCompleted", 1);
    PrefsStore::SetString("ownedCards", STARTING_COLLECTION);
  }
  int map = ArenaManager::SelectedArena(0);
  int F = ArenaManager::GetWinBonus(map);
  if (AudioSource* m = SoundBoard::musicAudioSource.get()) m->player().Pause();
  int D = board ? board->destroyedCards : 0;
  int K = map * 5 + 5;
  Log::Info("gained gold: " + std::to_string(D * K));
  Log::Info("You destroyed " + std::to_string(D) + ", bonus for each kill is " + std::to_string(K));
  GameUIManager* ui = uiManager.get();
  bool won = !leftMatch && board && board->GetWinner() == PlayerIndex::PLAYER;
  int S = 0;
  if (!won) {
    SoundBoard::PlaySoundEffect(SoundEffect::BATTLE_LOSE);
    playerData->ChangeSkillDifference(false);
    if (ui) ui->ShowLooseScreen(playerData->gold, 0, D);
    PrefsStore::SetInt("gold", PlayerData::Add(playerData->gold, D * K, PlayerData::MAX_GOLD));
  } else {
    SoundBoard::PlaySoundEffect(SoundEffect::BATTLE_WIN);
    playerData->ChangeSkillDifference(true);
    S = getRewardStars();
    if (ui) ui->ShowStars(S);
    Log::Info("reward: " + std::to_string(S) + ", actual: " + std::to_string(playerData->stars));
    if (ui) ui->ShowWinScreen(playerData->gold, F, D);
    PrefsStore::SetInt("gold", PlayerData::Add(playerData->gold, F + D * K, PlayerData::MAX_GOLD));
    PrefsStore::SetInt("stars", PlayerData::Add(playerData->stars, S, PlayerData::MAX_STARS));
    playerData->AddStars(S);
  }
  MatchHistory::Settled(*this, won, leftMatch, won ? F + D * K : D * K, S);
  // The match is paid: nothing is left to resume.
  MatchSnapshot::Clear();
  tx.Commit();
  MatchRecorder::MatchSettled(*this, before, won, leftMatch, S, D);
  if (onSettled) onSettled(*this, won, leftMatch);
}

int GameManager::getRewardStars() const {
  auto scores = board->WeightedScores();
  int margin = scores[0] - scores[1];
  if (margin == 1) return 1;
  if (margin == 3) return 2;
  return 3;
}

namespace {
const bool registered = [] {
  ComponentType<GameManager>("GameManager")
      .field("placeHolderCard", &GameManager::placeHolderCard)
      .field("playerDeck", &GameManager::playerDeck)
      .field("enemyDeck", &GameManager::enemyDeck)
      .field("ads", &GameManager::ads)
      .field("enemy", &GameManager::enemy)
      .field("ROUND_TIME", &GameManager::ROUND_TIME)
      .field("blockTutorial", &GameManager::blockTutorial)
      .method("SelectHoveringSlot", &GameManager::SelectHoveringSlot)
      .method("DeselectHover", &GameManager::DeselectHover)
      .method("StartTileHoover", &GameManager::StartTileHoover)
      .method("ExitTileHoover", &GameManager::ExitTileHoover)
      .method("ToggleSound", &GameManager::ToggleSound)
      .method("ToggleMusic", &GameManager::ToggleMusic);
  return true;
}();
}  // namespace
