// The three kinds of card pack sold in the store and granted by the star track.
#pragma once
#include <string>

enum class PackQuality { SILVER = 0, GOLD = 1, DIAMOND = 2 };

std::string ToString(PackQuality quality);
