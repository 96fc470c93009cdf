// The star reward track: tiers, the claim panel, claims of each reward kind and the card popup.
#include "menu/RewardManager.h"

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "menu/MenuManager.h"
#include "menu/MenuUIManager.h"
#include "menu/Pack.h"
#include "menu/Reward.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "profile/PlayerData.h"
#include "shell/LocalizationManager.h"
#include "tutorial/TutorialManager.h"

using namespace eng;

// Pays out the star track tier by tier and remembers in the prefs store how far the player has
// come. Init turns the last claimed tier into nextTier and builds next_reward, which feeds the
// preview, the description text and the claim. ClaimReward grants that reward, moves nextTier on
// and builds the Reward after it, so Init has to run first: until then next_reward is null and a
// claim does nothing. currStars and targetStars are worked out from nextTier and the targets
// copied here from Reward. A card reward is saved at once but joins the collection in memory when
// its popup ends.
RewardManager::RewardManager() {
  for (int i = 0; i < Reward::TIER_COUNT; ++i) tiers[i] = Reward::TierAt(i).target;
}

// Defined here, where Reward is a complete type: the header just forward-declares it, and the
// unique_ptr needs the full class to delete it.
RewardManager::~RewardManager() = default;

// Lets go of the reward as soon as the component is destroyed; ClaimReward, DescriptionText and
// updatePreview check for the null this leaves.
void RewardManager::OnDestroy() { next_reward.reset(); }

void RewardManager::Init(MenuManager* manager, PlayerData* player) {
  menuManager = manager ? manager->ref<MenuManager>() : Ref<MenuManager>();
  playerData = player;
  // The store holds the last tier claimed, so the one in progress is one higher: a saved 4 gives
  // tier 5. With nothing saved the fallback of -1 gives tier 0, unless TESTING_STARTING_TIER was
  // set to another start.
  nextTier = PrefsStore::GetInt(LAST_TIER_KEY, TESTING_STARTING_TIER) + 1;
  if (!Reward::ValidTier(nextTier)) {
    // A saved tier the track does not have: start the pass again rather than show no reward.
    Log::Warning("saved reward tier " + std::to_string(nextTier - 1) + " is outside the track; the track resumes at tier 1");
    nextTier = 1;
  }
  next_reward = std::make_unique<Reward>(nextTier, manager);
  updatePreview();
  descriptionKey = next_reward->descriptionKey();
  // The popup's first child carries the dimming image that playCardRewardAnimation fades; without
  // it background stays empty and the popup works without a fade.
  if (GameObject* popup = cardRewardPopup.get())
    if (GameObject* first = popup->child(0)) background = first->GetComponent<Image>() ? first->GetComponent<Image>()->ref<Image>() : Ref<Image>();
}

// Adds up the targets of the tiers before nextTier, the stars that earlier claims have used. With
// nextTier at 3 these are tiers 0, 1 and 2; at tier 0 there is nothing to add.
int RewardManager::currStars() const {
  if (nextTier < 1) return 0;
  int sum = 0;
  for (int i = 0; i < nextTier && i < static_cast<int>(tiers.size()); ++i) sum += tiers[i];
  // A sum of a whole track folds back to zero: 1267 gives 0, while 1266 stays 1266.
  return sum % TRACK_STARS;
}

int RewardManager::targetStars() const {
  return nextTier >= 0 && nextTier < static_cast<int>(tiers.size()) ? tiers[nextTier] : 0;
}

// Matches the reward to a sprite by name; if two sprites share the name, the later one in
// rewardImages wins.
void RewardManager::updatePreview() {
  if (!next_reward) return;
  SpriteRef icon;
  for (const auto& s : rewardImages)
    if (s && s->name() == next_reward->iconName()) icon = s;
  // No picture by that name: the preview keeps the one it has.
  if (!icon) return;
  if (Image* img = rewardImage.get()) img->setSprite(icon);
  // The claim button shows what it gives, too.
  if (GameObject* panel = claimPanel.get())
    if (GameObject* o = panel->Find("Icon"))
      if (auto* img = o->GetComponent<Image>()) img->setSprite(icon);
}

// Swaps the preview panel for the claim panel or back. It may be called repeatedly with the same
// value, as the running tweens are stopped before new ones start.
void RewardManager::SetClaimAvailable(bool available) {
  Log::Info(std::string("Setting availabele claim ") + (available ? "True" : "False"));
  claimAvailable_ = available;
  if (GameObject* r = rewardPanel.get()) r->SetActive(!available);
  if (GameObject* c = claimPanel.get()) c->SetActive(available);
  if (GameObject* s = claimShine.get()) s->SetActive(available);
  // Both loops are endless, so they have to be killed here, also when the claim is being hidden;
  // otherwise a second call would stack another pair on the same objects.
  shineTween_.Kill();
  pulseTween_.Kill();
  if (!available) return;
  if (GameObject* s = claimShine.get()) {
    // A killed turn leaves the shine at whatever angle it had reached, so it starts from zero
    // again. The same goes for the panel's scale below.
    s->transform().localEulerAngles = {0, 0, 0};
    // Two full turns in 5 seconds, repeated without end. Linear easing keeps the speed even where
    // one loop joins the next.
    shineTween_ = Tweener::Rotate(s, {0, 0, -720}, SHINE_TURN_SECONDS, RotateMode::FastBeyond360)
                      .SetEase(Ease::Linear)
                      .SetLoops(-1, LoopType::Restart)
                      .SetTarget(s);
  }
  if (GameObject* c = claimPanel.get()) {
    c->transform().localScale = {1, 1, 1};
    // Grows to 1.2 in one second and shrinks back in the next, so a full pulse lasts two seconds.
    pulseTween_ = Tweener::Scale(c, CLAIM_PULSE_SCALE, CLAIM_PULSE_HALF)
                      .SetEase(Ease::InOutCubic)
                      .SetLoops(-1, LoopType::Yoyo)
                      .SetTarget(c);
  }
}

// Makes a new random card of the given rarity. The card is hidden until playCardRewardAnimation
// shows it, and that method also hands it to the collection, which is why the saved list is built
// here with the card already counted in.
void RewardManager::grantCard(int rarity) {
  Card* card = CardLoader::GetEmptyCard();
  if (!card) return;
  card->Init(CardLoader::GetRandomID(), true, static_cast<Rarity>(rarity));
  card->gameObject()->SetActive(false);
  // Saved with the claim, so that a kill while the popup plays loses neither the card nor the tier.
  if (MenuManager* mm = menuManager.get()) PrefsStore::SetString("ownedCards", mm->ownedCardsWith(card));
  playCardRewardAnimation(card);
}

// Opens the pack at once: its cards are in the collection before the opening is shown, so the
// display does not decide what the player gets.
void RewardManager::grantPack(int quality) {
  MenuManager* mm = menuManager.get();
  GameObject* carrier = GameObject::Create(Reward::CARRIER_NAME);
  Pack* pack = carrier->AddComponent<Pack>();
  pack->Init(static_cast<PackQuality>(quality));
  for (const auto& ref : pack->OpenPack(std::nullopt)) {
    Card* card = ref.get();
    if (card && mm) mm->AddCard(card, true);
  }
  if (mm) mm->ShowPackOpening(pack);
}

// Gold is looked at first, then a card, then a pack, and one of them is paid. A positive
// goldOverride replaces the reward's own amount and takes the gold branch whatever the reward is.
// The reward's card and pack serve as patterns: just their rarity or quality is read, and new ones
// are made.
void RewardManager::grant(const Reward& reward, int goldOverride) {
  MenuManager* mm = menuManager.get();
  const int gold = goldOverride > 0 ? goldOverride : reward.goldReward;
  if (gold != 0) {
    if (mm) mm->AddGold(gold, true);
    Log::Info("Reward GOLD");
  } else if (Card* c = reward.rewardCard.get()) {
    grantCard(static_cast<int>(c->rarity));
  } else if (Pack* p = reward.rewardPack.get()) {
    grantPack(static_cast<int>(p->GetPackQuality()));
  }
}

// The reward is granted from next_reward before that pointer is replaced, and nextTier is advanced
// in between, so the new Reward and the star figures belong to the following tier.
void RewardManager::ClaimReward() {
  if (!next_reward) return;
  {
    // The reward, the collection, the gold and the claimed tier are saved together.
    PrefsStore::Transaction tx;
    grant(*next_reward, 0);
    SetClaimAvailable(false);
    Log::Info("CLAIMING");
    PrefsStore::SetInt(LAST_TIER_KEY, nextTier);
    nextTier += 1;
    Log::Info(std::to_string(nextTier));
    // Claiming tier 30 brings nextTier to 31, one past the end. Storing 0 as the last claimed tier
    // makes Init compute 0 + 1 = 1, the same tier that is set in memory here.
    if (nextTier == Reward::TIER_COUNT) {
      // The track starts again at tier 1; tier 0 is given only once.
      nextTier = 1;
      PrefsStore::SetInt(LAST_TIER_KEY, 0);
    }
    tx.Commit();
  }
  next_reward = std::make_unique<Reward>(nextTier, menuManager.get());
  descriptionKey = next_reward->descriptionKey();
  if (MenuManager* mm = menuManager.get()) mm->AddStars(0);
  updatePreview();
  Log::Info("nextTier:" + std::to_string(nextTier) + ", " + std::to_string(targetStars()));
}

// Grants the tier in progress from a Reward of its own and leaves nextTier and next_reward as they
// are; ClaimReward is the method that advances them.
void RewardManager::getCurrentReward() {
  Reward reward(nextTier, menuManager.get());
  PrefsStore::Transaction tx;
  // Tier 12 pays twice the track's gold when granted this way.
  grant(reward, nextTier == 12 ? 2500 : 0);
  PrefsStore::SetInt(LAST_TIER_KEY, nextTier);
  tx.Commit();
}

std::string RewardManager::DescriptionText() const {
  if (!next_reward) return "";
  std::string text = LocalizationManager::Localize(next_reward->descriptionKey());
  // A gold reward puts its amount before the translated text, so 500 gold reads as "500 " followed
  // by the text.
  if (next_reward->goldReward != 0) text = std::to_string(next_reward->goldReward) + " " + text;
  return text;
}

void RewardManager::ShowDecsription() {
  if (Text* t = rewardDescription.get()) {
    t->setText(DescriptionText());
    // In the face that has the language's letters (Russian needs its own).
    const std::string& font = LocalizationManager::CurrentFont();
    if (!font.empty()) t->setFont(font);
  }
  if (GameObject* popup = descriptionPopup.get()) {
    popup->SetActive(true);
    popup->SetAsLastSibling();
  }
}

void RewardManager::HideDescription() {
  if (GameObject* popup = descriptionPopup.get()) popup->SetActive(false);
}

// Shows the card growing, resting and shrinking in the popup for 0.76 + 1.5 + 0.8 = 3.06 seconds,
// then moves it into the collection. The slot is expected in the first child of the popup's second
// child.
void RewardManager::playCardRewardAnimation(Card* card) {
  GameObject* popup = cardRewardPopup.get();
  CardSlot* slot = nullptr;
  if (popup && popup->child(1) && popup->child(1)->child(0)) slot = popup->child(1)->child(0)->GetComponent<CardSlot>();
  if (!popup || !slot || !card) {
    // Nowhere to show it: the card goes straight into the collection.
    if (MenuManager* mm = menuManager.get()) {
      mm->AddCard(card, false);
      mm->saveCollection();
    }
    return;
  }
  popup->SetActive(true);
  popup->SetAsLastSibling();
  // A drag across the popup must not slide the menu's screens behind it.
  MenuManager* menu = menuManager.get();
  MenuUIManager* ui = menu ? menu->uiManager.get() : nullptr;
  // The flag records that this object holds the swipes, so they are held once and released once
  // even if a second popup starts early.
  if (ui && !swipesHeld_) {
    ui->HoldSwipes(true);
    swipesHeld_ = true;
  }
  card->gameObject()->SetActive(true);
  slot->InsertCard(card);
  GameObject* so = slot->gameObject();
  // An earlier animation on the slot would go on changing the scale that is set next.
  Tweener::Kill(so);
  so->transform().localScale = {SLOT_START_SCALE, SLOT_START_SCALE, 1};
  card->transform().localScale = {1, 1, 1};
  if (Image* bg = background.get()) {
    bg->setAlpha(0);
    Tweener::FadeGraphic(bg, POPUP_ALPHA, POPUP_FADE).SetTarget(bg->gameObject());
  }
  // The card and the images are looked up again when the sequence ends, since they may be gone by
  // then.
  Ref<Card> held = card->ref<Card>();
  Ref<Image> bg = background;
  SequenceHandle seq = Tweener::Sequence(so);
  seq.Append(Tweener::Scale(so, 1.0f, SLOT_GROW).SetEase(Ease::OutExpo));
  seq.AppendInterval(SLOT_HOLD);
  seq.Append(Tweener::Scale(so, SLOT_END_SCALE, SLOT_SHRINK).SetEase(Ease::InExpo));
  Ref<CardSlot> slotRef = slot->ref<CardSlot>();
  seq.OnComplete([this, so, held, bg, popup, slotRef] {
    so->transform().localScale = {1, 1, 1};
    if (MenuManager* m = menuManager.get())
      if (MenuUIManager* u = m->uiManager.get(); u && swipesHeld_) u->HoldSwipes(false);
    swipesHeld_ = false;
    // The card moves on to the collection; the popup's slot lets go of it.
    if (CardSlot* s = slotRef.get()) s->InsertCard(nullptr);
    MenuManager* mm = menuManager.get();
    if (Card* c = held.get()) {
      if (mm) {
        mm->AddCard(c, false);
        mm->saveCollection();
      }
      c->transform().localScale = {1, 1, 1};
    }
    if (Image* b = bg.get()) {
      // The popup stays active until the dimming has faded out; hiding it first would cut the fade
      // short.
      Tweener::FadeGraphic(b, 0, POPUP_FADE).SetTarget(b->gameObject()).OnComplete([popup] { popup->SetActive(false); });
    } else {
      popup->SetActive(false);
    }
    if (mm && mm->tutorialManager && mm->tutorialManager->isActive())
      mm->tutorialManager->ActivateTutorial(TutorialPhase::EDIT_DECK);
  });
}

namespace {
// Runs during static initialisation and registers the members under string names. The strings are
// separate from the C++ names, so renaming a member means deciding about its string too.
const bool registered = [] {
  ComponentType<RewardManager>("RewardManager")
      .field("TESTING_STARTING_TIER", &RewardManager::TESTING_STARTING_TIER)
      .field("menuManager", &RewardManager::menuManager)
      .field("claimPanel", &RewardManager::claimPanel)
      .field("rewardPanel", &RewardManager::rewardPanel)
      .field("claimShine", &RewardManager::claimShine)
      .field("rewardImage", &RewardManager::rewardImage)
      .field("rewardImages", &RewardManager::rewardImages)
      .field("descriptionPopup", &RewardManager::descriptionPopup)
      .field("rewardDescription", &RewardManager::rewardDescription)
      .field("cardRewardPopup", &RewardManager::cardRewardPopup)
      .method("ClaimReward", &RewardManager::ClaimReward)
      .method("ShowDecsription", &RewardManager::ShowDecsription)
      .method("HideDescription", &RewardManager::HideDescription)
      .method("getCurrentReward", &RewardManager::getCurrentReward);
  return true;
}();
}  // namespace
