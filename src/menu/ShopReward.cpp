// The shop's three card offers: refills, claims, the shop period with its countdown and reminder.
#include "menu/ShopReward.h"

#include <chrono>
#include <cstdio>

#include "audio/SoundBoard.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "menu/MenuManager.h"
#include "menu/MenuUIManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/NotificationScheduler.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/Tweener.h"
#include "profile/PlayerData.h"
#include "shell/LocalizationManager.h"
#include "shell/LocalizedText.h"
#include "tutorial/TutorialManager.h"

using namespace eng;

namespace {
// Offers three cards per shop period, the first free and the others for gold. Init fills the slots
// from saved entries or new draws and wires the buttons to claim, which moves a card into the
// collection and leaves a faded copy in its place. The period begins with the first claim after
// the old one has passed, not with the refill, so unclaimed offers wait without a countdown. When
// the countdown runs out it clears the claims, marks new cards as due under NEW_CARDS_KEY and
// calls Init again. The prefs store carries offers, claims and that mark between runs.
constexpr Rarity C = Rarity::COMMON, R = Rarity::RARE, E = Rarity::EPIC, L = Rarity::LEGENDARY;
constexpr Color GREYED{0.6f, 0.6f, 0.6f, 1};
constexpr Color WHITE{1, 1, 1, 1};
constexpr float AUTO_SIZE_BLINK = 0.1f;
constexpr float LANGUAGE_AUTO_SIZE_BLINK = 0.5f;

// Accepts both spellings of true; any other stored text counts as false. The fallback applies when
// nothing is stored.
bool readBool(const std::string& key, bool fallback) {
  std::string v = PrefsStore::GetString(key, fallback ? "true" : "false");
  return v == "true" || v == "True";
}

// Turns automatic font sizing on, and off again a moment later, so that the text is fitted once.
void fitOnce(Text* text, float seconds) {
  if (!text) return;
  text->autoSize = true;
  // The text may be destroyed before the delay is over, so it is looked up again then.
  Ref<Text> ref = text->ref<Text>();
  Tweener::DelayedCall(seconds, [ref] {
    if (Text* t = ref.get()) t->autoSize = false;
  }, text->gameObject());
}
}  // namespace

// The row is the tier from getTier and the column is the slot. Each entry is the highest rarity
// that slot can draw, not a fixed one: in row 3 the last slot can give anything up to EPIC.
const std::array<std::array<Rarity, ShopReward::SLOTS>, 7> ShopReward::rewardRarities = {{
    {C, C, C},
    {C, C, R},
    {C, R, R},
    {C, R, E},
    {R, R, E},
    {R, E, E},
    {R, E, L},
}};

void ShopReward::Awake() {
  UpdatePricesAvailability();
  fitOnce(timeText.get(), AUTO_SIZE_BLINK);
}

// The language listener captures this, so it must not outlive the component.
void ShopReward::OnDestroy() {
  if (languageListener_) LocalizationManager::LocalizationChanged.RemoveListener(languageListener_);
  languageListener_ = 0;
}

// Finds the first threshold that is not below the star count; a count equal to a threshold still
// belongs to it. With thresholds of 10 and 20, 10 stars give tier 0 and 11 give tier 1. The result
// is used as a row of rewardRarities, so it must stay within 0 to 6.
int ShopReward::getTier(int stars) const {
  if (stars <= 0) return 0;
  int previous = 0;
  for (int i = 0; i < static_cast<int>(tiersTresholds.size()); ++i) {
    if (tiersTresholds[i] >= stars && previous < stars) return i;
    previous = tiersTresholds[i];
  }
  Log::Info("STARS:" + std::to_string(stars) + " TIER>> " + std::to_string(6));
  // More stars than the last threshold stay in the table's last row.
  return 6;
}

// Hours are not folded into days: 90061 seconds read 25:01:01. A time already past shows as zero.
std::string ShopReward::FormatTimeLeft(long long seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return buf;
}

// Reads a saved offer, four characters of card id followed by one rarity digit: "00422" would be
// card 0042 with rarity 2. An entry is refused if it is blank, has the wrong length or names a
// card the loader does not know. On refusal out is left unchanged.
bool ShopReward::ParseEntry(const std::string& text, Entry& out) {
  if (text.size() != 5 || text.compare(0, 4, NONE) == 0) return false;
  const char digit = text[4];
  if (digit < '0' || digit > '3') return false;
  const std::string id = text.substr(0, 4);
  if (id == Card::EMPTY_ID || !CardLoader::FindDefinition(id)) return false;
  out.id = id;
  out.rarity = static_cast<Rarity>(digit - '0');
  return true;
}

// Switches the shop's own alert and the one in the menu's interface together, so the two agree.
void ShopReward::showAlerts(bool shown) {
  if (GameObject* a = claimAlert.get()) a->SetActive(shown);
  if (MenuManager* mm = menuManager.get())
    if (MenuUIManager* ui = mm->uiManager.get())
      if (GameObject* a = ui->claimAlert.get()) a->SetActive(shown);
}

// Takes the key that setClaimLabel gave the free slot off its label again; a label without a
// LocalizedText is left as it is.
void ShopReward::clearLabelKey(int slot) {
  Text* label = slot < static_cast<int>(pricesText.size()) ? pricesText[slot].get() : nullptr;
  if (!label) return;
  if (auto* localized = label->GetComponent<LocalizedText>()) {
    localized->LocalizationKey = LocalizedText::NONE;
    localized->Localize();
  }
}

// The free slot shows a translated word, which needs a LocalizedText on the label; the paid slots
// show a plain number. prices_ must be set for the slot beforehand.
void ShopReward::setClaimLabel(int slot) {
  Text* label = pricesText[slot].get();
  if (!label) return;
  if (slot == 0) {
    auto* localized = label->GetComponent<LocalizedText>();
    if (!localized) localized = label->gameObject()->AddComponent<LocalizedText>();
    localized->LocalizationKey = "claim";
    localized->upperCase = true;
    localized->Localize();
  } else {
    label->setText(std::to_string(prices_[slot]));
  }
}

Card* ShopReward::fadedCopy(const std::string& id, Rarity rarity) {
  Card* card = CardLoader::GetEmptyCard();
  if (!card) return nullptr;
  card->Init(id, true, rarity);
  if (Image* i = card->icon.get()) i->setColor({1, 1, 1, CLAIMED_ALPHA});
  if (Image* b = card->background.get()) b->setColor({1, 1, 1, CLAIMED_ALPHA});
  return card;
}

void ShopReward::keepPeriodWithinReach() {
  // The device clock went back: the period would now end more than a full period from now.
  const std::time_t now = std::time(nullptr);
  const std::time_t end = playerData->GetResetTime();
  // If the clock is set back three hours, the saved end lies a period and three hours away. An end
  // exactly one period away is still accepted.
  if (end <= now + SHOP_RESET_SECONDS) return;
  Log::Warning("the shop period ended " + PlayerData::FormatTime(end) +
               ", more than a period from now (the clock went back); it ends a period from now instead");
  PrefsStore::Transaction tx;
  const std::time_t fixed = playerData->setShopResetTime(SHOP_RESET_SECONDS);
  // The reminder was set for the old end and has to move with it.
  scheduleNotification(fixed);
  tx.Commit();
}

// Brings the whole screen in line with the saved state, and can be called again at any time: the
// countdown does so when a period ends. Slots that already hold a card are kept, apart from those
// emptied because the period has passed.
void ShopReward::Init(PlayerData* player, MenuManager* manager) {
  playerData = player;
  menuManager = manager ? manager->ref<MenuManager>() : Ref<MenuManager>();
  if (!playerData) return;
  // One countdown for the screen, however often it is shown.
  stopCountdown();
  const bool newCards = readBool(NEW_CARDS_KEY, true);
  if (playerData->ShopResetTimePassed()) {
    if (Text* t = timeText.get()) t->setText("");
    for (auto& s : slots)
      if (CardSlot* slot = s.get()) slot->ClearSlot();
    // The mark is true once per period. After the refill it is false, so opening the shop again
    // before any claim shows the same offers and does not draw others.
    if (newCards) {
      PrefsStore::Transaction tx;
      PrefsStore::SetString(NEW_CARDS_KEY, "false");
      for (int i = 0; i < SLOTS; ++i) PrefsStore::SetString(SlotKey(i), NONE);
      playerData->SetClaimedShopsSlots({false, false, false});
      tx.Commit();
      showAlerts(true);
    }
  } else {
    keepPeriodWithinReach();
    shopReset = playerData->GetResetTime();
    // claim reads this value back while the period is running.
    playerData->newRewardTime = shopReset;
    startCountdown();
  }

  // Read after the refill above, which may just have cleared the flags.
  claims_ = playerData->GetClaimedShopSlots();
  tier = getTier(playerData->stars);
  for (int i = 0; i < SLOTS && i < static_cast<int>(slots.size()); ++i) {
    CardSlot* slot = slots[i].get();
    Button* button = i < static_cast<int>(btns.size()) ? btns[i].get() : nullptr;
    Text* label = i < static_cast<int>(pricesText.size()) ? pricesText[i].get() : nullptr;
    if (!slot) continue;
    if (i < static_cast<int>(claimedMarks.size()))
      if (GameObject* mark = claimedMarks[i].get()) mark->SetActive(claims_[i]);
    if (claims_[i]) {
      if (i == 0) {
        showAlerts(false);
        clearLabelKey(0);
      }
      if (button) button->setInteractable(false);
      if (label) label->gameObject()->SetActive(false);
      // On a repeated Init the faded copy is already in place, and a second one is not made.
      if (slot->IsEmpty()) {
        Entry entry;
        if (ParseEntry(PrefsStore::GetString(SlotKey(i), NONE), entry)) {
          if (Card* copy = fadedCopy(entry.id, entry.rarity)) slot->InsertCard(copy);
        } else {
          Log::Warning("shop slot " + std::to_string(i) + " was claimed but its card is not readable; it stays empty");
        }
      }
      continue;
    }
    // A card still on offer keeps its label, price and button listener from the Init that inserted
    // it.
    if (!slot->IsEmpty()) continue;
    if (button) button->setInteractable(true);
    Entry entry;
    const std::string saved = PrefsStore::GetString(SlotKey(i), NONE);
    if (!ParseEntry(saved, entry)) {
      // A blank entry is normal after a refill and draws quietly; other unreadable text is worth a
      // warning.
      if (saved.compare(0, 4, NONE) != 0) Log::Warning("shop slot entry \"" + saved + "\" is not a card; a new one is drawn");
      const int highest = static_cast<int>(rewardRarities[tier][i]);
      // The + 1 lets the table's rarity itself be drawn. If that rarity has number 2, the draw is
      // among 0, 1 and 2.
      entry.rarity = static_cast<Rarity>(Random::Range(0, highest + 1));
      entry.id = CardLoader::GetRandomID();
      // Stored at once, so the next Init finds this card and does not draw again.
      PrefsStore::SetString(SlotKey(i), entry.id + std::to_string(static_cast<int>(entry.rarity)));
    }
    Card* card = CardLoader::GetEmptyCard();
    if (!card) continue;
    card->Init(entry.id, true, entry.rarity);
    slot->InsertCard(card);
    prices_[i] = i == 0 ? 0 : card->GetGoldValue();
    setClaimLabel(i);
    if (label) label->gameObject()->SetActive(true);
    if (button) {
      // The button may still carry the listener of an earlier offer; left there, one press would
      // claim twice, once at the old price.
      if (listeners[i]) button->onClick.RemoveListener(listeners[i]);
      const int price = prices_[i];
      listeners[i] = button->onClick.AddListener([this, i, price] { claim(i, price); });
    }
  }
  UpdatePricesAvailability();
}

// Completes the purchase of one slot. It leaves early if the slot is already claimed, the gold
// does not cover the price or the slot holds no card, and no gold or card has moved by then.
void ShopReward::claim(int i, int price) {
  if (claims_[i]) return;
  MenuManager* mm = menuManager.get();
  if (!mm || !playerData) return;
  if (i == 0) {
    showAlerts(false);
    clearLabelKey(0);
    // Invoke finds the method by this string, so it has to match the name registered at the end.
    if (mm->tutorialManager && mm->tutorialManager->isActive()) Invoke("ActivatePackTutorial", 0.1f);
  }
  Button* button = i < static_cast<int>(btns.size()) ? btns[i].get() : nullptr;
  if (button && button->IsInteractable()) SoundBoard::PlaySoundEffect(SoundEffect::BUY_CARD);
  // Spending the last gold is allowed: 100 gold for a price of 100 leaves 0 and passes.
  if (mm->GetCurrentGold() - price < 0) return;

  CardSlot* slot = slots[i].get();
  Card* card = slot ? slot->heldCard() : nullptr;
  if (!card) return;
  // Copied now because the card leaves the slot below, and the faded copy is made from these
  // afterwards.
  const std::string id = card->id;
  const Rarity rarity = card->rarity;
  // Gold, the collection, the shop period and the claimed flags are saved together.
  PrefsStore::Transaction tx;
  mm->AddGold(-price, false);
  if (i < static_cast<int>(pricesText.size()))
    if (Text* label = pricesText[i].get()) label->gameObject()->SetActive(false);
  if (button) button->setInteractable(false);
  // Runs after the gold has dropped and this button is locked, so the remaining offers are judged
  // by the new amount.
  UpdatePricesAvailability();
  Log::Info(id);
  mm->AddCard(card, false);
  mm->saveCollection();
  slot->InsertCard(nullptr);
  mm->sortCollection();
  if (Card* copy = fadedCopy(id, rarity)) slot->InsertCard(copy);
  if (i < static_cast<int>(claimedMarks.size()))
    if (GameObject* mark = claimedMarks[i].get()) mark->SetActive(true);

  // The first claim after a period has passed starts the next one. The new-cards mark is set now,
  // so the refill happens when this new period ends.
  if (playerData->ShopResetTimePassed()) {
    shopReset = playerData->setShopResetTime(SHOP_RESET_SECONDS);
    claims_ = {false, false, false};
    PrefsStore::SetString(NEW_CARDS_KEY, "true");
    scheduleNotification(shopReset);
    startCountdown();
  } else {
    shopReset = playerData->newRewardTime;
  }
  // Set after the reset above, which would otherwise wipe out this claim.
  claims_[i] = true;
  playerData->SetClaimedShopsSlots(claims_);
  PrefsStore::SetString(LAST_CLAIM_KEY, PlayerData::FormatTime(std::time(nullptr)));
  tx.Commit();
}

// Plans the reminder for the moment the period ends, with its texts in the language current at
// this time.
void ShopReward::scheduleNotification(std::time_t at) {
  NotificationScheduler::CancelAllDisplayed();
  NotificationScheduler::RegisterChannel({CHANNEL_ID, "Reward Channel", "Reward notification",
                                          NotificationScheduler::IMPORTANCE_DEFAULT});
  Notification n;
  n.title = LocalizationManager::Localize("Notification_head");
  n.text = LocalizationManager::Localize("Notification_content");
  n.fireTime = std::chrono::system_clock::from_time_t(at);
  n.largeIcon = NOTIFICATION_ICON;
  const int id = NotificationScheduler::Schedule(n, CHANNEL_ID);
  if (NotificationScheduler::Status(id) == NotificationStatus::Scheduled) {
    // Only the newest reminder is kept.
    NotificationScheduler::CancelAll();
    NotificationScheduler::Schedule(n, CHANNEL_ID);
  }
}

// Shows what the current gold can pay for. Paid card offers are just tinted grey, while pack
// buttons are really disabled. The loop starts at 1 because the first slot is free.
void ShopReward::UpdatePricesAvailability() {
  MenuManager* mm = menuManager.get();
  if (!mm) return;
  const int gold = mm->GetCurrentGold();
  for (int i = 1; i < SLOTS && i < static_cast<int>(btns.size()); ++i) {
    Button* b = btns[i].get();
    if (!b) continue;
    Image* img = b->GetComponent<Image>();
    if (!img) continue;
    // A claimed slot's button is no longer interactable and stays white, whatever its price.
    img->setColor(b->interactable && prices_[i] > gold ? GREYED : WHITE);
  }
  for (int i = 0; i < SLOTS && i < static_cast<int>(mm->shopButtons.size()); ++i)
    if (Button* b = mm->shopButtons[i].get()) b->setInteractable(gold >= PACK_COSTS[i]);
}

// Called by name shortly after the free claim. The callback holds a Ref to the menu, which may be
// gone when the tutorial phase calls it.
void ShopReward::ActivatePackTutorial() {
  MenuManager* mm = menuManager.get();
  if (!mm || !mm->tutorialManager) return;
  Ref<MenuManager> ref = menuManager;
  mm->tutorialManager->ActivateTutorial(TutorialPhase::PACK, [ref] {
    if (MenuManager* m = ref.get())
      if (MenuUIManager* ui = m->uiManager.get()) ui->dragAllowed = true;
  });
}

bool ShopReward::countdownRunning() const { return countdown_ && IsRoutineRunning(countdown_); }

// A handle of 0 means no countdown, so stopping twice does no harm.
void ShopReward::stopCountdown() {
  if (countdown_) StopCoroutine(countdown_);
  countdown_ = 0;
}

void ShopReward::startCountdown() {
  stopCountdown();
  countdown_ = StartCoroutine(countdown());
}

// Works out the time from the clock on each call instead of counting down, so a late tick or a
// pause causes no drift.
void ShopReward::showTimeLeft() {
  Text* t = timeText.get();
  if (!t) return;
  t->setText(prefix_ + FormatTimeLeft(static_cast<long long>(shopReset - std::time(nullptr))));
  const std::string& font = LocalizationManager::CurrentFont();
  if (!font.empty()) t->setFont(font);
}

// Refreshes the time once a second until the period has passed, then prepares the refill and hands
// over to Init. It needs shopReset to be set before it starts.
Routine ShopReward::countdown() {
  prefix_ = LocalizationManager::Localize("next_in") + "\n";
  // Added once for the component's life, however many countdowns are started; it is removed in
  // OnDestroy.
  if (!languageListener_)
    languageListener_ = LocalizationManager::LocalizationChanged.AddListener([this] {
      prefix_ = LocalizationManager::Localize("next_in") + "\n";
      fitOnce(timeText.get(), LANGUAGE_AUTO_SIZE_BLINK);
      // The listener outlasts the countdown, and without this check a language change would write
      // a time into a text that was emptied.
      if (countdownRunning()) showTimeLeft();
    });
  showTimeLeft();
  co_await Seconds(1);
  for (;;) {
    if (playerData->ShopResetTimePassed()) {
      {
        PrefsStore::Transaction tx;
        playerData->SetClaimedShopsSlots({false, false, false});
        PrefsStore::SetString(NEW_CARDS_KEY, "true");
        tx.Commit();
      }
      // Init begins by stopping the running countdown, which is this very routine. Clearing the
      // handle first keeps it from stopping itself halfway.
      countdown_ = 0;
      Init(playerData, menuManager.get());
      co_return;
    }
    showTimeLeft();
    co_await Seconds(1);
  }
}

namespace {
// Registers the members by string name during static initialisation. ActivatePackTutorial has to
// stay in the list under this name, as claim invokes it by string.
const bool registered = [] {
  ComponentType<ShopReward>("ShopReward")
      .field("slots", &ShopReward::slots)
      .field("pricesText", &ShopReward::pricesText)
      .field("btns", &ShopReward::btns)
      .field("timeText", &ShopReward::timeText)
      .field("claimAlert", &ShopReward::claimAlert)
      .field("claimedMarks", &ShopReward::claimedMarks)
      .field("menuManager", &ShopReward::menuManager)
      .method("UpdatePricesAvailability", &ShopReward::UpdatePricesAvailability)
      .method("ActivatePackTutorial", &ShopReward::ActivatePackTutorial);
  return true;
}();
}  // namespace
