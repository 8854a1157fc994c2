#pragma once
// The web build keeps the data directory in the browser's IndexedDB (the page mounts it
// and reads it back before the game starts). Files there live in memory until synced, so
// the store asks for a sync after every committed write: the database and its journal
// files go together. Syncs are asynchronous; one asked for while another runs follows it.
// Elsewhere this does nothing.

namespace kick {

void sync_saved_files();

}  // namespace kick
