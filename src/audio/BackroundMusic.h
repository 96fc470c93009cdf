// The music tracks; the value indexes the sound board's music table. A match plays the track whose
// value equals the player deck's bonus number, so a one-faction deck plays its faction's music.
#pragma once

enum class BackroundMusic {
  DEFAULT = 0,
  FOLK = 1,
  GOBLIN = 2,
  ROGUE = 3,
  WIZARD = 4,
  UNDEAD = 5,
  KNIGHT = 6,
  MENU = 7,
};

inline constexpr int BACKROUND_MUSIC_COUNT = 8;

inline const char* BackroundMusicName(BackroundMusic track) {
  static constexpr const char* names[BACKROUND_MUSIC_COUNT] = {"DEFAULT", "FOLK",   "GOBLIN", "ROGUE",
                                                               "WIZARD",  "UNDEAD", "KNIGHT", "MENU"};
  const int i = static_cast<int>(track);
  return i >= 0 && i < BACKROUND_MUSIC_COUNT ? names[i] : "UNKNOWN_TRACK";
}
