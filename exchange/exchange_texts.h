// The texts of the data exchange, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::exchange::text {

namespace l = base::text_layout;

inline constexpr base::TextId kDirectory{&l::kS32a, 6};     // the directory input's title
inline constexpr base::TextId kFileFormat{&l::kS32a, 7};    // the format switch's title
inline constexpr base::TextId kFileName{&l::kS32a, 8};      // the file name input's title
inline constexpr base::TextId kFileLabel{&l::kS32a, 9};     // status line: the file name follows
inline constexpr base::TextId kRowsLabel{&l::kS32a, 10};    // status line: the count follows
inline constexpr base::TextId kTransferring{&l::kS32a, 11};  // the progress window
inline constexpr base::TextId kWorkingCopy{&l::kS32a, 12};  // the question before an import, two lines
inline constexpr base::TextId kWorkingCopyRest{&l::kS32a, 13};
inline constexpr base::TextId kDataExchange{&l::kS32a, 14};  // the window's title
inline constexpr base::TextId kNoBloomData{&l::kS32a, 15};  // notices of a table with fewer columns
inline constexpr base::TextId kNoPictureData{&l::kS32a, 16};
inline constexpr base::TextId kInfoFileError{&l::kS23, 7};  // a plant's notes not read

}  // namespace spx::exchange::text
