// The minimap, the lock and the unlock animation of the arena card.
#include "menu/ArenaSelector.h"

#include "audio/SoundBoard.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/Tweener.h"

using namespace eng;

// Shows on the arena card what the chosen arena's board looks like, whether it is locked, and the
// effects of a fresh unlock. Awake caches the lock's picture and the tile pictures; ShowMinimap
// then paints those tiles, so it has nothing to paint before Awake has run. The lock and the shine
// are driven by tweens targeted at their own objects, which lets a new effect kill the running one
// before it starts.
void ArenaSelector::Awake() {
  if (GameObject* lock = arenaLock.get())
    if (Image* image = lock->GetComponent<Image>()) arenaLockImage = image->ref<Image>();
  tiles.clear();
  // Inactive children are searched too, and the image named Minimap is skipped, as it would shift
  // the tile indices that ShowMinimap relies on.
  for (Image* image : gameObject()->GetComponentsInChildren<Image>(true))
    if (image->gameObject()->name != MINIMAP_NAME) tiles.push_back(image->ref<Image>());
  if (tiles.size() != Arena::TILES)
    Log::Warning("ArenaSelector: the minimap has " + std::to_string(tiles.size()) + " tile images, not " +
                 std::to_string(Arena::TILES));
}

void ArenaSelector::ToggleMinimap(bool enabled) { gameObject()->SetActive(enabled); }

void ArenaSelector::ToggleArenaLock(bool enabled) {
  if (GameObject* lock = arenaLock.get()) lock->SetActive(enabled);
}

void ArenaSelector::ShowMinimap(const Arena& arena) {
  // The shorter of the two lengths ends the loop, so a minimap with too few or too many images
  // still paints what it can.
  for (int i = 0; i < Arena::TILES && i < static_cast<int>(tiles.size()); ++i) {
    Image* tile = tiles[i].get();
    if (!tile) continue;
    const TileModifier::Type type = arena.specialities[i];
    tile->gameObject()->SetActive(type != TileModifier::Type::BLOCKED);
    switch (type) {
      case TileModifier::Type::HEALTH: tile->setSprite(healhTile); break;
      case TileModifier::Type::SCORE: tile->setSprite(bonusTile); break;
      case TileModifier::Type::BLOCKED: tile->setSprite(blockedTile); break;
      case TileModifier::Type::NONE: tile->setSprite(normalTile); break;
    }
  }
}

void ArenaSelector::UnlockArenaAnimation() {
  GameObject* lock = arenaLock.get();
  if (lock) {
    lock->SetActive(true);
    if (Image* image = arenaLockImage.get()) {
      // Killing an earlier fade and restoring full alpha lets the animation start again from the
      // beginning.
      Tweener::Kill(lock);
      image->setAlpha(1);
      const Ref<GameObject> l = lock->ref();
      const Ref<Image> img = image->ref<Image>();
      Tweener::FadeGraphic(image, 0, LOCK_FADE).SetTarget(lock).OnComplete([l, img] {
        if (GameObject* o = l.get()) o->SetActive(false);
        // The alpha goes back to 1 once the lock is hidden, or the next ToggleArenaLock(true)
        // would show an invisible lock.
        if (Image* i = img.get()) i->setAlpha(1);
      });
    }
  }
  Tweener::DelayedCall(UNLOCK_SOUND_DELAY, [] { SoundBoard::PlaySoundEffect(SoundEffect::CLAIM_REWARD); },
                       gameObject());
  if (GameObject* shine = arenaShine.get()) {
    Tweener::Kill(shine);
    shine->SetActive(true);
    const Ref<GameObject> s = shine->ref();
    // The shine grows from whatever scale it has now to 1, then swings between 1 and 1.2 until its
    // tween is killed.
    Tweener::Scale(shine, 1.0f, SHINE_GROW).SetEase(Ease::OutCirc).SetTarget(shine).OnComplete([s] {
      if (GameObject* o = s.get())
        Tweener::Scale(o, Vec3{SHINE_PULSE_SCALE, SHINE_PULSE_SCALE, o->transform().localScale.z}, SHINE_PULSE)
            .SetLoops(-1, LoopType::Yoyo)
            .SetTarget(o);
    });
  }
}

void ArenaSelector::HideShine() {
  GameObject* shine = arenaShine.get();
  if (!shine || !shine->activeSelf()) return;
  Tweener::Kill(shine);
  // The shine is left active at scale 0, and the next unlock grows it from there.
  Tweener::Scale(shine, 0.0f, SHINE_SHRINK).SetEase(Ease::InOutElastic).SetTarget(shine);
}

namespace {
const bool registered = [] {
  using A = ArenaSelector;
  eng::ComponentType<A>("ArenaSelector")
      .field("normalTile", &A::normalTile)
      .field("blockedTile", &A::blockedTile)
      .field("healhTile", &A::healhTile)
      .field("bonusTile", &A::bonusTile)
      .field("arenaLock", &A::arenaLock)
      .field("leftArrow", &A::leftArrow)
      .field("rightArrow", &A::rightArrow)
      .field("arenaShine", &A::arenaShine)
      .method("UnlockArenaAnimation", &A::UnlockArenaAnimation);
  return true;
}();
}  // namespace
