// A real card shown on a help page: the card of the catalogue with its arrows, values and health,
// made in the slot on the same object the first time the page is shown.
#pragma once
#include <string>

#include "cards/CardEnums.h"
#include "platform/Component.h"

class InstructionCard : public eng::Component {
 public:
  std::string cardId = "0101";
  Rarity rarity = Rarity::COMMON;
  bool friendly = true;

  void Start() override;
};
