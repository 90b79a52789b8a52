// The screen texts by what they say. The text table (SPINAX.HLP) holds them
// in arrays by length; the code names a text here and asks the table for
// it (TextTable::Text), so that a reader sees which text a screen shows.
// Here are the texts several parts show; a feature names its own in its
// folder (<folder>/<folder>_texts.h).
#pragma once

#include "base/text_table.h"

namespace spx::base::text {

namespace l = text_layout;

// Start-up and the text screen.
inline constexpr TextId kEmsError{&l::kS41, 0};             // the driver's error number follows
inline constexpr TextId kMapNotReadBack{&l::kS41, 1};
inline constexpr TextId kNoVga{&l::kS41, 8};
inline constexpr TextId kRunningAlready{&l::kS41, 9};       // kTypeExit follows on the line
inline constexpr TextId kTypeExit{&l::kS41, 10};
inline constexpr TextId kNoGraphicsDriver{&l::kS41, 11};
inline constexpr TextId kRunTimeError{&l::kS41, 12};        // kCheckCollection follows on the line
inline constexpr TextId kCheckCollection{&l::kS41, 13};
inline constexpr TextId kCollectionFileError{&l::kS41, 14};
inline constexpr TextId kXmsError{&l::kS41, 15};            // the driver's error number follows
inline constexpr TextId kCannotCreateKeyScript{&l::kS41, 16};
inline constexpr TextId kWithDictionary{&l::kS32b, 27};     // on the title picture
inline constexpr TextId kContinue{&l::kS32b, 29};           // the title's key box
inline constexpr TextId kRebuildingInfo{&l::kS21, 7};       // also: a notes record not written
inline constexpr TextId kNotesCopyKept{&l::kS27, 1};        // the info file kept before a cut or rebuild
inline constexpr TextId kMarkIgnored{&l::kS27, 2};          // + a mark's name: it named other files
inline constexpr TextId kLaterBloomLost{&l::kS20b, 6};      // SPINAX.BLX damaged: the years after 2009 not read

// Windows and questions.
inline constexpr TextId kPleaseWait{&l::kS41, 2};
inline constexpr TextId kRamFull{&l::kS41, 3};
inline constexpr TextId kHelpTitle{&l::kS41, 4};
inline constexpr TextId kImportCopyKept{&l::kS41, 5};       // the working copy an import made is there
inline constexpr TextId kRestoreWorkingCopy{&l::kS41, 6};
inline constexpr TextId kCollectionDamaged{&l::kS41, 7};
inline constexpr TextId kReallyQuit{&l::kS41, 17};
inline constexpr TextId kYesNoButtons{&l::kS32b, 8};
inline constexpr TextId kNoteTitle{&l::kS32b, 30};
inline constexpr TextId kAttentionTitle{&l::kS32b, 31};
inline constexpr TextId kSelectionTitle{&l::kS32b, 32};
inline constexpr TextId kPleaseConfirm{&l::kS23, 0};       // first line of a delete or add question
inline constexpr TextId kDeleteThisEntry{&l::kS23, 8};     // a plant or a synonym
inline constexpr TextId kInsertMark{&l::kS23, 3};
inline constexpr TextId kDictionaryTitle{&l::kS23, 26};     // also after the form's title in new-record entry

// Beds, families and plant notes.
inline constexpr TextId kNorth{&l::kS23, 4};
inline constexpr TextId kSouth{&l::kS23, 5};
inline constexpr TextId kBedSuffix{&l::kS23, 22};           // after kNorth or kSouth
inline constexpr TextId kAnnex{&l::kS23, 23};
inline constexpr TextId kFamilyHeading{&l::kS23, 24};
inline constexpr TextId kNumberLabel{&l::kS23, 18};         // the plant number follows
inline constexpr TextId kPhotoLabel{&l::kS23, 20};          // Photo-CD / picture follow
inline constexpr TextId kOriginLine{&l::kS32b, 22};         // note line 4 of a new plant

// Finding plants (the search, the import).
inline constexpr TextId kNotFound{&l::kS32b, 9};

// Field labels.
inline constexpr TextId kLabelGenus{&l::kS7, 0};
inline constexpr TextId kLabelSpecies{&l::kS7, 1};
inline constexpr TextId kLabelBed{&l::kS7, 2};
inline constexpr TextId kLabelPot{&l::kS7, 7};
inline constexpr TextId kLabelFamily{&l::kS7, 11};

// The start of other programs (the text screen around it).
inline constexpr TextId kBackWithExit{&l::kS32b, 0};        // before the shell
inline constexpr TextId kCannotStart{&l::kS32b, 1};         // the reason follows on the line
inline constexpr TextId kSwapFailed{&l::kS32b, 2};
inline constexpr TextId kProgramNotFound{&l::kS32b, 3};
inline constexpr TextId kAccessDenied{&l::kS32b, 4};
inline constexpr TextId kNoRoomToSwap{&l::kS32b, 5};

}  // namespace spx::base::text
