// The pack opening popup: the pack pops in and pulses until tapped, then shakes, bursts open and
// deals its cards one by one onto the screen (better cards shine); a tap closes it again.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Sprite.h"
#include "platform/Tweener.h"

class Card;
class CardSlot;
class Pack;

class PackAnimator : public eng::Component {
 public:
  static constexpr float BACKGROUND_ALPHA = 0.7f;
  static constexpr float FADE_DURATION = 0.8f;
  static constexpr float PACK_START_SCALE = 0.31f;
  static constexpr float PACK_GROW_DURATION = 1.0f;
  static constexpr float PULSE_SCALE = 1.2f;
  static constexpr float PULSE_HALF = 1.0f;
  static constexpr float COPY_SCALE = 0.05f;
  static constexpr float DEAL_INTERVAL = 0.2f;
  static constexpr float DEAL_MOVE_DURATION = 0.5f;
  // The pack shakes in the hand and tears open before the first card flies out.
  static constexpr float SHAKE_DURATION = 0.36f;
  static constexpr float BURST_DURATION = 0.45f;
  // Where the opened wrapper rests while the cards are shown, as a share of the screen height.
  static constexpr float OPENED_PACK_HEIGHT = 0.16f;
  // Each half of a landed card's turn from its back to its face.
  static constexpr float FLIP_HALF = 0.12f;

  // Scene fields.
  std::vector<eng::Ref<Card>> cards;  // the copies on show
  eng::Ref<eng::Image> packImage;     // carries a button
  eng::Ref<eng::Image> background;    // the dimming, carries a button
  eng::Ref<CardSlot> slot;            // where dealt cards wait before they fly
  bool packOpened = false;
  bool animationFinished = false;
  bool overlayWanted = false;
  std::vector<eng::SpriteRef> sprites;  // one pack picture per PackQuality
  eng::Ref<Pack> currPack;
  eng::Ref<eng::GameObject> tapToClose;  // the hint shown while the pack waits for its tap
  // The look of the opening.
  std::vector<eng::SpriteRef> openedSprites;  // the torn-open wrapper per PackQuality
  std::vector<eng::SpriteRef> topSprites;     // the torn-off top strip per PackQuality
  eng::Ref<eng::Image> packTop;               // flies off when the pack bursts
  eng::Ref<eng::GameObject> rays;             // turning light behind the pack
  eng::Ref<eng::GameObject> flash;            // the burst's glow
  eng::Ref<eng::GameObject> sparks;           // children fly out when the pack bursts
  eng::Ref<eng::GameObject> closeHint;        // "tap to continue", once every card is out
  eng::SpriteRef shineSprite;                 // behind a rare or better card
  eng::SpriteRef cardBackSprite;              // a card flies face down and turns over on landing

  // Opens the popup for the pack's drawn cards (ignored while it is up, see the .cpp).
  void Init(Pack* pack);
  // Control: the pack's button also closes the popup once, then forgets all its actions.
  void AddClosePopupListener();
  void closePopUp();

  // Where card i of n lands, in window pixels for a screen of w x h.
  static eng::Vec2 DealPosition(int i, int n, int w, int h);

  void Awake() override;

 private:
  void onPackShown();
  void startPulse();
  void onPackTapped();
  void openPack();
  void burst();
  eng::Routine dealCard(int i, float delay);
  void addShine(Card* copy);
  void addBack(Card* copy);
  void turnOver(Card* copy);
  void resetLook();

  eng::TweenHandle finishTimer_;
  bool swipesHeld_ = false;  // the menu's swipes, held while the popup is up
};
