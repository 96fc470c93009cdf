// The flying coins shown when gold is granted: each coin starts at a random x across the middle of
// the screen and flies to the gold counter, one after another.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class CoinAnimator : public eng::Component {
 public:
  static constexpr float COIN_STAGGER = 0.1f;  // seconds between two coins' starts
  static constexpr float MIN_X = 0.3f, MAX_X = 0.7f;  // start x as a share of the screen width

  eng::Ref<eng::GameObject> target;  // the gold counter
  eng::Ref<eng::GameObject> origin;  // gives the coins' start height
  eng::Ref<eng::GameObject> parent;  // its children are the coin images
  std::vector<eng::Ref<eng::GameObject>> coins;
  float animationTime = 1.2f;

  void Start() override;
  void ActivateAnimation();
  // Each coin's flight time.
  float FlightTime() const;

 private:
  void collectCoins();
};
