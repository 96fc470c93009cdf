// The pack opening popup: pop-in, pulse, tap, shake and burst, the dealing of the cards and closing.
#include "menu/PackAnimator.h"

#include <cmath>

#include "audio/SoundBoard.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "menu/MenuManager.h"
#include "menu/MenuUIManager.h"
#include "menu/Pack.h"
#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Palette.h"
#include "platform/Random.h"

using namespace eng;

namespace {

// The menu's screen strip, when the popup is in the menu.
MenuUIManager* menuScreens() {
  // Null means either no menu or a menu without its UI manager; callers must check before they
  // hold or release swipes.
  MenuManager* menu = MenuManager::Find();
  return menu ? menu->uiManager.get() : nullptr;
}

Button* buttonOf(const Ref<Image>& image) { return image ? image->GetComponent<Button>() : nullptr; }

constexpr float RAYS_TURN_SECONDS = 12.0f;
constexpr float SHAKE_ANGLE = 7.0f;
constexpr int SHAKE_STEPS = 6;
constexpr float SPARK_FLIGHT = 0.7f;
constexpr float TOP_FLIGHT = 0.6f;
constexpr float SHINE_SIZE = 1.6f;  // of the card's size
constexpr float SHINE_FLARE = 0.35f;
constexpr float SHINE_TURN = 30.0f;

// The glow behind a card of that rarity (palette names); none for COMMON.
constexpr const char* RARE_SHINE = "player/90";
constexpr const char* EPIC_SHINE = "spell/95";
constexpr const char* LEGENDARY_SHINE = "gold";

// When this returns false, the output colour is left untouched, so callers must test the result
// before they use it.
bool shineColour(Rarity rarity, Color& out) {
  switch (rarity) {
    case Rarity::RARE: out = Palette::Get(RARE_SHINE); return true;
    case Rarity::EPIC: out = Palette::Get(EPIC_SHINE); return true;
    case Rarity::LEGENDARY: out = Palette::Get(LEGENDARY_SHINE); return true;
    default: return false;
  }
}

}  // namespace

Vec2 PackAnimator::DealPosition(int i, int n, int w, int h) {
  // Cards fill rows of three from the top down, y growing upwards, and the start height depends on
  // the count. For 9 cards on 1080 x 1920, card 4 gets x = 1080 * 2 / 4 = 540 and y = 768 - 384 +
  // 960 = 1344. Three cards use 0.17 and share one row at 1286.4.
  const float k = n >= 9 && n <= 11 ? 0.4f : n >= 6 && n <= 8 ? 0.32f : 0.17f;
  const int x = (w * (i % 3 + 1)) / 4;
  const float y = static_cast<float>(h) * k - static_cast<float>((h / 5) * (i / 3)) + static_cast<float>(h / 2);
  return {static_cast<float>(x), y};
}

void PackAnimator::Awake() { resetLook(); }

// Init calls this before it switches on the parts it needs, so leftovers of an earlier opening are
// hidden first. Each part is optional in the scene.
void PackAnimator::resetLook() {
  if (packImage) packImage->gameObject()->SetActive(false);
  if (tapToClose) tapToClose->SetActive(false);
  if (closeHint) closeHint->SetActive(false);
  if (packTop) packTop->gameObject()->SetActive(false);
  if (rays) rays->SetActive(false);
  if (flash) flash->SetActive(false);
  if (sparks) sparks->SetActive(false);
}

void PackAnimator::Init(Pack* pack) {
  if (!pack) return;
  if (overlayWanted) {
    // One opening at a time. The cards of this one were granted and saved already; the pack is
    // given back at once so that its price button works again.
    if (pack != currPack.get()) {
      Log::Warning("a pack opening was asked for while another is on screen; its cards are in the collection");
      pack->ResetPack();
    }
    return;
  }
  // This flag stands for "the popup is up". Delayed steps such as onPackShown, burst and dealCard
  // test it, so they do nothing once closePopUp has cleared it.
  overlayWanted = true;
  packOpened = false;
  animationFinished = false;
  // A drag across the popup must not slide the menu's screens behind it.
  if (MenuUIManager* ui = menuScreens(); ui && !swipesHeld_) {
    ui->HoldSwipes(true);
    swipesHeld_ = true;
  }
  gameObject()->SetActive(true);
  gameObject()->SetAsLastSibling();
  currPack = pack->ref<Pack>();
  resetLook();

  if (background) {
    if (Button* b = background->GetComponent<Button>()) {
      // Clearing first keeps repeated openings from stacking listeners. The background can be
      // pressed at once, but closePopUp refuses until the cards have been dealt.
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener([this] { closePopUp(); });
    }
    // A fade-out from the previous close may still be running on this object and would fight the
    // new fade-in.
    Tweener::Kill(background->gameObject());
    background->setAlpha(0);
    Tweener::FadeGraphic(background.get(), BACKGROUND_ALPHA, FADE_DURATION).SetTarget(background->gameObject());
  }

  const int q = static_cast<int>(pack->GetPackQuality());
  Image* img = packImage.get();
  if (img) {
    if (q >= 0 && q < static_cast<int>(sprites.size())) img->setSprite(sprites[q]);
    GameObject* po = img->gameObject();
    // The pack ignores taps while it grows; onPackShown adds the tap action once the scale has
    // reached 1.
    if (Button* b = buttonOf(packImage)) b->onClick.RemoveAllListeners();
    Tweener::Kill(po);
    po->transform().localEulerAngles = {0, 0, 0};
    po->transform().anchoredPosition = {0, 0};
    po->transform().localScale = {PACK_START_SCALE, PACK_START_SCALE, 1};
    po->SetActive(true);
    Tweener::Scale(po, 1.0f, PACK_GROW_DURATION).SetEase(Ease::OutBounce).OnComplete([this] { onPackShown(); });
  }
  if (packTop) {
    if (q >= 0 && q < static_cast<int>(topSprites.size())) packTop->setSprite(topSprites[q]);
    packTop->gameObject()->SetActive(false);
  }
  if (rays) {
    GameObject* r = rays.get();
    Tweener::Kill(r);
    r->SetActive(true);
    r->transform().localEulerAngles = {0, 0, 0};
    r->transform().localScale = {PACK_START_SCALE, PACK_START_SCALE, 1};
    Tweener::Scale(r, 1.0f, PACK_GROW_DURATION).SetEase(Ease::OutBack);
    Tweener::Rotate(r, {0, 0, -360}, RAYS_TURN_SECONDS, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
  }

  cards.clear();
  // The copies start where the pack is, or at the popup's own position when there is no pack
  // image.
  const Vec3 at = img ? img->transform().position() : transform().position();
  for (const auto& original : pack->cardsOpened) {
    // The popup works on copies, so closing it can destroy them without touching the cards the
    // pack holds. A failed copy is skipped, and dealing then counts only the copies that exist.
    Card* copy = CardLoader::CopyCard(original.get());
    if (!copy) continue;
    GameObject* o = copy->gameObject();
    o->SetParent(gameObject(), false);
    o->transform().setPosition(at);
    o->transform().localEulerAngles = {0, 0, 0};
    o->transform().localScale = {COPY_SCALE, COPY_SCALE, 1};
    o->SetActive(false);
    cards.push_back(copy->ref<Card>());
  }
}

void PackAnimator::onPackShown() {
  // The grow animation can finish after the popup was closed or the pack opened; pulsing or
  // listening for taps would then be wrong.
  if (!overlayWanted || packOpened) return;
  startPulse();
  if (Button* b = buttonOf(packImage)) b->onClick.AddListener([this] { onPackTapped(); });
  if (tapToClose) tapToClose->SetActive(true);
}

void PackAnimator::startPulse() {
  GameObject* po = packImage ? packImage->gameObject() : nullptr;
  if (!po) return;
  // The pack swells from 1 to 1.2 in one second and shrinks back in the next, without end, until
  // onPackTapped kills the tween.
  Tweener::Scale(po, PULSE_SCALE, PULSE_HALF).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
}

void PackAnimator::onPackTapped() {
  if (GameObject* po = packImage ? packImage->gameObject() : nullptr) {
    // The pulse has to stop before openPack runs: the shake is started on the same object, and a
    // later kill would take it away too.
    Tweener::Kill(po);
    if (tapToClose) tapToClose->SetActive(false);
    openPack();
    // The pulse can stop at any size up to 1.2. The scale is set to exactly 1 because both the
    // finish timer and closePopUp compare it with 1.0f without tolerance.
    po->transform().localScale = {1, 1, 1};
  }
}

void PackAnimator::openPack() {
  // The first tap opens the pack; later ones can only close the popup, and only after the finish
  // timer has set animationFinished.
  if (packOpened) {
    if (animationFinished) {
      Log::Info(" <color=green>Animation is already FINISHEd, closing popup</color>");
      closePopUp();
    }
    Log::Info("<color=red>ANimation did not finish</color>");
    return;
  }
  Log::Info("Openning PACK");
  packOpened = true;
  const int n = static_cast<int>(cards.size());
  const float lead = SHAKE_DURATION;
  GameObject* po = packImage ? packImage->gameObject() : nullptr;
  // Closing is unlocked one interval after the last card sets off. For 9 cards that is 0.36 + 9 *
  // 0.2 = 2.16 seconds, while the last card leaves at 1.96 and flies for 0.5, so it may still be
  // in the air.
  finishTimer_ = Tweener::DelayedCall(lead + n * DEAL_INTERVAL, [this, po] {
    if (po && po->transform().localScale.x == 1.0f && po->transform().localScale.y == 1.0f) {
      animationFinished = true;
      if (closeHint && overlayWanted) closeHint->SetActive(true);
    }
  }, gameObject());

  // The pack shakes in place, then tears open.
  if (po) {
    SequenceHandle shake = Tweener::Sequence(po);
    const float step = SHAKE_DURATION / SHAKE_STEPS;
    for (int s = 0; s < SHAKE_STEPS; ++s) {
      // The swings alternate and widen: 7, -8.75, 10.5, -12.25 and 14 degrees, each over 0.06
      // seconds. The sixth step returns to 0 so that the pack bursts upright.
      const float angle = s + 1 == SHAKE_STEPS ? 0 : (s % 2 ? -SHAKE_ANGLE : SHAKE_ANGLE) * (1.0f + 0.25f * s);
      shake.Append(Tweener::Rotate(po, {0, 0, angle}, step).SetEase(Ease::InOutSine));
    }
    shake.AppendCallback([this] { burst(); });
  } else {
    burst();
  }
  // The deal shares its start with the burst: card 0 waits 0.36 seconds, card 1 waits 0.56, and so
  // on. All the coroutines are started now and differ only in their delay.
  for (int i = 0; i < n; ++i) StartCoroutine(dealCard(i, lead + i * DEAL_INTERVAL));
}

void PackAnimator::burst() {
  if (!overlayWanted) return;
  GameObject* po = packImage ? packImage->gameObject() : nullptr;
  if (!po) return;
  Pack* pack = currPack.get();
  // Without a pack the quality becomes -1, which fails the range check below and leaves the closed
  // picture in place.
  const int q = pack ? static_cast<int>(pack->GetPackQuality()) : -1;
  if (q >= 0 && q < static_cast<int>(openedSprites.size()) && openedSprites[q]) packImage->setSprite(openedSprites[q]);
  SoundBoard::PlaySoundEffect(SoundEffect::CARDS_CLAIM);
  const Vec3 centre = po->transform().position();
  const float px = transform().lossyScale().x;  // window pixels per reference unit

  if (flash) {
    GameObject* f = flash.get();
    Tweener::Kill(f);
    f->SetActive(true);
    f->transform().setPosition(centre);
    f->transform().localScale = {0.4f, 0.4f, 1};
    if (auto* g = f->GetComponent<Image>()) {
      g->setAlpha(1);
      // The fade is bound to the flash object so that the Kill above also finds it when the next
      // pack bursts.
      Tweener::FadeGraphic(g, 0, BURST_DURATION).SetEase(Ease::InQuad).SetTarget(f);
    }
    Tweener::Scale(f, 2.6f, BURST_DURATION).SetEase(Ease::OutCubic).OnComplete([f] { f->SetActive(false); });
  }
  if (sparks) {
    GameObject* s = sparks.get();
    s->SetActive(true);
    const int count = s->childCount();
    for (int i = 0; i < count; ++i) {
      GameObject* spark = s->child(i);
      Tweener::Kill(spark);
      spark->SetActive(true);
      // Each spark is put back at the centre at full size, since the previous burst left it far
      // out, shrunk to 0.1 and inactive.
      spark->transform().setPosition(centre);
      spark->transform().localScale = {1, 1, 1};
      // The sparks share the full circle evenly, then stray by up to 0.25 radians, about 14
      // degrees. With 8 children they are 45 degrees apart before the jitter. With no children the
      // loop never runs, so count is not zero here.
      const float angle = (6.2831853f * i) / count + Random::Range(-0.25f, 0.25f);
      const float dist = Random::Range(420.0f, 760.0f) * px;
      Vec3 to{centre.x + std::cos(angle) * dist, centre.y + std::sin(angle) * dist, centre.z};
      Tweener::Move(spark, to, SPARK_FLIGHT).SetEase(Ease::OutCubic);
      Tweener::Rotate(spark, {0, 0, Random::Range(-270.0f, 270.0f)}, SPARK_FLIGHT, RotateMode::LocalAxisAdd);
      Tweener::Scale(spark, 0.1f, SPARK_FLIGHT).SetEase(Ease::InQuad).OnComplete([spark] { spark->SetActive(false); });
    }
  }
  if (packTop) {
    // The torn strip flies off the top of the pack, spinning.
    GameObject* t = packTop->gameObject();
    Tweener::Kill(t);
    t->SetActive(true);
    // The last flight faded the strip to 0, so it must be made opaque again before it flies.
    packTop->setAlpha(1);
    const Rect r = po->transform().worldRect();
    // The strip starts 93 percent of the way up the pack's rectangle, where the wrapper tears.
    t->transform().setPosition({centre.x, r.y + r.h * 0.93f, centre.z});
    t->transform().localEulerAngles = {0, 0, 0};
    t->SetAsLastSibling();
    Tweener::Move(t, {centre.x + 260 * px, r.y + r.h + 520 * px, centre.z}, TOP_FLIGHT).SetEase(Ease::OutQuad);
    Tweener::Rotate(t, {0, 0, -80}, TOP_FLIGHT, RotateMode::LocalAxisAdd).SetEase(Ease::OutQuad);
    Tweener::FadeGraphic(packTop.get(), 0, TOP_FLIGHT).SetEase(Ease::InQuad).SetTarget(t).OnComplete([t] { t->SetActive(false); });
  }
  if (rays) {
    Tweener::Scale(rays.get(), 1.6f, BURST_DURATION).SetEase(Ease::OutCubic);
    // Gone with the burst, so that the cards' own light is what shines.
    GameObject* r = rays.get();
    if (auto* g = r->GetComponent<Image>())
      Tweener::FadeGraphic(g, 0, BURST_DURATION * 2).SetTarget(r).OnComplete([r] { r->SetActive(false); });
  }
  // The opened wrapper settles low on the screen, out of the cards' way.
  const float h = static_cast<float>(Engine::Get().screenHeight());
  // Only the height changes; the scale stays at 1, as closing requires. On a screen 1920 pixels
  // high the wrapper comes to rest at y = 307.2.
  Tweener::MoveY(po, h * OPENED_PACK_HEIGHT, BURST_DURATION).SetEase(Ease::OutBack);
}

Routine PackAnimator::dealCard(int i, float delay) {
  // The coroutine keeps a Ref across its wait, because the copy can be destroyed in the meantime,
  // and looks it up again afterwards.
  Ref<Card> ref = i < static_cast<int>(cards.size()) ? cards[i] : Ref<Card>();
  Card* copy = ref.get();
  CardSlot* s = slot.get();
  if (!copy) co_return;
  if (s) {
    // The card takes the slot's place and size before the wait, so its flight later starts from
    // there.
    s->InsertCard(copy);
    copy->transform().setSize(s->transform().size());
  }
  co_await Seconds(delay);
  copy = ref.get();
  if (!copy || !overlayWanted) co_return;
  SoundBoard::PlaySoundEffect(SoundEffect::CARD_DRAW);
  Log::Info(copy->id);
  GameObject* o = copy->gameObject();
  // The back goes on while the card is still inactive, so the face is never shown before the turn.
  addBack(copy);
  o->SetActive(true);
  const int n = static_cast<int>(cards.size());
  const Vec2 p = DealPosition(i, n, Engine::Get().screenWidth(), Engine::Get().screenHeight());
  GameObject* popup = gameObject();
  Ref<Image> pack = packImage;
  Tweener::Move(o, {p.x, p.y, 0}, DEAL_MOVE_DURATION)
      .SetEase(Ease::OutCirc)
      .OnStart([o, popup, pack] {
        // The card leaves the slot only when its flight begins. The wrapper is then moved to the
        // end of the popup's children, so that the card comes out from behind it.
        o->SetParent(popup, true);
        if (pack) pack->gameObject()->SetAsLastSibling();
      })
      .OnComplete([this, ref] {
        if (Card* c = ref.get()) turnOver(c);
      });
}

void PackAnimator::addBack(Card* copy) {
  // Without a back picture the card flies face up, and turnOver finds no "Back" child and goes
  // straight to the shine.
  if (!cardBackSprite) return;
  GameObject* back = GameObject::Create("Back", copy->gameObject());
  Transform& t = back->transform();
  // Anchors at opposite corners with a zero size delta stretch the back over the whole card,
  // whatever size the slot gave it.
  t.anchorMin = {0, 0};
  t.anchorMax = {1, 1};
  t.sizeDelta = {0, 0};
  t.anchoredPosition = {0, 0};
  auto* img = back->AddComponent<Image>();
  img->setSprite(cardBackSprite);
  img->raycastTarget = false;
  // The arrows stick out of the card's edge: they come with the face.
  if (GameObject* arrows = copy->attackIndicators.get()) arrows->SetActive(false);
}

void PackAnimator::turnOver(Card* copy) {
  GameObject* o = copy->gameObject();
  GameObject* back = o->Find("Back");
  if (!back) {
    addShine(copy);
    return;
  }
  // Edge-on halfway, then the face: the back goes at the turn's middle.
  const float sx = o->transform().localScale.x;
  // The full scale is remembered before the turn, since x passes through 0 and could not be
  // recovered from the card afterwards.
  const Vec3 full = o->transform().localScale;
  Ref<Card> ref = copy->ref<Card>();
  SequenceHandle flip = Tweener::Sequence(o);
  flip.Append(Tweener::Scale(o, {0.0f, full.y, full.z}, FLIP_HALF).SetEase(Ease::InQuad));
  // This runs when the card has no width, so the swap from back to face is not seen.
  flip.AppendCallback([back, ref] {
    GameObject::Destroy(back);
    if (Card* c = ref.get())
      if (GameObject* arrows = c->attackIndicators.get()) arrows->SetActive(true);
  });
  flip.Append(Tweener::Scale(o, {sx, full.y, full.z}, FLIP_HALF).SetEase(Ease::OutBack));
  // The glow is a child of the card and would be squeezed along with it, so it is added only after
  // the turn.
  flip.OnComplete([this, ref] {
    if (Card* c = ref.get()) addShine(c);
  });
}

void PackAnimator::addShine(Card* copy) {
  Color tint;
  if (!shineSprite || !shineColour(copy->rarity, tint)) return;
  GameObject* glow = GameObject::Create("Shine", copy->gameObject());
  glow->SetAsFirstSibling();
  auto* img = glow->AddComponent<Image>();
  img->setSprite(shineSprite);
  img->raycastTarget = false;
  img->setColor(tint);
  const Vec2 size = copy->transform().size();
  // The glow is a square based on the card's longer side: a card of 200 x 300 gets one of 480 x
  // 480.
  const float side = std::max(size.x, size.y) * SHINE_SIZE;
  glow->transform().setSize({side, side});
  glow->transform().setLocalPosition({0, 0, 0});
  glow->transform().localScale = {0.2f, 0.2f, 1};
  // It flares up, turns a little and settles: a still glow costs the software renderer next to
  // nothing, an endlessly turning one a frame's worth per card.
  Tweener::Scale(glow, 1.0f, SHINE_FLARE).SetEase(Ease::OutBack);
  glow->transform().localEulerAngles = {0, 0, SHINE_TURN};
  Tweener::LocalRotate(glow, {0, 0, 0}, SHINE_FLARE * 2).SetEase(Ease::OutCubic);
}

void PackAnimator::AddClosePopupListener() {
  Button* b = buttonOf(packImage);
  if (!b) return;
  b->onClick.AddListener([this, b] {
    closePopUp();
    b->onClick.RemoveAllListeners();
  });
}

void PackAnimator::closePopUp() {
  GameObject* po = packImage ? packImage->gameObject() : nullptr;
  const bool restingScale = po && po->transform().localScale.x == 1.0f && po->transform().localScale.y == 1.0f;
  // A scale of exactly 1 rules out a pack that is still growing or pulsing. A call that comes too
  // early changes nothing and can simply be repeated.
  if (!(overlayWanted && packOpened && animationFinished && restingScale)) return;
  overlayWanted = false;
  if (MenuUIManager* ui = menuScreens(); ui && swipesHeld_) ui->HoldSwipes(false);
  swipesHeld_ = false;
  // This empties the pack's list, so IsOpening turns false and its price button works again.
  if (Pack* pack = currPack.get()) pack->ResetPack();
  for (auto& c : cards)
    if (Card* card = c.get()) GameObject::Destroy(card->gameObject());
  cards = {};
  // Cards still waiting for their delay and a pending finish timer must not act on a closed popup.
  StopAllCoroutines();
  finishTimer_.Kill();
  if (po) {
    Tweener::Kill(po);
    po->SetActive(false);
  }
  if (tapToClose) tapToClose->SetActive(false);
  if (closeHint) closeHint->SetActive(false);
  if (rays) {
    Tweener::Kill(rays.get());
    rays->SetActive(false);
    // The burst faded the rays to 0 and Init does not restore their alpha, so it is done here,
    // after the Kill has stopped any fade still running.
    if (auto* g = rays->GetComponent<Image>()) g->setAlpha(1);
  }
  GameObject* popup = gameObject();
  if (background) {
    Tweener::Kill(background->gameObject());
    Tweener::FadeGraphic(background.get(), 0, FADE_DURATION)
        .SetTarget(background->gameObject())
        .OnComplete([this, popup] {
          // The popup stays active for the 0.8 seconds of the fade. If Init reopened it meanwhile,
          // overlayWanted is true again and it must not be hidden.
          if (!overlayWanted) popup->SetActive(false);
        });
  } else {
    popup->SetActive(false);
  }
}

namespace {
// The initializer runs during static initialization and registers the component with its fields
// and callable methods by name. Those strings are separate from the member names, so renaming a
// member does not change them.
const bool registered = [] {
  ComponentType<PackAnimator>("PackAnimator")
      .field("packImage", &PackAnimator::packImage)
      .field("background", &PackAnimator::background)
      .field("slot", &PackAnimator::slot)
      .field("sprites", &PackAnimator::sprites)
      .field("tapToClose", &PackAnimator::tapToClose)
      .field("openedSprites", &PackAnimator::openedSprites)
      .field("topSprites", &PackAnimator::topSprites)
      .field("packTop", &PackAnimator::packTop)
      .field("rays", &PackAnimator::rays)
      .field("flash", &PackAnimator::flash)
      .field("sparks", &PackAnimator::sparks)
      .field("closeHint", &PackAnimator::closeHint)
      .field("shineSprite", &PackAnimator::shineSprite)
      .field("cardBackSprite", &PackAnimator::cardBackSprite)
      .method("AddClosePopupListener", &PackAnimator::AddClosePopupListener)
      .method("closePopUp", &PackAnimator::closePopUp);
  return true;
}();
}  // namespace
