#include "engine/store/SettingsAutosave.h"

#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SettingsStore.h"

namespace engine {

void SettingsAutosave::EndOfFrame() {
  const double now = Time::realtimeSinceStartup();
  const bool covered = Engine::Get().applicationPaused();
  const bool justCovered = covered && !wasCovered_;
  wasCovered_ = covered;
  if (!justCovered && now - lastSave_ < kInterval) return;
  const auto store = PlayerPrefs::store();
  if (!store->HasUnsavedChanges()) return;
  // A failed save is tried again after the interval, not every frame.
  lastSave_ = now;
  store->Save();
}

}  // namespace engine
