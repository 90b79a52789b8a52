// The texts of the dictionary window, by what they say.
#pragma once

#include "base/text_table.h"

namespace spx::dictionary::text {

namespace l = base::text_layout;

inline constexpr base::TextId kAddNewName{&l::kS23, 17};     // the add question, with the neighbours
inline constexpr base::TextId kAccepted{&l::kS23, 27};       // green, left of the accepted name
inline constexpr base::TextId kSynonyms{&l::kS23, 28};       // left of the synonyms
inline constexpr base::TextId kSynonymGroup{&l::kS23, 29};   // title while a line is edited or a name added
inline constexpr base::TextId kAddGenusAlone{&l::kS23, 30};  // the add question for a genus alone
inline constexpr base::TextId kNeighbours{&l::kS32b, 34};    // the neighbours window's title
inline constexpr base::TextId kDictionaryFull{&l::kS27, 10};

}  // namespace spx::dictionary::text
