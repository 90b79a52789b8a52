/*
 * Turns the text of a picture source into a checked list of drawing commands, with its palette,
 * map grid and marker. The parser reads line by line: each line is split into tokens and goes to
 * an open bitmap, an open legend, the header lines or the drawing commands, in that order of
 * precedence. Parsing stops at the first error, which is reported with file and line. Order
 * matters in the source: the picture's name comes first, colours come before any drawing, and the
 * map grid comes before anything placed by cells. A table of signatures drives the argument
 * checks, and the position of a number in that table is the index by which the extent checks find
 * it again.
 */
#include "tools/picture_source.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

#include "platform/cp437.h"

namespace spx::tools {
namespace {

// The bed maps of the record card: cell size, grid, frame corner.
const std::map<std::string, MapGrid>& CardMaps() {
  // A name listed here counts as a bed map: it must have a 'map' line with exactly these five
  // values, and it may not redefine colours.
  static const std::map<std::string, MapGrid> maps = {
      {"SPINAX.N", {20, 27, 19, 540, 379}},
      {"SPINAX.S", {25, 13, 17, 330, 425}},
      {"SPINAX.A", {30, 14, 14, 426, 428}},
  };
  return maps;
}

// Colours that windows, texts and buttons are drawn in over every picture.
constexpr int kFixedColours[] = {0, 1, 4, 7, 12, 14, 15};

// The lookup is case-sensitive. A 'colour' line cannot reuse one of these names, so a name never
// has two meanings.
const std::map<std::string, int>& StandardNames() {
  static const std::map<std::string, int> names = {
      {"black", 0},     {"blue", 1},          {"green", 2},       {"cyan", 3},
      {"red", 4},       {"magenta", 5},       {"brown", 6},       {"lightgrey", 7},
      {"darkgrey", 8},  {"lightblue", 9},     {"lightgreen", 10}, {"lightcyan", 11},
      {"lightred", 12}, {"lightmagenta", 13}, {"yellow", 14},     {"white", 15},
  };
  return names;
}

// `text` holds the characters without quotes and escapes, so `quoted` is what tells the word end
// from the text "end".
struct Token {
  std::string text;
  bool quoted = false;
};

// What the arguments of a command are, one letter each:
//   c colour, x / y a coordinate, r a length (1..640), n a number (0 or more),
//   a an angle in degrees, l a dither level 0..16, s a text size 1 or 2,
//   q a quoted text, k a cell.
// `extra` says what may follow: flags from `flags`, an angle, more points.
enum class Extra { kNone, kFlags, kAngle, kPoints, kKeyword };
// Drawing() reads `args` from left to right and appends every value to Command::n, except q, which
// goes to the command's text, and k, which goes to its cells. `map_only` must be set wherever k is
// used, because Cell() dereferences the map grid without checking it.
struct Signature {
  const char* args;
  Extra extra;
  std::vector<std::string> flags;
  bool map_only;
};

// CheckExtent() and CheckBitmap() address the numbers by position, so changing the order of the
// letters here means changing the indices there. For example "ccrxyq" of bigtext gives n[0] and
// n[1] colours, n[2] scale, n[3] x and n[4] y.
const std::map<std::string, Signature>& Signatures() {
  static const std::map<std::string, Signature> signatures = {
      {"clear", {"c", Extra::kNone, {}, false}},
      {"bar", {"cxyxy", Extra::kNone, {}, false}},
      {"rect", {"cxyxy", Extra::kNone, {}, false}},
      {"line", {"cxyxy", Extra::kFlags, {"dashed", "thick"}, false}},
      {"pixel", {"cxy", Extra::kNone, {}, false}},
      {"poly", {"cxyxyxy", Extra::kPoints, {}, false}},
      {"disc", {"cxyr", Extra::kNone, {}, false}},
      {"circle", {"cxyr", Extra::kNone, {}, false}},
      {"arc", {"cxyraa", Extra::kFlags, {"dotted"}, false}},
      {"glass", {"xyxyr", Extra::kNone, {}, false}},
      {"oval", {"cxyrr", Extra::kAngle, {}, false}},
      {"ellipse", {"cxyrr", Extra::kAngle, {}, false}},
      {"gradient", {"ccxyxy", Extra::kNone, {}, false}},
      {"dither", {"cclxyxy", Extra::kNone, {}, false}},
      {"speckle", {"cnnxyxy", Extra::kNone, {}, false}},
      {"text", {"csxyq", Extra::kNone, {}, false}},
      {"ctext", {"csxyq", Extra::kNone, {}, false}},
      {"bigtext", {"ccrxyq", Extra::kNone, {}, false}},
      {"cbigtext", {"ccrxyq", Extra::kNone, {}, false}},
      {"bitmap", {"ccrxy", Extra::kNone, {}, false}},
      {"cbitmap", {"ccrxy", Extra::kNone, {}, false}},
      {"panel", {"xyxy", Extra::kNone, {}, false}},
      {"bevel", {"xyxy", Extra::kKeyword, {"raised", "pressed"}, false}},
      {"areoles", {"cxyrrrr", Extra::kNone, {}, false}},
      {"flower", {"ccxyr", Extra::kNone, {}, false}},
      {"dots", {"cxyxyrr", Extra::kNone, {}, false}},
      {"pot", {"cccxyrr", Extra::kNone, {}, false}},
      {"cells", {"ckk", Extra::kNone, {}, true}},
      {"bed", {"cckk", Extra::kNone, {}, true}},
      {"bench", {"cckk", Extra::kNone, {}, true}},
      {"path", {"cckk", Extra::kNone, {}, true}},
      {"pots", {"ccckk", Extra::kNone, {}, true}},
      {"sown", {"ckk", Extra::kNone, {}, true}},
      {"gravel", {"cnnkk", Extra::kNone, {}, true}},
      {"label", {"cskkq", Extra::kNone, {}, true}},
      {"legend", {"kkq", Extra::kNone, {}, true}},
  };
  return signatures;
}

// Holds the state of one parse: the line counter and the colour names pile up from line to line,
// so each source needs a fresh Parser.
class Parser {
 public:
  Parser(const std::string& file, PictureSource* out, std::string* error)
      : file_(file), out_(out), error_(error) {}

  // At most one of `legend` and `bitmap` is set at a time. Each points at the last element of
  // out_->commands, which stays valid because no command is appended until the block's 'end' has
  // reset the pointer.
  bool Run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    Command* legend = nullptr;
    Command* bitmap = nullptr;
    while (std::getline(in, raw)) {
      ++line_;
      std::vector<Token> t;
      // Comments are dropped in this step, so a line with nothing but a comment counts as empty,
      // inside blocks too.
      if (!Tokenise(raw, &t)) return false;
      if (t.empty()) continue;
      const std::string& op = t[0].text;
      // This has to come before the check that a line starts with a command, since bitmap rows are
      // quoted texts.
      if (bitmap != nullptr) {
        if (op == "end" && !t[0].quoted) {
          if (t.size() != 1) return Fail("'end' takes no arguments");
          if (!CheckBitmap(*bitmap)) return false;
          bitmap = nullptr;
          continue;
        }
        // Several rows may stand on one line; each quoted text becomes a row of its own. The
        // quotes are needed because a bare '#' would start a comment.
        for (const Token& row : t) {
          if (!row.quoted) return Fail("a bitmap row is a quoted text of '#' and '.'");
          if (row.text.find_first_not_of("#.") != std::string::npos)
            return Fail("a bitmap row holds only '#' and '.'");
          bitmap->rows.push_back(row.text);
        }
        continue;
      }
      if (t[0].quoted) return Fail("a line starts with a command, not a text");
      if (legend != nullptr) {
        if (op == "end") {
          if (t.size() != 1) return Fail("'end' takes no arguments");
          // The fit can only be judged here, when the number of entries and the longest text are
          // known.
          if (!CheckLegendFits(*legend)) return false;
          legend = nullptr;
        } else if (op == "entry") {
          if (t.size() != 3 || !t[2].quoted) return Fail("usage: entry <colour> \"text\"");
          LegendEntry e;
          if (!Colour(t[1], &e.colour) || !Text(t[2], &e.text)) return false;
          legend->entries.push_back(e);
        } else {
          return Fail("'" + op + "' inside a legend (only 'entry' and 'end')");
        }
        continue;
      }
      // Header() returns false both for an error and for a command it does not know; only the
      // error text tells the two apart. Fail() always writes a message, so an empty one means the
      // line is still to be tried as a drawing command.
      if (!Header(op, t)) {
        if (!error_->empty()) return false;
        if (!Drawing(op, t)) return false;
        // From here on the following lines belong to this command, up to 'end'.
        if (op == "legend") legend = &out_->commands.back();
        if (op == "bitmap" || op == "cbitmap") bitmap = &out_->commands.back();
      }
    }
    // At the end of the input line_ stands on the last line, so the message uses the line where
    // the block was opened.
    if (legend != nullptr) return FailAt(legend->line, "legend without 'end'");
    if (bitmap != nullptr) return FailAt(bitmap->line, "bitmap without 'end'");
    if (out_->name.empty()) return FailAt(1, "no 'picture' line names the picture");
    if (CardMaps().count(out_->name) && !out_->map)
      return FailAt(1, out_->name + " is a bed map and needs its 'map' line");
    return true;
  }

 private:
  bool Fail(const std::string& what) { return FailAt(line_, what); }
  // Always returns false, so that a caller can report and leave in a single return statement.
  bool FailAt(int line, const std::string& what) {
    *error_ = file_ + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  // Splits a line at white space, at quotes and at '#'. A quote also ends a bare word, so label"A"
  // gives two tokens. White space includes a carriage return, so lines ending in CR LF read the
  // same outside quotes.
  bool Tokenise(const std::string& raw, std::vector<Token>* out) {
    size_t i = 0;
    while (i < raw.size()) {
      const char ch = raw[i];
      // Only reached between tokens; a '#' within quotes is taken as part of the text by the loop
      // below.
      if (ch == '#') break;
      if (std::isspace(static_cast<unsigned char>(ch))) {
        ++i;
        continue;
      }
      Token tok;
      if (ch == '"') {
        tok.quoted = true;
        ++i;
        bool closed = false;
        while (i < raw.size()) {
          if (raw[i] == '\\' && i + 1 < raw.size()) {
            tok.text += raw[i + 1];
            i += 2;
          } else if (raw[i] == '"') {
            closed = true;
            ++i;
            break;
          } else {
            tok.text += raw[i++];
          }
        }
        if (!closed) return Fail("text without its closing quote");
      } else {
        // The first character is known to be neither space, '#' nor quote, so this takes at least
        // one character and the outer loop always moves on.
        while (i < raw.size() && !std::isspace(static_cast<unsigned char>(raw[i])) &&
               raw[i] != '#' && raw[i] != '"')
          tok.text += raw[i++];
      }
      out->push_back(tok);
    }
    return true;
  }

  // Header lines; false (with no error) when `op` is not one of them.
  bool Header(const std::string& op, const std::vector<Token>& t) {
    if (op == "picture") {
      if (t.size() != 2) return Fail("usage: picture SPINAX.X");
      if (!out_->name.empty()) return Fail("a second 'picture' line");
      static const char* kNames[] = {"SPINAX.T", "SPINAX.N", "SPINAX.S", "SPINAX.A"};
      if (std::find(std::begin(kNames), std::end(kNames), t[1].text) == std::end(kNames))
        return Fail("'" + t[1].text + "' is none of SPINAX.T, SPINAX.N, SPINAX.S, SPINAX.A");
      if (!out_->commands.empty()) return Fail("'picture' must come before the drawing");
      out_->name = t[1].text;
      return true;
    }
    if (op == "palette") {
      if (t.size() != 2 || t[1].text != "standard") return Fail("usage: palette standard");
      if (out_->name.empty()) return Fail("'picture' must come first");
      if (!out_->commands.empty()) return Fail("colours must be set before the drawing");
      // Replaces the whole palette, so values set by earlier 'colour' lines are lost.
      out_->palette = StandardPalette();
      return true;
    }
    if (op == "colour") {
      if (t.size() != 3 && t.size() != 4) return Fail("usage: colour <index> <RRGGBB> [name]");
      if (out_->name.empty()) return Fail("'picture' must come first");
      if (CardMaps().count(out_->name))
        return Fail("bed maps keep the standard colours: the screens over them use them");
      // The palette belongs to the picture as a whole and is not stored per command, so a change
      // between two commands could not be expressed.
      if (!out_->commands.empty()) return Fail("colours must be set before the drawing");
      int index = 0;
      if (!Number(t[1], 0, 15, "colour index", &index)) return false;
      if (std::find(std::begin(kFixedColours), std::end(kFixedColours), index) !=
          std::end(kFixedColours))
        return Fail("colour " + std::to_string(index) +
                    " must stay standard: windows and texts are drawn in it");
      const std::string& hex = t[2].text;
      if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
          }))
        return Fail("'" + hex + "' is not a colour RRGGBB");
      // The check above leaves exactly six hex digits, so stoul cannot throw. The casts keep the
      // low eight bits of each shift: 336699 becomes 0x33, 0x66, 0x99.
      const unsigned long v = std::stoul(hex, nullptr, 16);
      out_->palette[static_cast<size_t>(index)] = {
          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
      if (t.size() == 4) {
        const std::string& name = t[3].text;
        // A name may not begin with a digit because Colour() takes such a token for an index.
        if (StandardNames().count(name) || names_.count(name) || name.empty() ||
            std::isdigit(static_cast<unsigned char>(name[0])))
          return Fail("'" + name + "' cannot name a colour (taken or a number)");
        names_[name] = index;
      }
      return true;
    }
    if (op == "map") {
      if (t.size() != 6) return Fail("usage: map <cell> <columns> <rows> <frame x> <frame y>");
      if (out_->name.empty()) return Fail("'picture' must come first");
      const auto it = CardMaps().find(out_->name);
      if (it == CardMaps().end()) return Fail(out_->name + " is not a bed map");
      if (out_->map) return Fail("a second 'map' line");
      MapGrid g;
      // The pointers follow the order of the arguments on the line, so one loop can read all five.
      int* fields[] = {&g.cell, &g.columns, &g.rows, &g.frame_x, &g.frame_y};
      for (size_t i = 0; i < 5; ++i)
        if (!Number(t[i + 1], 1, 640, "map size", fields[i])) return false;
      // The line cannot choose a grid of its own; it has to repeat the values from CardMaps(), and
      // the message prints the expected ones.
      const MapGrid& want = it->second;
      if (g.cell != want.cell || g.columns != want.columns || g.rows != want.rows ||
          g.frame_x != want.frame_x || g.frame_y != want.frame_y)
        return Fail("the record card shows " + out_->name + " as map " + std::to_string(want.cell) +
                    " " + std::to_string(want.columns) + " " + std::to_string(want.rows) + " " +
                    std::to_string(want.frame_x) + " " + std::to_string(want.frame_y));
      out_->map = g;
      return true;
    }
    // Allowed anywhere after 'map', also between drawing commands; a later marker replaces the
    // earlier one.
    if (op == "marker") {
      if (!out_->map) return Fail("'marker' needs the 'map' line first");
      if (t.size() != 3) return Fail("usage: marker <cell> <cell>");
      CellRect r;
      if (!Cells(t[1], t[2], &r)) return false;
      out_->marker = r;
      return true;
    }
    return false;
  }

  // Checks one command against its signature in three steps: the fixed arguments, then whatever
  // `extra` allows, then the extent. The command is stored only after all of them pass.
  bool Drawing(const std::string& op, const std::vector<Token>& t) {
    const auto it = Signatures().find(op);
    if (it == Signatures().end()) return Fail("unknown command '" + op + "'");
    const Signature& sig = it->second;
    if (out_->name.empty()) return Fail("'picture' must come first");
    if (sig.map_only && !out_->map) return Fail("'" + op + "' draws on a map: 'map' first");
    Command cmd;
    cmd.line = line_;
    cmd.op = op;
    size_t at = 1;
    // Cells come as a pair of corners, so the tokens are kept until both have been seen.
    std::vector<const Token*> cell_tokens;
    for (const char* a = sig.args; *a; ++a, ++at) {
      if (at >= t.size()) return Fail("'" + op + "' needs " + Usage(sig));
      const Token& tok = t[at];
      // A quoted token fits only q and a bare one only the other letters, so "12" in quotes is not
      // accepted as a number.
      if ((*a == 'q') != tok.quoted)
        return Fail("'" + op + "' needs " + Usage(sig) + ", not '" + tok.text + "'");
      int v = 0;
      switch (*a) {
        case 'c':
          if (!Colour(tok, &v)) return false;
          break;
        case 'x':
          if (!Number(tok, 0, kPictureWidth - 1, "x", &v)) return false;
          break;
        case 'y':
          if (!Number(tok, 0, kPictureHeight - 1, "y", &v)) return false;
          break;
        case 'r':
          if (!Number(tok, 1, kPictureWidth, "length", &v)) return false;
          break;
        case 'n':
          if (!Number(tok, 0, 1000000, "number", &v)) return false;
          break;
        // The range goes beyond one turn so that an arc across 0 can be written with a rising
        // pair, such as -10 10 or 350 370.
        case 'a':
          if (!Number(tok, -360, 720, "angle", &v)) return false;
          break;
        case 'l':
          if (!Number(tok, 0, 16, "dither level", &v)) return false;
          break;
        case 's':
          if (!Number(tok, 1, 2, "text size", &v)) return false;
          break;
        case 'q':
          if (!Text(tok, &cmd.text)) return false;
          // This continues the loop over the letters, which skips the push below; a text or a cell
          // therefore takes no place in n.
          continue;
        case 'k':
          cell_tokens.push_back(&tok);
          continue;
      }
      cmd.n.push_back(v);
    }
    if (cell_tokens.size() == 2 && !Cells(*cell_tokens[0], *cell_tokens[1], &cmd.cells))
      return false;
    switch (sig.extra) {
      case Extra::kNone:
        if (at < t.size()) return Fail("too many arguments for '" + op + "': " + Usage(sig));
        break;
      case Extra::kFlags:
      case Extra::kKeyword:
        for (; at < t.size(); ++at) {
          if (std::find(sig.flags.begin(), sig.flags.end(), t[at].text) == sig.flags.end() ||
              t[at].quoted)
            return Fail("'" + t[at].text + "' is not a word '" + op + "' knows");
          cmd.words.push_back(t[at].text);
        }
        // Flags may be left out, but a keyword must be given exactly once.
        if (sig.extra == Extra::kKeyword && cmd.words.size() != 1)
          return Fail("'" + op + "' needs one of its words: " + Usage(sig));
        break;
      case Extra::kAngle:
        if (at < t.size()) {
          int angle = 0;
          if (!Number(t[at], -360, 360, "angle", &angle)) return false;
          // The angle becomes n[5] after the five fixed numbers of "cxyrr"; without it n ends at
          // n[4], and CheckExtent() takes the angle as 0.
          cmd.words.push_back("angle");
          cmd.n.push_back(angle);
          if (++at < t.size()) return Fail("too many arguments for '" + op + "'");
        }
        break;
      // The signature already demands three points, and each further one needs both x and y.
      case Extra::kPoints:
        for (; at < t.size(); at += 2) {
          if (at + 1 >= t.size()) return Fail("a point of '" + op + "' without its y");
          int x = 0, y = 0;
          if (!Number(t[at], 0, kPictureWidth - 1, "x", &x) ||
              !Number(t[at + 1], 0, kPictureHeight - 1, "y", &y))
            return false;
          cmd.n.push_back(x);
          cmd.n.push_back(y);
        }
        break;
    }
    if (!CheckExtent(cmd)) return false;
    out_->commands.push_back(std::move(cmd));
    return true;
  }

  // Builds the argument list for error messages from the signature itself; "cxyr" gives <colour>
  // <x> <y> <length>.
  static std::string Usage(const Signature& sig) {
    std::string u;
    for (const char* a = sig.args; *a; ++a) {
      // Each letter used in a signature needs an entry here, because at() throws on one it does
      // not find.
      static const std::map<char, const char*> kWords = {
          {'c', "<colour>"}, {'x', "<x>"},     {'y', "<y>"},           {'r', "<length>"},
          {'n', "<number>"}, {'a', "<angle>"}, {'l', "<level 0..16>"}, {'s', "<size 1|2>"},
          {'q', "\"text\""}, {'k', "<cell>"}};
      if (!u.empty()) u += ' ';
      u += kWords.at(*a);
    }
    for (const std::string& f : sig.flags) u += " [" + f + "]";
    if (sig.extra == Extra::kAngle) u += " [angle]";
    if (sig.extra == Extra::kPoints) u += " [<x> <y> ...]";
    return u;
  }

  // Accepts an optional minus and digits, nothing else, and both ends of the range are allowed.
  // The limit of eight characters is tested before stoi, so the conversion cannot overflow. A lone
  // "-" fails because no digit follows.
  bool Number(const Token& tok, int lo, int hi, const char* what, int* v) {
    const std::string& s = tok.text;
    size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (tok.quoted || i >= s.size() ||
        !std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) ||
        s.size() > 8)
      return Fail(std::string("'") + s + "' is not a number (" + what + ")");
    *v = std::stoi(s);
    if (*v < lo || *v > hi) {
      if (std::string(what) == "x" || std::string(what) == "y")
        return Fail(std::string(what) + " " + s + " is outside the picture (" + std::to_string(lo) +
                    ".." + std::to_string(hi) + ")");
      return Fail(std::string(what) + " " + s + " is outside " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    }
    return true;
  }

  // The first character decides: a digit or a minus means an index, anything else a name.
  bool Colour(const Token& tok, int* v) {
    if (!tok.text.empty() &&
        (std::isdigit(static_cast<unsigned char>(tok.text[0])) || tok.text[0] == '-')) {
      // The wide range lets a value such as 16 through, so that the next line can report it with
      // the message for colours.
      if (!Number(tok, -1000000, 1000000, "colour", v)) return false;
      if (*v < 0 || *v > 15) return Fail("colour " + tok.text + " is outside 0..15");
      return true;
    }
    if (const auto n = names_.find(tok.text); n != names_.end()) {
      *v = n->second;
      return true;
    }
    if (const auto n = StandardNames().find(tok.text); n != StandardNames().end()) {
      *v = n->second;
      return true;
    }
    return Fail("'" + tok.text + "' is not a colour (0..15 or a colour name)");
  }

  // UTF-8 in the source, CP437 in the picture; a character the code page
  // does not have is an error rather than a silent '?'.
  bool Text(const Token& tok, std::string* out) {
    // Each accepted character ends up as one byte, which is why the extent checks can take
    // text.size() times 8 pixels as the width.
    out->clear();
    const std::string& s = tok.text;
    for (size_t i = 0; i < s.size();) {
      const auto b = static_cast<unsigned char>(s[i]);
      char32_t u = 0;
      size_t len = 0;
      // The high bits of the first byte give the length of the sequence, and the rest of that byte
      // the top bits of the character.
      if (b < 0x80) {
        u = b;
        len = 1;
      } else if ((b & 0xE0) == 0xC0) {
        u = b & 0x1F;
        len = 2;
      } else if ((b & 0xF0) == 0xE0) {
        u = b & 0x0F;
        len = 3;
      } else if ((b & 0xF8) == 0xF0) {
        u = b & 0x07;
        len = 4;
      } else
        return Fail("the text is not UTF-8");
      // Must come before the loop, which would otherwise read past the end of a text cut off in
      // mid-character.
      if (i + len > s.size()) return Fail("the text is not UTF-8");
      for (size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return Fail("the text is not UTF-8");
        // Each following byte adds six bits: C3 BC starts with 3, and 3 * 64 + 0x3C gives 0xFC,
        // the letter ü.
        u = (u << 6) | (c & 0x3F);
      }
      if (u < 32) return Fail("control character in a text");
      const auto c = platform::UnicodeToCp437(u);
      if (!c) return Fail("'" + s.substr(i, len) + "' is not in code page 437");
      out->push_back(static_cast<char>(*c));
      i += len;
    }
    return true;
  }

  // Converts a cell name to a row and column counted from 0: C12 gives row 2, column 11. The map
  // grid must be set, which the callers check first. Lower-case letters are accepted.
  bool Cell(const Token& tok, int* row, int* col) {
    const std::string& s = tok.text;
    const MapGrid& g = *out_->map;
    if (tok.quoted || s.size() < 2 || !std::isalpha(static_cast<unsigned char>(s[0])) ||
        !std::all_of(s.begin() + 1, s.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) ||
        s.size() > 4)
      return Fail("'" + s + "' is not a cell (row letter and column, e.g. C12)");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter == 'J') return Fail("'" + s + "': the maps have no row J");
    *row = letter - 'A' - (letter > 'J' ? 1 : 0);
    *col = std::stoi(s.substr(1)) - 1;
    if (*row >= g.rows)
      return Fail("cell " + s + " is outside the map: rows A.." + RowLetter(g.rows - 1));
    // Column 0 in the source has become -1 here and is refused along with columns past the last.
    if (*col < 0 || *col >= g.columns)
      return Fail("cell " + s + " is outside the map: columns 1.." + std::to_string(g.columns));
    return true;
  }

  // The two corners may be given in any order: D8 B3 becomes rows 1 to 3 and columns 2 to 7.
  bool Cells(const Token& a, const Token& b, CellRect* r) {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!Cell(a, &r1, &c1) || !Cell(b, &r2, &c2)) return false;
    *r = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
  }

  // Both corners are inclusive, so the last column allowed is kPictureWidth - 1.
  bool Inside(int x1, int y1, int x2, int y2, const std::string& what) {
    if (x1 < 0 || y1 < 0 || x2 >= kPictureWidth || y2 >= kPictureHeight)
      return Fail(what + " reaches outside the picture (" + std::to_string(x1) + "," +
                  std::to_string(y1) + ")-(" + std::to_string(x2) + "," + std::to_string(y2) + ")");
    return true;
  }

  // The whole of what a command draws must lie in the picture (its points
  // are checked already; here circles, texts and pots).
  bool CheckExtent(const Command& c) {
    const std::vector<int>& n = c.n;
    const std::string& op = c.op;
    // Tests the points at whole degrees instead of the full circle, so an arc may have its centre
    // at the edge: with x 0 and radius 50, -90 to 90 passes if y leaves room for 50 on both sides.
    if (op == "arc") {
      if (n[4] > n[5] || n[5] - n[4] > 360)
        return Fail("an arc runs from a smaller angle to a larger one, at most 360 degrees");
      for (int a = n[4]; a <= n[5]; ++a) {
        const double t = a * std::numbers::pi / 180.0;
        const int x = n[1] + static_cast<int>(std::lround(n[3] * std::cos(t)));
        const int y = n[2] + static_cast<int>(std::lround(n[3] * std::sin(t)));
        if (!Inside(x, y, x, y, op)) return false;
      }
      return true;
    }
    if (op == "disc" || op == "circle")
      return Inside(n[1] - n[3], n[2] - n[3], n[1] + n[3], n[2] + n[3], op);
    if (op == "oval" || op == "ellipse" || op == "areoles") {
      // Areoles have seven numbers and n[5] is a length there, so it must not be read as an angle.
      const double a = (n.size() > 5 && op != "areoles" ? n[5] : 0) * std::numbers::pi / 180.0;
      const double rx = n[3], ry = n[4];
      // Half the width and height of the box around the turned ellipse, rounded up. Radii 40 and
      // 10 at 45 degrees give the root of 850, about 29.2, so 30 each way.
      const int hw = static_cast<int>(std::ceil(std::hypot(rx * std::cos(a), ry * std::sin(a))));
      const int hh = static_cast<int>(std::ceil(std::hypot(rx * std::sin(a), ry * std::cos(a))));
      if (op == "areoles" && (n[6] < 1 || n[6] > 3))
        return Fail("areole size " + std::to_string(n[6]) + " is outside 1..3");
      return Inside(n[1] - hw, n[2] - hh, n[1] + hw, n[2] + hh, op);
    }
    if (op == "dots" && (n[6] < 1 || n[6] > 3))
      return Fail("dot size " + std::to_string(n[6]) + " is outside 1..3");
    if (op == "flower") return Inside(n[2] - n[4], n[3] - n[4], n[2] + n[4], n[3] + n[4], op);
    if (op == "pot") {
      // Half the width rounded up plus two pixels on each side: width 21 at x 100 gives 13, so 87
      // to 113 must lie in the picture. The height counts from y downwards in the list of rows, y
      // itself included.
      const int half = (n[5] + 1) / 2 + 2;
      return Inside(n[3] - half, n[4], n[3] + half, n[4] + n[6] - 1, op);
    }
    if (op == "text" || op == "ctext" || op == "bigtext" || op == "cbigtext") {
      const bool big = op == "bigtext" || op == "cbigtext";
      const int size = big ? n[2] : n[1];
      const int x = big ? n[3] : n[2], y = big ? n[4] : n[3];
      const int w = static_cast<int>(c.text.size()) * 8 * size;
      // Among these four commands a leading 'c' marks the centred ones. Five characters at size 2
      // are 80 pixels wide, so centred on x 100 they cover 60 to 139.
      const int x1 = (op[0] == 'c') ? x - w / 2 : x;
      if (big && size > 16) return Fail("big text scale " + std::to_string(size) + " above 16");
      return Inside(x1, y, x1 + w - 1, y + 8 * size - 1, "the text");
    }
    if (op == "label") {
      const PixelRect r = CellPixels(*out_->map, c.cells);
      // A label is measured against its own cells, not the picture. On cells of 20 pixels, two
      // characters at size 2 need 32 pixels and so two columns.
      const int w = static_cast<int>(c.text.size()) * 8 * n[1];
      if (w > r.x2 - r.x1 + 1 || 8 * n[1] > r.y2 - r.y1 + 1)
        return Fail("the label does not fit its cells");
    }
    // Bitmaps and legends also pass here, as their rows and entries are still to be read; they are
    // checked at their 'end'.
    return true;
  }

  bool CheckBitmap(const Command& b) {
    if (b.rows.empty()) return FailAt(b.line, "a bitmap without rows");
    // The test for an empty row is needed as well, since rows that are all empty would have equal
    // lengths.
    for (const std::string& row : b.rows)
      if (row.size() != b.rows[0].size() || row.empty())
        return FailAt(b.line, "the rows of a bitmap must all be as long as the first");
    const int scale = b.n[2];
    if (scale > 16) return FailAt(b.line, "bitmap scale " + std::to_string(scale) + " above 16");
    const int w = static_cast<int>(b.rows[0].size()) * scale;
    const int h = static_cast<int>(b.rows.size()) * scale;
    // The centred form is centred across only; y is the first row in both. A width of 7 at x 100
    // covers 97 to 103.
    const int x1 = b.op == "cbitmap" ? b.n[3] - w / 2 : b.n[3];
    const int here = line_;
    line_ = b.line;  // the message names the bitmap's first line
    const bool inside = Inside(x1, b.n[4], x1 + w - 1, b.n[4] + h - 1, "the bitmap");
    // Put back so that the lines after the bitmap are still counted correctly.
    line_ = here;
    return inside;
  }

  bool CheckLegendFits(const Command& legend) {
    const PixelRect r = CellPixels(*out_->map, legend.cells);
    size_t widest = legend.text.size() * 8;
    // The heading starts at the widest line with 8 pixels a character; an entry takes 20 pixels
    // more than its text. Ten characters make an entry of 100.
    for (const LegendEntry& e : legend.entries) widest = std::max(widest, 20 + e.text.size() * 8);
    // The box stands 3 pixels inside its cells.
    const int need_w = static_cast<int>(widest) + 8 + 6;
    // Three entries need 16 + 30 + 2 + 6 = 54 pixels, so three rows of 20-pixel cells are enough
    // and two are not.
    const int need_h = 16 + 10 * static_cast<int>(legend.entries.size()) + 2 + 6;
    if (need_w > r.x2 - r.x1 + 1 || need_h > r.y2 - r.y1 + 1)
      return FailAt(legend.line, "the legend needs " + std::to_string(need_w) + "x" +
                                     std::to_string(need_h) + " pixels, its cells give " +
                                     std::to_string(r.x2 - r.x1 + 1) + "x" +
                                     std::to_string(r.y2 - r.y1 + 1));
    return true;
  }

  std::string file_;
  // Not owned, like error_; both must outlive the parser.
  PictureSource* out_;
  // Also serves as a flag: Run() reads an empty text as "no error so far".
  std::string* error_;
  // Raised before a line is handled, so messages count from 1.
  int line_ = 0;
  // Names given by the 'colour' lines of this source, each standing for its palette index.
  std::map<std::string, int> names_;
};

}  // namespace

char RowLetter(int row) { return static_cast<char>('A' + row + (row >= 9 ? 1 : 0)); }

// The corners returned are inclusive and the grid starts at pixel 0,0. With 20-pixel cells, rows 1
// to 2 and columns 3 to 4 give x 60 to 99 and y 20 to 59.
PixelRect CellPixels(const MapGrid& grid, const CellRect& cells) {
  return {grid.cell * cells.col1, grid.cell * cells.row1, grid.cell * (cells.col2 + 1) - 1,
          grid.cell * (cells.row2 + 1) - 1};
}

// Whatever `out` held is discarded first. On failure it keeps what was read before the faulty
// line, so use it only when the result is true.
bool ParsePictureSource(const std::string& file, const std::string& text, PictureSource* out,
                        std::string* error) {
  *out = PictureSource{};
  out->file = file;
  // The parser depends on this: a message left from an earlier call would make the first drawing
  // command look like a failed header line.
  error->clear();
  Parser p(file, out, error);
  return p.Run(text);
}

}  // namespace spx::tools
