#include "platform/text_terminal.h"

#include <vterm.h>

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace spx::platform {
namespace {

constexpr int kTextTop = (480 - TextTerminal::kRows * 16) / 2;

// The 16 colours of the text mode's default palette, 8 bits a component.
constexpr std::array<std::array<int, 3>, 16> kVgaRgb = {{
    {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170},
    {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
    {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};

uint8_t NearestVgaColour(int r, int g, int b) {
  uint8_t best = 0;
  long best_distance = -1;
  for (size_t i = 0; i < kVgaRgb.size(); ++i) {
    const long dr = r - kVgaRgb[i][0], dg = g - kVgaRgb[i][1], db = b - kVgaRgb[i][2];
    const long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}

// The letter of an Alt+letter scan code on the PC keyboard, 0 otherwise.
char LetterOfScan(uint8_t scan) {
  static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr uint8_t kFirst[] = {16, 30, 44};
  for (size_t r = 0; r < 3; ++r) {
    const std::string row = kRows[r];
    if (scan >= kFirst[r] && scan < kFirst[r] + row.size()) return row[scan - kFirst[r]];
  }
  return 0;
}

// The cursor and editing keys of the BIOS scan codes.
VTermKey CursorKeyOfScan(uint8_t scan) {
  switch (scan) {
    case scan::kUp: return VTERM_KEY_UP;
    case scan::kDown: return VTERM_KEY_DOWN;
    case scan::kLeft: return VTERM_KEY_LEFT;
    case scan::kRight: return VTERM_KEY_RIGHT;
    case scan::kHome: return VTERM_KEY_HOME;
    case scan::kEnd: return VTERM_KEY_END;
    case scan::kPgUp: return VTERM_KEY_PAGEUP;
    case scan::kPgDn: return VTERM_KEY_PAGEDOWN;
    case scan::kIns: return VTERM_KEY_INS;
    case scan::kDel: return VTERM_KEY_DEL;
    default: return VTERM_KEY_NONE;
  }
}

// Where an escape sequence that the end of bytes cuts off starts (a lone
// ESC, a CSI without its final byte, an OSC or DCS without its end); npos
// when the bytes end whole. Only a short one counts: a long string
// without an end is no question and goes on as it is.
size_t StartOfCutOffSequence(const std::string& bytes) {
  constexpr size_t kLongest = 64;
  const size_t esc = bytes.rfind('\x1b');
  if (esc == std::string::npos || bytes.size() - esc > kLongest) return std::string::npos;
  const auto open_string = [&bytes](size_t start) {
    return (bytes[start + 1] == ']' || bytes[start + 1] == 'P') &&
           bytes.find('\x07', start + 2) == std::string::npos;
  };
  if (esc + 1 == bytes.size()) {
    // A lone ESC, perhaps the first half of the ST that ends a string.
    const size_t start = esc == 0 ? std::string::npos : bytes.rfind('\x1b', esc - 1);
    if (start != std::string::npos && bytes.size() - start <= kLongest && open_string(start)) return start;
    return esc;
  }
  const char kind = bytes[esc + 1];
  if (kind == '[') {
    for (size_t j = esc + 2; j < bytes.size(); ++j)
      if (static_cast<unsigned char>(bytes[j]) < 0x20 || static_cast<unsigned char>(bytes[j]) >= 0x40)
        return std::string::npos;
    return esc;
  }
  return open_string(esc) ? esc : std::string::npos;
}

// The first question to the terminal in bytes[from..] (an answerback,
// device attributes, a status or cursor report, a colour or setting
// query): where it starts and one past its end; false when there is none.
bool FindQuestion(const std::string& bytes, size_t from, size_t* start, size_t* end) {
  const auto found = [&](size_t first, size_t past) {
    *start = first;
    *end = past;
    return true;
  };
  for (size_t i = from; i < bytes.size(); ++i) {
    if (bytes[i] == '\x05') return found(i, i + 1);  // ENQ: the answerback
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size()) continue;
    const char kind = bytes[i + 1];
    size_t j = i + 2;
    if (kind == '[') {
      // CSI: parameters, intermediates, then the final byte.
      while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 &&
             static_cast<unsigned char>(bytes[j]) < 0x40)
        ++j;
      if (j >= bytes.size()) continue;
      const char final_byte = bytes[j];
      const std::string middle = bytes.substr(i + 2, j - i - 2);
      if (final_byte == 'c' || final_byte == 'n') return found(i, j + 1);  // attributes, reports
      if (final_byte == 'p' && middle.find('$') != std::string::npos) return found(i, j + 1);  // mode query
      // Window reports: one plain number from 11 up (a leader, as in
      // CSI > 2 t, makes it a setting).
      if (final_byte == 't' && !middle.empty() && middle.size() <= 3 &&
          middle.find_first_not_of("0123456789") == std::string::npos && std::stoi(middle) >= 11)
        return found(i, j + 1);
    } else if (kind == ']' || kind == 'P') {
      // OSC and DCS up to BEL or ST: a query holds a '?' (or is $q / +q).
      const size_t stop = bytes.find_first_of("\x07\x1b", j);
      const std::string body = bytes.substr(j, stop == std::string::npos ? std::string::npos : stop - j);
      if (body.find('?') != std::string::npos ||
          (kind == 'P' && (body.rfind("$q", 0) == 0 || body.rfind("+q", 0) == 0))) {
        if (stop == std::string::npos) return found(i, bytes.size());
        return found(i, std::min(bytes.size(), stop + (bytes[stop] == '\x07' ? 1 : 2)));
      }
    }
  }
  return false;
}

}  // namespace

uint8_t VgaColourOfAnsi(int ansi) {
  // ANSI: black red green yellow blue magenta cyan white; VGA: black blue
  // green cyan red magenta brown light grey.
  static constexpr uint8_t kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<uint8_t>(kMap[ansi & 7] | (ansi & 8));
}

TextTerminal::TextTerminal() {
  vt_ = vterm_new(kRows, kColumns);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &TextTerminal::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  static const VTermParserCallbacks fallbacks = [] {
    VTermParserCallbacks c{};
    c.control = &TextTerminal::OnControl;
    c.osc = &TextTerminal::OnOsc;
    return c;
  }();
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks, this);
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.damage = [](VTermRect, void* user) {
      static_cast<TextTerminal*>(user)->Changed();
      return 1;
    };
    c.movecursor = [](VTermPos, VTermPos, int visible, void* user) {
      auto* t = static_cast<TextTerminal*>(user);
      t->cursor_visible_ = visible != 0;
      t->Changed();
      return 1;
    };
    c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      auto* t = static_cast<TextTerminal*>(user);
      if (prop == VTERM_PROP_CURSORVISIBLE) t->cursor_visible_ = value->boolean != 0;
      t->Changed();
      return 1;
    };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

TextTerminal::~TextTerminal() { vterm_free(vt_); }

void TextTerminal::OnOutput(const char* bytes, size_t length, void* user) {
  static_cast<TextTerminal*>(user)->replies_.append(bytes, length);
}

int TextTerminal::OnControl(unsigned char control, void* user) {
  if (control != 0x05) return 0;
  static_cast<TextTerminal*>(user)->replies_ += kAnswerback;
  return 1;
}

// Colour n (0..255) of the palette: the text mode's 16 for the ANSI
// numbers 0..15, xterm's colour cube and grey ramp above.
static std::array<int, 3> PaletteRgb(int n) {
  if (n < 16) return kVgaRgb[VgaColourOfAnsi(n)];
  if (n >= 232) {
    const int grey = 8 + 10 * (n - 232);
    return {grey, grey, grey};
  }
  const auto level = [](int i) { return i == 0 ? 0 : 55 + 40 * i; };
  const int cube = n - 16;
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

int TextTerminal::OnOsc(const char* command, size_t length, void* user) {
  // The default colours, light grey on black, and the palette's colours,
  // in the 16 bits a component of xterm's answers. A program that asks for
  // the palette (FINAL CUT at its start) would otherwise wait for each
  // answer in turn.
  const std::string text(command, length);
  auto* t = static_cast<TextTerminal*>(user);
  const auto answer = [t](const std::string& what, const std::array<int, 3>& rgb) {
    const auto wide = [](int component) { return static_cast<unsigned>(component) * 257u; };
    char line[64];
    std::snprintf(line, sizeof line, "\x1b]%s;rgb:%04x/%04x/%04x", what.c_str(), wide(rgb[0]), wide(rgb[1]),
                  wide(rgb[2]));
    t->replies_ += line + t->osc_end_;
  };
  if (text == "10;?" || text == "11;?") {
    answer(text.substr(0, 2), kVgaRgb[text[1] == '0' ? 7 : 0]);
    return 1;
  }
  if (text.rfind("4;", 0) != 0) return 0;
  // OSC 4 asks for one colour or more: 4;n;?;m;? ...
  std::vector<int> asked;
  for (size_t at = 2; at < text.size();) {
    const size_t semi = text.find(';', at);
    if (semi == std::string::npos || text.compare(semi + 1, 1, "?") != 0) return 0;
    const std::string number = text.substr(at, semi - at);
    if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos)
      return 0;
    const int n = std::stoi(number);
    if (n > 255) return 0;
    asked.push_back(n);
    at = semi + 2;
    if (at < text.size() && text[at] != ';') return 0;
    if (at < text.size()) ++at;
  }
  for (int n : asked) answer("4;" + std::to_string(n), PaletteRgb(n));
  return asked.empty() ? 0 : 1;
}

void TextTerminal::Clear() {
  vterm_screen_reset(screen_, 1);
  cursor_visible_ = true;
  replies_.clear();
  held_.clear();
  Changed();
}

bool TextTerminal::Feed(const std::string& output) {
  // A sequence the read cut off waits for its rest: the emulation loses a
  // string (OSC, DCS) that comes in two parts, and a question is only
  // known whole.
  std::string bytes = held_ + output;
  held_.clear();
  if (const size_t cut = StartOfCutOffSequence(bytes); cut != std::string::npos) {
    held_ = bytes.substr(cut);
    bytes.resize(cut);
  }
  if (bytes.empty()) return false;
  // Each question goes in on its own, so that whether it got an answer is
  // known.
  bool unanswered = false;
  size_t from = 0, start = 0, end = 0;
  while (FindQuestion(bytes, from, &start, &end)) {
    vterm_input_write(vt_, bytes.data() + from, start - from);
    osc_end_ = bytes[end - 1] == '\x07' ? "\x07" : "\x1b\\";
    const size_t replied = replies_.size();
    vterm_input_write(vt_, bytes.data() + start, end - start);
    if (replies_.size() == replied) unanswered = true;
    from = end;
  }
  vterm_input_write(vt_, bytes.data() + from, bytes.size() - from);
  vterm_screen_flush_damage(screen_);
  Changed();
  return unanswered;
}

void TextTerminal::WriteCp437(const std::string& cp437) {
  std::string utf8;
  for (char c : Cp437ToUtf8(cp437)) {
    if (c == '\n') utf8 += '\r';
    if (c != '\a') utf8 += c;
  }
  // SPINAX's own lines ask no program anything: what the emulation would
  // answer them is not sent. Nor is a sequence a program left cut off a
  // part of them.
  const size_t replied = replies_.size();
  held_.clear();
  Feed(utf8);
  held_.clear();
  replies_.resize(replied);
}

std::string TextTerminal::KeyBytes(KeyStroke key) {
  const VTermModifier none = VTERM_MOD_NONE;
  if (key.ch == 0) {
    if (const VTermKey k = CursorKeyOfScan(key.scan); k != VTERM_KEY_NONE) {
      vterm_keyboard_key(vt_, k, none);
    } else if (key.scan >= scan::kF1 && key.scan <= scan::kF10) {
      vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(key.scan - scan::kF1 + 1)), none);
    } else if (key.scan >= scan::kShiftF1 && key.scan < scan::kShiftF1 + 30) {
      // Shift, Ctrl and Alt with F1..F10 follow each other in tens.
      const int group = (key.scan - scan::kShiftF1) / 10;
      const int n = (key.scan - scan::kShiftF1) % 10 + 1;
      const VTermModifier mod = group == 0 ? VTERM_MOD_SHIFT : group == 1 ? VTERM_MOD_CTRL : VTERM_MOD_ALT;
      vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)), mod);
    } else if (key.scan == scan::kTab) {
      vterm_keyboard_key(vt_, VTERM_KEY_TAB, VTERM_MOD_SHIFT);
    } else if (const char letter = LetterOfScan(key.scan); letter != 0) {
      vterm_keyboard_unichar(vt_, static_cast<uint32_t>(letter), VTERM_MOD_ALT);
    } else if (key.scan >= 120 && key.scan <= 129) {
      // Alt with the digits of the top row: 1..9, then 0.
      vterm_keyboard_unichar(vt_, static_cast<uint32_t>(key.scan == 129 ? '0' : '1' + (key.scan - 120)),
                             VTERM_MOD_ALT);
    }
    return TakeReplies();
  }
  switch (key.ch) {
    case 13: vterm_keyboard_key(vt_, VTERM_KEY_ENTER, none); break;
    case 9: vterm_keyboard_key(vt_, VTERM_KEY_TAB, none); break;
    case 27: vterm_keyboard_key(vt_, VTERM_KEY_ESCAPE, none); break;
    case 8:
      // The Backspace key; Ctrl+H is the control character itself.
      if (key.scan == scan::kBackspace) {
        vterm_keyboard_key(vt_, VTERM_KEY_BACKSPACE, none);
      } else {
        replies_ += '\b';
      }
      break;
    default:
      if (key.ch < 32 || key.ch == 127) {
        replies_ += static_cast<char>(key.ch);  // Ctrl+letter
      } else {
        vterm_keyboard_unichar(vt_, static_cast<uint32_t>(Cp437ToUnicode(key.ch)), none);
      }
      break;
  }
  return TakeReplies();
}

std::string TextTerminal::TakeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

TextTerminal::Cell TextTerminal::CellAt(int row, int column) const {
  VTermScreenCell c{};
  Cell cell;
  if (vterm_screen_get_cell(screen_, VTermPos{row, column}, &c) == 0) return cell;
  cell.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  const auto index = [this](VTermColor colour, bool fg) -> uint8_t {
    if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return fg ? 7 : 0;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) return VgaColourOfAnsi(colour.indexed.idx);
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return NearestVgaColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
  };
  cell.fg = index(c.fg, true);
  cell.bg = index(c.bg, false);
  if (c.attrs.bold && cell.fg < 8) cell.fg = static_cast<uint8_t>(cell.fg + 8);
  if (c.attrs.reverse) std::swap(cell.fg, cell.bg);
  return cell;
}

int TextTerminal::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int TextTerminal::cursor_column() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

std::vector<std::string> TextTerminal::RowsUtf8() const {
  std::vector<std::string> rows;
  for (int r = 0; r < kRows; ++r) {
    std::string line;
    for (int c = 0; c < kColumns; ++c) AppendUtf8(line, CellAt(r, c).ch);
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

void TextTerminal::Draw(const Font8x16& font, std::array<uint8_t, 640 * 480>* pixels) const {
  pixels->fill(0);
  const int cursor_r = cursor_row(), cursor_c = cursor_column();
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell cell = CellAt(r, c);
      const auto glyph_code = UnicodeToCp437(cell.ch);
      const auto& glyph = font[glyph_code ? *glyph_code : static_cast<uint8_t>('?')];
      const bool cursor = cursor_visible_ && r == cursor_r && c == cursor_c;
      for (int y = 0; y < 16; ++y) {
        const unsigned bits = cursor && y >= 14 ? 0xFFu : glyph[static_cast<size_t>(y)];
        uint8_t* row = pixels->data() + static_cast<size_t>((kTextTop + r * 16 + y) * 640 + c * 8);
        for (int x = 0; x < 8; ++x) row[x] = (bits & (0x80u >> x)) != 0 ? cell.fg : cell.bg;
      }
    }
  }
}

}  // namespace spx::platform
