#include "setup/settings_screens.h"

#include "base/keys.h"
#include "base/text_utils.h"
#include "setup/settings_codes.h"

namespace spx::setup {
namespace {
namespace key = base::key;
using colour::kBlack, colour::kLightGreen, colour::kLightGrey, colour::kMagenta, colour::kRed,
    colour::kWhite;

bool IsLetterOrDigit(uint8_t k) { return (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'); }

// The cancel box beside every prompt box.
void DrawCancelBox(SetupUi& s) {
  s.Text(510, 363, kLightGreen, Cp(s.t().cancel_with));
  s.Text(510, 378, kLightGreen, Cp(s.t().cancel_key));
}

void DrawTitleBar(SetupUi& s, int x1, int y1, int x2, int y2, int x, int y,
                  const std::string& title) {
  s.Bar(x1, y1, x2, y2, kRed);
  s.Text(x, y, kWhite, title);
}

int Wrap(int row, int delta, int rows) { return (row - 1 + delta + rows) % rows + 1; }

// Reads the settings file's first record; false when it is missing, short
// or unreadable.
bool ReadImage(platform::DosFs& files, const std::string& name, std::vector<uint8_t>* image) {
  platform::DosFile f;
  if (!files.Reset(f, name, base::ConfigRecord::kSize, platform::OpenMode::kRead).ok())
    return false;
  (void)files.Close(f);  // the first open only asks whether the file is there
  if (!files.Reset(f, name, base::ConfigRecord::kSize, platform::OpenMode::kRead).ok())
    return false;
  std::vector<uint8_t> bytes(base::ConfigRecord::kSize);
  const platform::IoResult r = files.Read(f, bytes.data(), 1);
  (void)files.Close(f);  // read-only
  if (!r.ok()) return false;
  *image = std::move(bytes);
  return true;
}

}  // namespace

std::vector<uint8_t> SettingsEditor::Bytes() const {
  std::vector<uint8_t> bytes = image;
  working.Encode(bytes.data());
  return bytes;
}

// --- main screen ---

void SettingsEditor::DrawMainRows(int selected) {
  s.Bar(205, 161, 435, 316, kMagenta);
  s.Bar(205, 141 + 20 * selected, 435, 156 + 20 * selected, kWhite);
  const base::ConfigRecord& c = working;
  const auto& label = s.t().main_rows;
  const std::array<std::string, 8> rows = {
      Cp(label[0]) + std::string(c.ExportFormat == 0 ? "dBase" : "WORKS"),
      Cp(label[1]) + c.ExportNames[0].str(),
      Cp(label[2]) + c.ExportNames[1].str(),
      Cp(label[3]) + c.ExportNames[2].str(),
      Cp(label[4]) + Cp(c.ZoomWindows != 0 ? s.t().yes_word : s.t().no_word),
      Cp(label[5]) + base::IntToText(static_cast<int16_t>(c.BlankDelay / 60)),
      Cp(label[6]) + c.PrinterName.str().substr(0, 10),
      Cp(label[7]),
  };
  for (int r = 0; r < 8; ++r) s.Text(216, 165 + 20 * r, kBlack, rows[static_cast<size_t>(r)]);
}

void SettingsEditor::DrawMainPrompt(int selected) {
  const auto& p = s.t().main_prompts[static_cast<size_t>(selected - 1)];
  const int x = selected >= 2 && selected <= 4 ? 165 : 170;
  s.Prompt(165, 355, 475, 395, x, Cp(p[0]), Cp(p[1]), Cp(s.t().save_line), 170);
}

uint8_t SettingsEditor::MainScreen() {
  ui::Window main(s.ui, 200, 140, 440, 320, true);
  if (!main.opened()) return key::kEsc;
  DrawTitleBar(s, 202, 142, 438, 159, 208, 150, Cp(s.t().main_title));
  ui::Window prompt(s.ui, 160, 350, 480, 400, true);
  if (!prompt.opened()) return key::kEsc;
  ui::Window cancel(s.ui, 500, 350, 605, 400, true);
  if (!cancel.opened()) return key::kEsc;
  DrawCancelBox(s);

  int row = 1;
  for (;;) {
    DrawMainRows(row);
    DrawMainPrompt(row);
    const uint8_t k = s.ReadKey();
    if (k == key::kEnter || k == key::kEsc) return k;
    if (k == key::kUp || k == key::kDown) {
      row = Wrap(row, k == key::kUp ? -1 : 1, 8);
      continue;
    }
    const bool name_row = row >= 2 && row <= 4;
    if (name_row) {
      auto& name = working.ExportNames[static_cast<size_t>(row - 2)];
      std::string text = name.str();
      if (IsLetterOrDigit(k) && text.size() < 8) {
        name.set(text + static_cast<char>(k));
      } else if (k == key::kBackspace && !text.empty()) {
        text.pop_back();
        name.set(text);
      } else if (k == key::kDel) {
        name.set("");
      } else {
        s.Refuse();
      }
      continue;
    }
    if (row == 6 && k >= '0' && k <= '9') {
      working.BlankDelay = static_cast<int16_t>(60 * (k - '0'));
    } else if (k == key::kSpace && row == 1) {
      working.ExportFormat = working.ExportFormat == 0 ? 1 : 0;
    } else if (k == key::kSpace && row == 5) {
      working.ZoomWindows = working.ZoomWindows == 0 ? 1 : 0;
    } else if (k == key::kSpace && row == 7) {
      PrinterList();
    } else if (k == key::kSpace && row == 8) {
      PhotoCdScreen();
    } else {
      s.Refuse();
    }
  }
}

// --- printer list ---

void SettingsEditor::PrinterList() {
  {
    ui::Window list(s.ui, 450, 140, 608, 320, true);
    if (!list.opened()) return;
    DrawTitleBar(s, 452, 142, 606, 164, 487, 153, Cp(s.t().printer_title));
    s.Prompt(165, 355, 475, 395, 170, Cp(s.t().printer_prompt[0]), Cp(s.t().printer_prompt[1]),
             Cp(s.t().save_line), 170);
    const std::vector<PrinterEntry> entries = LoadPrinterTable(s.machine.files, table);
    if (entries.size() < kPrinterEntries) {
      // No table to choose from: the codes are edited as they are.
      s.Refuse();
    } else {
      const int slots = static_cast<int>(kPrinterEntries);
      const int found = static_cast<int>(FirstSlotFrom(entries, working.PrinterName.str()));
      int top = found > slots - 10 ? slots - 9 : found;
      int row = found > slots - 10 ? found - (slots - 10) : 1;
      bool chosen = false;
      for (;;) {
        s.Bar(455, 167, 603, 317, kMagenta);
        s.Bar(455, 152 + 15 * row, 603, 166 + 15 * row, kWhite);
        for (int r = 0; r < 10; ++r)
          s.Text(458, 170 + 15 * r, kBlack, entries[static_cast<size_t>(top + r - 1)].name.str());
        const uint8_t k = s.ReadKey();
        const PrinterEntry& selected = entries[static_cast<size_t>(top + row - 2)];
        if (k == key::kUp) {
          if (row > 1) {
            --row;
          } else if (top > 1) {
            --top;
          }
        } else if (k == key::kDown) {
          if (row < 10) {
            ++row;
          } else if (top + 9 < slots) {
            ++top;
          }
        } else if (k == key::kPgUp) {
          if (top > 10) top -= 10;
        } else if (k == key::kPgDn) {
          if (top < slots - 19) top += 10;
        } else if (k == key::kSpace || k == key::kEnter) {
          working.PrinterName = selected.name;
          working.PrinterCodes = selected.codes;
          if (k == key::kEnter) {
            chosen = true;
            break;
          }
        } else if (k == key::kEsc) {
          break;
        } else {
          s.Refuse();
        }
      }
      if (!chosen) return;
    }
  }
  CodeEditor();
}

// --- code editor ---

void SettingsEditor::CodeEditor() {
  ui::Window editor(s.ui, 200, 140, 540, 320, true);
  if (!editor.opened()) return;
  DrawTitleBar(s, 202, 142, 538, 159, 225, 150,
               Cp(s.t().codes_title) + " (" + base::Trim(working.PrinterName.str()) + ")");
  // Esc gives these back: the codes that belong to the name in the title.
  const auto opened_with = working.PrinterCodes;
  std::array<std::string, 9> texts;
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = CodeText(working.PrinterCodes[i].str());
  std::string margin = std::to_string(working.LeftMargin);
  int row = 1;
  for (;;) {
    s.Bar(205, 160, 535, 316, kMagenta);
    s.Bar(205, 146 + 15 * row, 535, 161 + 15 * row, kWhite);
    for (size_t i = 0; i < texts.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      s.Text(213, 150 + 15 * r, kBlack, Cp(CodeRowLabel(r, s.t()).c_str()) + texts[i]);
    }
    s.Text(213, 300, kBlack, Cp(CodeRowLabel(10, s.t()).c_str()) + margin);
    const auto& p = row <= 9 ? s.t().codes_prompt : s.t().margin_prompt;
    s.Prompt(165, 355, 475, 395, 170, Cp(p[0]), Cp(p[1]), Cp(s.t().save_line), 170);
    std::string& text = row <= 9 ? texts[static_cast<size_t>(row - 1)] : margin;
    const size_t limit = row <= 9 ? 28 : 2;
    const uint8_t k = s.ReadKey();
    if ((k >= '0' && k <= '9') || (k == '/' && row <= 9)) {
      if (text.size() < limit) {
        text += static_cast<char>(k);
      } else {
        s.Refuse();
      }
    } else if (k == key::kBackspace) {
      if (text.empty()) {
        s.Refuse();
      } else {
        text.pop_back();
      }
    } else if (k == key::kDel) {
      text.clear();
    } else if (k == key::kUp || k == key::kDown) {
      row = Wrap(row, k == key::kUp ? -1 : 1, 10);
    } else if (k == key::kEnter) {
      int faulty = row;
      const CodeParse result = ParseCodeTexts(texts, margin, &working, &faulty);
      if (result == CodeParse::kOk) return;
      // The message names the row, as wide as the editor so that the
      // longest label and message fit; the selection goes to that row.
      const std::string message = Cp(CodeErrorText(result, faulty, s.t()).c_str());
      if (!s.Message(message, 370 - 4 * static_cast<int>(message.size()), 540)) return;
      row = faulty;
    } else if (k == key::kEsc) {
      // The editor's own changes are dropped; the codes stay those of the
      // printer in the title, chosen in the list or as they were.
      working.PrinterCodes = opened_with;
      return;
    } else {
      s.Refuse();
    }
  }
}

// --- Photo-CD screen ---

void SettingsEditor::PhotoCdScreen() {
  ui::Window window(s.ui, 200, 140, 440, 334, true);
  if (!window.opened()) return;
  int row = 1;
  for (;;) {
    s.Bar(204, 150, 434, 330, kMagenta);
    DrawTitleBar(s, 202, 142, 438, 158, 208, 150, Cp(s.t().photo_cd_title));
    s.Bar(204, 148 + 15 * row, 436, 163 + 15 * row, kWhite);
    base::ConfigRecord& c = working;
    const auto& label = s.t().photo_cd_rows;
    s.Text(213, 167, kBlack, Cp(label[0]) + c.PictureExt.str());
    s.Text(213, 182, kBlack, Cp(label[1]) + c.CdDrive.str());
    s.Text(213, 197, kBlack, Cp(label[2]) + c.PicturePath.str());
    s.Text(213, 212, kBlack, Cp(label[3]) + c.ViewerPath.str());
    s.Text(213, 227, kBlack, Cp(label[4]) + c.ViewerParams.str());
    for (int k = 1; k <= 6; ++k)
      s.Text(213, 227 + 15 * k, kBlack,
             Cp(label[5]) + std::to_string(k) + ": " + c.CdNames[static_cast<size_t>(k - 1)].str());

    // The prompt of the row (the names of CDs share one), or the notice
    // that the row matters for the Photo-CD alone.
    const bool only_photo_cd = row == 2 || row == 3 || row >= 6;
    const auto& p = s.t().photo_cd_prompts[only_photo_cd && c.PictureExt.str() != ".PCD"
                                               ? 0
                                               : static_cast<size_t>(std::min(row, 6))];
    s.Prompt(165, 355, 475, 395, 170, Cp(p[0]), Cp(p[1]), Cp(s.t().save_line), 170);

    const uint8_t k = s.ReadKey();
    if (k == key::kEnter || k == key::kEsc) return;
    if (k == key::kUp || k == key::kDown) {
      row = Wrap(row, k == key::kUp ? -1 : 1, 11);
      continue;
    }
    if (row == 2) {
      // The key takes the drive letter's place; the colon stays.
      if (PhotoCdAccepts(2, k)) {
        c.CdDrive.bytes[1] = k;
      } else {
        s.Refuse();
      }
      continue;
    }
    auto edit = [&](auto& field) {
      std::string text = field.str();
      if (k == key::kBackspace) {
        if (text.size() <= (row == 1 ? 1u : 0u)) {
          s.Refuse();
        } else {
          text.pop_back();
        }
      } else if (k == key::kDel) {
        text = row == 1 ? "." : "";
      } else if (PhotoCdAccepts(row, k) && text.size() < PhotoCdLimit(row)) {
        text += static_cast<char>(k);
      } else {
        s.Refuse();
      }
      field.set(text);
    };
    if (row == 1) {
      edit(c.PictureExt);
    } else if (row == 3) {
      edit(c.PicturePath);
    } else if (row == 4) {
      edit(c.ViewerPath);
    } else if (row == 5) {
      edit(c.ViewerParams);
    } else {
      edit(c.CdNames[static_cast<size_t>(row - 6)]);
    }
  }
}

// --- the whole ---

uint8_t EditSettings(SetupUi& s, const std::string& prefix, const std::string& printer_table) {
  platform::DosFs& files = s.machine.files;
  const std::string name = prefix + "SPINAX.CFG";
  std::vector<uint8_t> image;
  if (!ReadImage(files, name, &image)) {
    // A missing or unreadable file is replaced by the defaults.
    if (!base::WriteDefaultSettings(files, name).ok() || !ReadImage(files, name, &image)) {
      s.Message("Dateifehler SPINAX.CFG!", 230);
      s.ui.AsTyped(key::kEsc);
      return key::kEsc;
    }
  }
  SettingsEditor editor(s, std::move(image), printer_table);
  const uint8_t k = editor.MainScreen();
  if (k == key::kEnter && !files.WriteWholeFile(name, editor.Bytes()).ok())
    s.Message("Dateifehler SPINAX.CFG!", 230);
  s.ui.AsTyped(k);
  return k;
}

}  // namespace spx::setup
