// The collection file as the screens use it: the shown plant read with the
// clamp tone, and the backup and restore with their wait and error windows.
#pragma once

#include "platform/io_result.h"
#include "store/collection.h"
#include "ui/record_card.h"
#include "ui/ui.h"

namespace spx::ui {

// Reads the plant at CurrentIndex into the collection's shown plant; an
// index past the end is first pulled back onto the last plant with
// Tone(1000, 100).
platform::IoResult ReadCurrentRecord(Ui& ui, store::Collection& collection, base::State& state);

// The card drawn anew for the plant at CurrentIndex: the marker hidden,
// the plant read (a failure shown as error 152), the map drawn with its grid
// and the key bar with its background when the map changes (always with
// force_map), else the key bar's labels; then the marker.
void RedrawCard(Ui& ui, RecordCard& card, store::Collection& collection, base::State& state, bool force_map);

// BackupCollection under the wait window; an error is shown before the
// window closes. In the record form (screen mode 11) only the collection
// file is copied. Without memory for the window nothing is copied and the
// result is io::kNotEnoughMemory (the notice has been shown).
platform::IoResult BackupCollection(Ui& ui, store::Collection& collection, bool keep_info_a,
                                    store::CopySet set, bool keep_info_b);
// The same with the choice of the info files made by the caller.
platform::IoResult BackupCollection(Ui& ui, store::Collection& collection, bool keep_info_a,
                                    store::CopySet set, bool keep_info_b, bool with_info_files);
// RestoreCollection, an error shown in the error window.
platform::IoResult RestoreCollection(Ui& ui, store::Collection& collection, store::CopySet set);

}  // namespace spx::ui
