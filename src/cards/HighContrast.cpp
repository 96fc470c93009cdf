// The high-contrast option's saved key and its change counter.
#include "cards/HighContrast.h"

#include "platform/PrefsStore.h"

namespace {
int generation = 0;
}

bool HighContrast::Enabled() { return eng::PrefsStore::GetInt(KEY, 0) == 1; }

void HighContrast::SetEnabled(bool enabled) {
  eng::PrefsStore::SetInt(KEY, enabled ? 1 : 0);
  ++generation;
}

int HighContrast::Generation() { return generation; }
