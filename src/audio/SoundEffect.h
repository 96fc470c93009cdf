// The short sounds the game asks the sound board for; the value indexes the sound board's effect table.
#pragma once

enum class SoundEffect {
  ATTACK_FOLK = 0,
  ATTACK_GOBLIN = 1,
  ATTACK_ROGUE = 2,
  ATTACK_WIZARD = 3,
  ATTACK_UNDEAD = 4,
  ATTACK_KINGHT = 5,
  BATTLE_LOSE = 6,
  BATTLE_WIN = 7,
  BUY_CARD = 8,
  CARD_MOVE = 9,
  CLAIM_REWARD = 10,
  COIN = 11,
  HEAL = 12,
  CARD = 13,
  CARDS_CLAIM = 14,
  SPELL = 15,
  CARD_DRAW = 16,
  SELL_CARDS = 17,
  UI_CLICK = 18,
  MERGE = 19,
  CARD_DESTROY = 20,
  GAME_START = 21,
};

inline constexpr int SOUND_EFFECT_COUNT = 22;

// The effect's name as written in the tables and on its sound file ("ATTACK_KINGHT").
inline const char* SoundEffectName(SoundEffect effect) {
  static constexpr const char* names[SOUND_EFFECT_COUNT] = {
      "ATTACK_FOLK", "ATTACK_GOBLIN", "ATTACK_ROGUE", "ATTACK_WIZARD", "ATTACK_UNDEAD", "ATTACK_KINGHT",
      "BATTLE_LOSE", "BATTLE_WIN",    "BUY_CARD",     "CARD_MOVE",     "CLAIM_REWARD",  "COIN",
      "HEAL",        "CARD",          "CARDS_CLAIM",  "SPELL",         "CARD_DRAW",     "SELL_CARDS",
      "UI_CLICK",    "MERGE",         "CARD_DESTROY", "GAME_START"};
  const int i = static_cast<int>(effect);
  return i >= 0 && i < SOUND_EFFECT_COUNT ? names[i] : "UNKNOWN_EFFECT";
}
