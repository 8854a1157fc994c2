#include "platform/store/browser_sync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace kick {

#ifdef __EMSCRIPTEN__
// The page's Module.kickaboutSync (page.js) does the syncing and its bookkeeping; without
// it (under node) there is nothing to sync to.
void sync_saved_files() {
  EM_ASM({
    if (Module.kickaboutSync) Module.kickaboutSync();
  });
}
#else
void sync_saved_files() {}
#endif

}  // namespace kick
