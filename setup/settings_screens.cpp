#include "setup/settings_screens.h"

#include "base/keys.h"
#include "base/text_utils.h"
#include "setup/settings_codes.h"

namespace spx::setup {
namespace {
namespace key = base::key;
using colour::kBlack, colour::kLightGreen, colour::kLightGrey, colour::kMagenta, colour::kRed,
    colour::kWhite;

const char* const kSaveLine = "Beenden und Speichern mit ENTER-Taste!";

bool IsLetterOrDigit(uint8_t k) { return (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'); }

// The cancel box beside every prompt box.
void DrawCancelBox(SetupUi& s) {
  s.Text(510, 363, kLightGreen, "Abbruch mit");
  s.Text(510, 378, kLightGreen, "Taste ESC");
}

void DrawTitleBar(SetupUi& s, int x1, int y1, int x2, int y2, int x, int y,
                  const std::string& title) {
  s.Bar(x1, y1, x2, y2, kRed);
  s.Text(x, y, kWhite, title);
}

struct MainRow {
  const char* line1;
  const char* line2;
};

const std::array<MainRow, 8> kMainPrompts = {{
    {"Wählen Sie das Standardformat mit der", "Leertaste! Weiter mit Tasten Auf/Ab!"},
    {"Geben Sie den Dateinamen für das dBase-", "Format ein! Weiter mit Tasten Auf/Ab!"},
    {"Geben Sie den Dateinamen für das WORKS-", "Format ein! Weiter mit Tasten Auf/Ab!"},
    {"Geben Sie den Dateinamen für d. Listen-", "Export ein! Weiter mit Tasten Auf/Ab!"},
    {"Sollen die Fenster gezoomt werden?", "(Leertaste) Weiter mit Tasten Auf/Ab!"},
    {"Zeit bis zum Abdunkeln des Monitors?", "(0..9 [Min]) Weiter mit Tasten Auf/Ab!"},
    {"Wählen Sie Ihren Druckertyp mit der", "Leertaste! Weiter mit Tasten Auf/Ab!"},
    {"Wählen Sie die Bilderdateien mit der", "Leertaste! Weiter mit Tasten Auf/Ab!"},
}};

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
  const std::array<std::string, 8> rows = {
      "Standardformat : " + std::string(c.ExportFormat == 0 ? "dBase" : "WORKS"),
      "Dateiname dBase: " + c.ExportNames[0].str(),
      "Dateiname WORKS: " + c.ExportNames[1].str(),
      "Dateiname Liste: " + c.ExportNames[2].str(),
      "Fenster zoomen : " + std::string(c.ZoomWindows != 0 ? "Ja" : "Nein"),
      "Bildschirmzeit : " + base::IntToText(static_cast<int16_t>(c.BlankDelay / 60)),
      "Druckertyp     : " + c.PrinterName.str().substr(0, 10),
      "Photo-CD Einstellungen",
  };
  for (int r = 0; r < 8; ++r) s.Text(216, 165 + 20 * r, kBlack, rows[static_cast<size_t>(r)]);
}

void SettingsEditor::DrawMainPrompt(int selected) {
  const MainRow& p = kMainPrompts[static_cast<size_t>(selected - 1)];
  const int x = selected >= 2 && selected <= 4 ? 165 : 170;
  s.Prompt(165, 355, 475, 395, x, Cp(p.line1), Cp(p.line2), kSaveLine, 170);
}

uint8_t SettingsEditor::MainScreen() {
  ui::Window main(s.ui, 200, 140, 440, 320, true);
  if (!main.opened()) return key::kEsc;
  DrawTitleBar(s, 202, 142, 438, 159, 208, 150, "Auswahl der Standardvorgaben");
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
    DrawTitleBar(s, 452, 142, 606, 164, 487, 153, "Druckername");
    s.Prompt(165, 355, 475, 395, 170, Cp("Wählen Sie den gewünschten Drucker"),
             "mit den Tasten Auf/Ab und ENTER!", kSaveLine, 170);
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
               "Druckersequenzen (" + base::Trim(working.PrinterName.str()) + ")");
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
      s.Text(213, 150 + 15 * r, kBlack, CodeRowLabel(r) + texts[i]);
    }
    s.Text(213, 300, kBlack, CodeRowLabel(10) + margin);
    if (row <= 9) {
      s.Prompt(165, 355, 475, 395, 170, Cp("Die Steuercodes des Druckers können"),
               Cp("Sie ggf. verändern ! Beisp.: 27/112/18"), kSaveLine, 170);
    } else {
      s.Prompt(165, 355, 475, 395, 170, Cp("Geben Sie die Größe des linken Blatt-"),
               Cp("randes ein! (gilt nicht für Etiketten)"), kSaveLine, 170);
    }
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
      const std::string message = CodeErrorText(result, faulty);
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
    DrawTitleBar(s, 202, 142, 438, 158, 208, 150, "Parameter zur Kodak Photo-CD");
    s.Bar(204, 148 + 15 * row, 436, 163 + 15 * row, kWhite);
    base::ConfigRecord& c = working;
    s.Text(213, 167, kBlack, "Format   : " + c.PictureExt.str());
    s.Text(213, 182, kBlack, "CDROM-LW : " + c.CdDrive.str());
    s.Text(213, 197, kBlack, "Bild-Pfad: " + c.PicturePath.str());
    s.Text(213, 212, kBlack, "Viewer   : " + c.ViewerPath.str());
    s.Text(213, 227, kBlack, "Parameter: " + c.ViewerParams.str());
    for (int k = 1; k <= 6; ++k)
      s.Text(213, 227 + 15 * k, kBlack,
             "Name CD " + std::to_string(k) + ": " + c.CdNames[static_cast<size_t>(k - 1)].str());

    std::string line1, line2;
    const bool only_photo_cd = row == 2 || row == 3 || row >= 6;
    if (only_photo_cd && c.PictureExt.str() != ".PCD") {
      line1 = "Ein Eintrag ist nur bei der Photo-CD";
      line2 = "notwendig! Weiter mit Tasten Auf/Ab!";
    } else if (row == 1) {
      line1 = "Welches Format haben die Bilddateien";
      line2 = "(\".PCD\")? Weiter mit Tasten Auf/Ab!";
    } else if (row == 2) {
      line1 = "Welchen Buchstaben hat das CD-ROM-";
      line2 = "Laufwerk? Weiter mit Tasten Auf/Ab!";
    } else if (row == 3) {
      line1 = "In welchem Pfad sind die Bilddateien?";
      line2 = "(\\....\\) Weiter mit Tasten Auf/Ab!";
    } else if (row == 4) {
      line1 = "Wo befindet sich der Bildbetrachter?";
      line2 = "Weiter mit Tasten Auf/Ab!";
    } else if (row == 5) {
      line1 = Cp("Parameter für den Bildbetrachter?");
      line2 = "Weiter mit Tasten Auf/Ab!";
    } else {
      line1 = "Geben Sie den Namen der Photo-CD an!";
      line2 = "z.B.PCD0815. Weiter mit Tasten Auf/Ab!";
    }
    s.Prompt(165, 355, 475, 395, 170, line1, line2, kSaveLine, 170);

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
