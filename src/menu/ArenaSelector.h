// The arena card's minimap of the chosen arena's board, its lock, and the unlock animation of a
// newly opened arena.
#pragma once
#include <vector>

#include "board/Arena.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

class ArenaSelector : public eng::Component {
 public:
  static constexpr const char* MINIMAP_NAME = "Minimap";
  static constexpr float LOCK_FADE = 1.5f;
  static constexpr float UNLOCK_SOUND_DELAY = 1.0f;
  static constexpr float SHINE_GROW = 3.0f;
  static constexpr float SHINE_PULSE = 2.0f;
  static constexpr float SHINE_PULSE_SCALE = 1.2f;
  static constexpr float SHINE_SHRINK = 4.0f;

  eng::SpriteRef normalTile, blockedTile, healhTile, bonusTile;
  eng::Ref<eng::GameObject> arenaLock;
  eng::Ref<eng::Image> arenaLockImage;
  eng::Ref<eng::Button> leftArrow, rightArrow;
  eng::Ref<eng::GameObject> arenaShine;
  // The minimap's nine tiles in tile-index order.
  std::vector<eng::Ref<eng::Image>> tiles;

  void Awake() override;
  void ToggleMinimap(bool enabled);
  void ToggleArenaLock(bool enabled);
  void ShowMinimap(const Arena& arena);
  void UnlockArenaAnimation();
  // A shown glow stops and shrinks away (the chosen arena is not a new one).
  void HideShine();
};
