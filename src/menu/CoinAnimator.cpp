// The coin animation: coins fly from the middle of the screen to the gold counter with a clink each.
#include "menu/CoinAnimator.h"

#include "audio/SoundBoard.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Tweener.h"

using namespace eng;

// Sends a row of coin images flying to a counter, one after another. Start collects the children
// of parent, and ActivateAnimation collects them again if that list is empty. It then places the
// coins, staggers their tweens and hides each coin as it lands; the landing of the last one hides
// the parent too.
void CoinAnimator::Start() { collectCoins(); }

void CoinAnimator::collectCoins() {
  coins.clear();
  if (GameObject* p = parent.get())
    for (auto& child : p->children()) coins.push_back(child->ref());
}

float CoinAnimator::FlightTime() const { return coins.empty() ? 0 : animationTime / static_cast<float>(coins.size()); }

void CoinAnimator::ActivateAnimation() {
  if (coins.empty()) collectCoins();
  GameObject* p = parent.get();
  GameObject* to = target.get();
  GameObject* from = origin.get();
  if (!p || !to || !from || coins.empty()) return;
  p->SetActive(true);
  if (GameObject* first = coins.front().get()) first->SetActive(true);

  const float width = static_cast<float>(Engine::Get().screenWidth());
  const Vec3 start = from->transform().position();
  const Vec3 end = to->transform().position();
  const int n = static_cast<int>(coins.size());
  const Ref<GameObject> parentRef = p->ref();
  for (int i = 0; i < n; ++i) {
    GameObject* coin = coins[i].get();
    if (!coin) continue;
    // A flight left over from an earlier call is stopped, or its landing would hide the coin
    // during the new flight.
    Tweener::Kill(coin);
    // On a screen 1000 wide the start x falls between 300 and 700.
    coin->transform().setPosition({Random::Range(MIN_X * width, MAX_X * width), start.y, start.z});
    coin->SetActive(true);
    const Ref<GameObject> c = coin->ref();
    const bool last = i == n - 1;
    Tweener::Move(coin, end, FlightTime())
        .SetEase(Ease::InCubic)
        .SetDelay(static_cast<float>(i) * COIN_STAGGER)
        .SetTarget(coin)
        .OnComplete([c, last, parentRef] {
          SoundBoard::PlaySoundEffect(SoundEffect::COIN);
          if (GameObject* o = c.get()) o->SetActive(false);
          if (last)
            if (GameObject* pp = parentRef.get()) pp->SetActive(false);
        });
  }
}

namespace {
const bool registered = [] {
  using C = CoinAnimator;
  eng::ComponentType<C>("CoinAnimator")
      .field("target", &C::target)
      .field("origin", &C::origin)
      .field("parent", &C::parent)
      .field("animationTime", &C::animationTime)
      .method("ActivateAnimation", &C::ActivateAnimation);
  return true;
}();
}  // namespace
