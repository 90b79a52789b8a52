// The collection file as the screens use it: the shown plant read with the
// clamp tone, and the backup and restore with their wait and error windows.
#pragma once

#include "platform/io_result.h"
#include "store/collection.h"
#include "ui/ui.h"

namespace spx::ui {

// Reads the plant at CurrentIndex; an index past the end is first pulled
// back onto the last plant with Tone(1000, 100).
platform::IoResult ReadCurrentRecord(Ui& ui, store::Collection& collection);

// BackupCollection under the wait window; an error is shown before the
// window closes. In the record form (screen mode 11) only the collection
// file is copied. Without memory for the window nothing is copied.
platform::IoResult BackupCollection(Ui& ui, store::Collection& collection, bool keep_info_a,
                                    store::CopySet set, bool keep_info_b);
// RestoreCollection, an error shown in the error window.
platform::IoResult RestoreCollection(Ui& ui, store::Collection& collection, store::CopySet set);

}  // namespace spx::ui
