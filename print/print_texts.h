// The texts of the printouts and of the print's windows, by what they say.
// The bed names, the family heading and the window titles are shared and
// named in base/texts.h.
#pragma once

#include "base/text_table.h"

namespace spx::print::text {

namespace l = base::text_layout;

// The windows.
inline constexpr base::TextId kPrinter{&l::kS24, 0};       // the printer wait (270,210), its state below
inline constexpr base::TextId kInsertPaper{&l::kS24, 1};   // the page prompt (216,215)
inline constexpr base::TextId kPressAKey{&l::kS24, 2};     // the page prompt (212,230)
inline constexpr base::TextId kPrinting{&l::kS24, 3};      // the progress window (230,160)
inline constexpr base::TextId kTestPrint{&l::kS24, 13};    // third line of the label prompt (212,250)
inline constexpr base::TextId kTitleLabel{&l::kS24, 14};   // the title input (248,210)
inline constexpr base::TextId kFloweringTable{&l::kS24, 15};  // the year range window's title
inline constexpr base::TextId kFromYear{&l::kS24, 16};     // (265,235)
inline constexpr base::TextId kToYear{&l::kS24, 17};       // (265,255)
inline constexpr base::TextId kTextForPicture{&l::kS24, 19};  // + picture number + ":"
// State k (0..6) of the printer, as ui::PrinterClass counts them.
constexpr base::TextId PrinterState(int k) { return {&l::kS20a, k}; }

// The label sheets: the choice's title, layout k (0 the strip, 1..4 the
// sheets), the cut marks and the first label.
inline constexpr base::TextId kLabelsTitle{&l::kS40, 12};
constexpr base::TextId LabelLayoutName(int k) { return {&l::kS40, 13 + k}; }
inline constexpr base::TextId kCutMarks{&l::kS40, 18};    // + kYes or kNo
inline constexpr base::TextId kYes{&l::kS40, 19};
inline constexpr base::TextId kNo{&l::kS40, 20};
inline constexpr base::TextId kFirstLabel{&l::kS40, 21};  // + position + kOf + labels a sheet
inline constexpr base::TextId kGoOnOrCancel{&l::kS40, 22};
inline constexpr base::TextId kOf{&l::kS40, 23};

// The printed page heads.
inline constexpr base::TextId kDate{&l::kS20b, 0};         // + date
inline constexpr base::TextId kPage{&l::kS20b, 1};         // + page number
inline constexpr base::TextId kPageOf{&l::kS20b, 2};       // + page count
inline constexpr base::TextId kHeadNumberName{&l::kS20b, 3};  // 18 columns
inline constexpr base::TextId kHeadPhoto{&l::kS20b, 4};       // 6 columns
inline constexpr base::TextId kHeadPlace{&l::kS20b, 5};       // bed, place and bowl

// The plant sheets.
inline constexpr base::TextId kPhotoLabel{&l::kS23, 20};     // the CD and picture follow
inline constexpr base::TextId kPotLabel{&l::kS24, 6};        // + ": " + bowl
inline constexpr base::TextId kLocationLabel{&l::kS24, 8};   // the bed follows
inline constexpr base::TextId kFlowerChart{&l::kS32b, 21};   // 12 columns, so the months line up
inline constexpr base::TextId kCalendarHead{&l::kS32b, 23};
inline constexpr base::TextId kCalendarHeadRest{&l::kS32b, 24};

}  // namespace spx::print::text
