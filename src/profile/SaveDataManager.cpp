// Erasing every saved key.
#include "profile/SaveDataManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

// Erasing goes to the whole preferences store at once, so settings kept there, such as the chosen
// language, go with the progress.
void SaveDataManager::ResetData() {
  eng::PrefsStore::DeleteAll();
  eng::Log::Info("all saved data erased");
}

namespace {
const bool registered = [] {
  eng::ComponentType<SaveDataManager>("SaveDataManager").method("ResetData", &SaveDataManager::ResetData);
  return true;
}();
}  // namespace
