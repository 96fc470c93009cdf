// The menu's screens: the value is also the index of a screen's bottom button and its place on the
// strip of screens. SETTINGS is the overlay, never slid to.
#pragma once
#include <string>

enum class MenuScreens { INVENTORY = 0, MAIN = 1, STORE = 2, SETTINGS = 3 };

std::string ToString(MenuScreens screen);
