// The menu tutorial's checkpoints. The first four are saved under their own names; ALL stands for
// the four together.
#pragma once
#include <string>

enum class TutorialCheckpoint { REWARD = 0, MERGE = 1, SHOP = 2, PACK = 3, ALL = 4 };

std::string ToString(TutorialCheckpoint checkpoint);
