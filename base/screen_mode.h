// The screens of the system by name. ScreenMode says which one owns the
// screen; it picks the key bar (ui/key_bar.cpp) and the F1 help entry
// (the text table's context help has one for each number 0..41). A
// feature adds its screens here when it arrives.
#pragma once

#include <cstdint>

namespace spx::base {

enum class Screen : uint8_t {
  kBrowse = 0,
  kSearchForm = 1,
  kMoveWindow = 2,       // the record form's window follows the mouse (F5)
  kLetterPrompt = 3,     // quick find started by a letter
  kRecoveryQuestion = 4,
  kDigitPrompt = 5,      // quick find for a bowl
  kNumberPrompt = 6,     // quick find for a plant number
  kPlantInformation = 7,
  kCdQuestion = 8,       // the picture viewer waits for a Photo-CD
  kPictureQuestion = 9,  // no picture: one of the same species?
  kMapObjects = 10,      // the object window of a bed map
  kRecordForm = 11,
  kRecordFormMapLine = 12,
  kSortChoice = 13,
  kConfirmDelete = 14,   // the delete question (a plant, a synonym)
  kSortWarning = 15,     // not enough memory: sort on the file?
  kDictionaryQuestion = 16,  // a dictionary question with the name's place
  kNotes = 17,
  kFloweringCalendar = 18,
  kPhotoNumbers = 19,    // the Photo-CD and picture numbers
  kFamilyList = 20,
  kDictionaryWindow = 21,
  kSynonymLine = 22,
  kGenusQuestion = 23,   // add a genus alone to the dictionary?
  kNewRecordEntry = 24,
  kDataExchange = 25,
  kDirectoryInput = 26,
  kOverwriteQuestion = 27,
  kExportFileName = 28,
  kFilePicker = 29,
  kFormatSwitch = 30,
  kWorkingCopyQuestion = 31,  // a working copy before an import?
  kListScreen = 32,
  kPrinting = 33,
  kFilterForm = 34,
  kPrintFormat = 35,     // the print format chooser
  kPrintQuestion = 36,   // print an unsorted collection?
  kPrintTitle = 37,      // the title of a plant list or Photo-CD index
  kYearRange = 38,       // the flowering table's years
  kPictureText = 39,     // a line for a picture without a plant
  kSlideDelay = 40,      // the delay of the picture sequence
  kFloweringChart = 41,  // the list screen's chart of the marked plants' flowering
};

// The number of a screen, as the help table and key scripts count them.
constexpr int ScreenNumber(Screen s) { return static_cast<int>(s); }

}  // namespace spx::base
