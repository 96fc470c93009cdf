// The menu tutorial's phases, one guide popup each; the value is also the popup's index.
#pragma once
#include <string>

enum class TutorialPhase {
  PLAY = 0,
  CLAIM_STAR = 1,
  EDIT_DECK = 2,
  UPGRADE = 3,
  SAME_CARDS = 4,
  MERGE = 5,
  SHOP = 6,
  WELCOME = 7,
  CLAIM_DAILY = 8,
  PACK = 9,
};

std::string ToString(TutorialPhase phase);
