// setup's own texts, German and English: INSTALL.EXE and SETUP.EXE speak
// the language of the text table the installation has (or, installing,
// the one the distribution brings), as SPINAX does. The texts are UTF-8;
// the screens draw them in CP437 (Cp).
#pragma once

#include <array>
#include <string>

#include "platform/dos_files.h"

namespace spx::setup {

struct SetupTexts {
  // the installer
  std::array<const char*, 3> drive_prompt, path_prompt, existing_prompt;
  const char* path;  // "Pfad: "
  const char* bad_directory;
  const char* overwrite_question;
  const char* drive_title;
  const char* drive_heading;  // the columns of the drive rows
  char thousands;             // what groups the digits of their sizes
  const char* cancel_with, *cancel_key;
  const char* aborted;  // on the text screen, with its line end
  const char* copying;
  const char* copy_failed;  // on the text screen, with the bell and line end
  std::array<const char*, 3> installed;
  const char* old_data_in;
  const char* files_incomplete;
  const char* needs_vga;
  // the yes answers of the overwrite question
  char yes, other_yes;
  // the settings
  const char* save_line;
  std::array<std::array<const char*, 2>, 8> main_prompts;
  std::array<const char*, 8> main_rows;  // labels; the last row is a label alone
  const char* yes_word, *no_word;
  const char* main_title;
  const char* printer_title;
  std::array<const char*, 2> printer_prompt;
  const char* codes_title;  // before the printer's name in brackets
  std::array<const char*, 2> codes_prompt, margin_prompt;
  std::array<const char*, 10> code_rows;  // labels of the code editor's rows
  const char* too_many_values, *input_error;
  const char* photo_cd_title;
  std::array<const char*, 6> photo_cd_rows;  // "Name CD " the last
  std::array<std::array<const char*, 2>, 7> photo_cd_prompts;  // only for Photo-CD, then rows 1..6
};

const SetupTexts& GermanTexts();
const SetupTexts& EnglishTexts();

// The set of the text table `table` (a DOS name): English when the table
// is the English set (its dates in the English style), German otherwise,
// a missing or unreadable table included.
const SetupTexts& TextsOfTable(platform::DosFs& files, const std::string& table);

}  // namespace spx::setup
