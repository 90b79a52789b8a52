/*
 * Drives TextBuffer directly, with no screen, and checks its text, cursor, selection, undo,
 * encodings, search and file handling. The table tests for edits and moves run one path: Make
 * turns a marked string into a buffer, the case's lambda acts on it, and Show writes the buffer
 * back as a marked string to compare. Make loads through SetBytes, so the bytes of the string also
 * decide whether the buffer works in UTF-8 or CP437. The file tests work in temporary directories
 * of their own, created at the start and removed at the end. The tests share no buffers, so their
 * order does not matter.
 */
#include "spinaxed/text_buffer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>

namespace spx::spinaxed {
namespace {

// Text with '|' where the cursor is and, optionally, '[' where the selection
// is anchored; lines break at '\n'.
TextBuffer Make(const std::string& marked, size_t capacity = kDefaultCapacity) {
  // Positions count bytes, not characters: in "Gr|öße" the cursor is at column 2, and after the ö
  // it is at 4, because that letter takes two bytes in UTF-8. The markers are taken out of the
  // text and do not advance the position, so a test text cannot itself contain '|' or '['.
  TextBuffer b(capacity);
  std::string text;
  Pos cursor, anchor;
  bool has_anchor = false;
  Pos p;
  for (char c : marked) {
    if (c == '|') cursor = p;
    else if (c == '[') anchor = p, has_anchor = true;
    else {
      text += c;
      if (c == '\n') p = Pos{p.line + 1, 0};
      else ++p.col;
    }
  }
  std::string bytes;
  // Breaks become CR LF before loading, so a marked text with breaks is a CR LF file and each
  // break adds two to Size(): "ab|c\nd" gives 6.
  for (char c : text) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this function
  // must return a buffer.
  EXPECT_EQ(b.SetBytes(bytes), FileResult::kOk);
  // The cursor is the second argument and may lie before the anchor, as in "a|b\nc[d"; that is how
  // a backward selection is written.
  if (has_anchor) b.Select(anchor, cursor);
  else b.MoveTo(cursor);
  return b;
}

// The buffer back in the same notation.
std::string Show(const TextBuffer& b) {
  std::string out;
  // The anchor is whichever end of the selection is not the cursor. Without a selection the value
  // goes unused, since HasSelection() is asked before '[' is written.
  Pos a = b.SelectionStart() == b.cursor() ? b.SelectionEnd() : b.SelectionStart();
  for (int l = 0; l < b.LineCount(); ++l) {
    const std::string& s = b.Line(l);
    // Runs one step past the last byte so that a marker at the end of a line is written too; the
    // test on c further down keeps s from being read there.
    for (int c = 0; c <= static_cast<int>(s.size()); ++c) {
      if (b.HasSelection() && a == Pos{l, c}) out += '[';
      if (b.cursor() == Pos{l, c}) out += '|';
      if (c < static_cast<int>(s.size())) out += s[static_cast<size_t>(c)];
    }
    if (l + 1 < b.LineCount()) out += '\n';
  }
  return out;
}

TEST(EditorBuffer, FileBytesRoundTripWithTheirLineEnds) {
  // The last entry gives its length, 11, and is split after \xE1, because a hex escape would
  // otherwise take the following 'e' as another digit. Its final \x1A must come back like any
  // other byte, and so must the lone CR in the entry before it.
  const std::string files[] = {
      "",
      "eins\r\nzwei\r\n",
      "eins\nzwei",
      "gemischt\r\nund\nso\n",
      "nur CR\rim Text",
      std::string("Gr\x81\xE1" "e \x84\x94\r\n\x1A", 11),
  };
  for (const std::string& f : files) {
    TextBuffer b;
    ASSERT_EQ(b.SetBytes(f), FileResult::kOk);
    EXPECT_EQ(b.Bytes(), f);
    EXPECT_EQ(b.Size(), f.size());
  }
  TextBuffer crlf, lf;
  crlf.SetBytes("a\r\nb");
  lf.SetBytes("a\nb");
  EXPECT_EQ(crlf.line_end(), LineEnd::kCrLf);
  EXPECT_EQ(lf.line_end(), LineEnd::kLf);
  EXPECT_EQ(crlf.Line(0), "a");
  // A new line takes the line end found when the text was loaded. After b the break adds CR LF and
  // then c follows: 1 + 2 + 1 + 2 + 1 = 7 bytes.
  crlf.MoveTo(Pos{1, 1});
  crlf.Newline();
  crlf.Insert("c");
  EXPECT_EQ(crlf.Bytes(), "a\r\nb\r\nc");
  EXPECT_EQ(crlf.Size(), 7u);
}

TEST(EditorBuffer, EditsAtTheCursor) {
  struct Case {
    std::string before;
    std::function<void(TextBuffer&)> edit;
    std::string after;
  };
  // The second argument of TypeChar chooses overwriting. On "ab|c" it replaces the c, but at the
  // end of a line there is nothing to replace and the character is added: "abc|" becomes "abcX|".
  // A selection is replaced by typing and removed by Delete or Backspace, whichever end the cursor
  // is on. Backspace at the start of the text and Delete at its end change nothing.
  const Case cases[] = {
      {"ab|c", [](TextBuffer& b) { b.TypeChar('X'); }, "abX|c"},
      {"ab|c", [](TextBuffer& b) { b.TypeChar('X', true); }, "abX|"},
      {"abc|", [](TextBuffer& b) { b.TypeChar('X', true); }, "abcX|"},
      {"a[bc|d", [](TextBuffer& b) { b.TypeChar('X'); }, "aX|d"},
      {"ab|cd", [](TextBuffer& b) { b.Newline(); }, "ab\n|cd"},
      {"ab|", [](TextBuffer& b) { b.Insert("1\n2\n3"); }, "ab1\n2\n3|"},
      {"ab\n|cd", [](TextBuffer& b) { b.Backspace(); }, "ab|cd"},
      {"|ab", [](TextBuffer& b) { b.Backspace(); }, "|ab"},
      {"ab|\ncd", [](TextBuffer& b) { b.Delete(); }, "ab|cd"},
      {"ab|", [](TextBuffer& b) { b.Delete(); }, "ab|"},
      {"a[b\nc|d", [](TextBuffer& b) { b.Delete(); }, "a|d"},
      {"a|b\nc[d", [](TextBuffer& b) { b.Backspace(); }, "a|d"},
      // A UTF-8 text takes and loses whole characters; a CP437 text gets
      // the code page's byte, or nothing for a character it lacks.
      {"Gr|öße", [](TextBuffer& b) { b.TypeChar(U'ü'); }, "Grü|öße"},
      {"Gr|öße", [](TextBuffer& b) { b.TypeChar(U'ä', true); }, "Grä|ße"},
      {"Gr|öße", [](TextBuffer& b) { b.TypeChar(U'x', true); }, "Grx|ße"},
      {"Grö|ße", [](TextBuffer& b) { b.Backspace(); }, "Gr|ße"},
      {"Gr|öße", [](TextBuffer& b) { b.Delete(); }, "Gr|ße"},
      {"ab|c", [](TextBuffer& b) { b.TypeChar(U'ä'); }, "ab\x84|c"},
      {"ab|c", [](TextBuffer& b) { b.TypeChar(U'€'); }, "ab|c"},
      {"\x94|l", [](TextBuffer& b) { b.TypeChar(U'€'); }, "\x94|l"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TextBuffer b = Make(c.before);
    c.edit(b);
    EXPECT_EQ(Show(b), c.after);
  }
}

TEST(EditorBuffer, CursorMoves) {
  struct Case {
    std::string before;
    std::function<void(TextBuffer&)> move;
    std::string after;
  };
  const Case cases[] = {
      {"a\n|b", [](TextBuffer& b) { b.Left(); }, "a|\nb"},
      {"a|\nb", [](TextBuffer& b) { b.Right(); }, "a\n|b"},
      {"ab|", [](TextBuffer& b) { b.Right(); }, "ab|"},
      {"long|er\nx\nlonger", [](TextBuffer& b) { b.Down(); b.Down(); }, "longer\nx\nlong|er"},
      {"x\nlo|ng", [](TextBuffer& b) { b.Up(); }, "x|\nlong"},
      {"|x", [](TextBuffer& b) { b.Up(); }, "|x"},
      {"ab c|d", [](TextBuffer& b) { b.Home(); }, "|ab cd"},
      {"a|b cd", [](TextBuffer& b) { b.End(); }, "ab cd|"},
      {"eins, zw|ei", [](TextBuffer& b) { b.WordLeft(); }, "eins, |zwei"},
      {"eins, |zwei", [](TextBuffer& b) { b.WordLeft(); }, "|eins, zwei"},
      {"e|ins, zwei", [](TextBuffer& b) { b.WordRight(); }, "eins, |zwei"},
      {"eins|\nzwei", [](TextBuffer& b) { b.WordRight(); }, "eins\n|zwei"},
      {"\x84|rger", [](TextBuffer& b) { b.WordLeft(); }, "|\x84rger"},
      {"|1\n2\n3\n4\n5", [](TextBuffer& b) { b.PageDown(3); }, "1\n2\n3\n|4\n5"},
      {"1\n2\n|3", [](TextBuffer& b) { b.PageUp(9); }, "|1\n2\n3"},
      {"1\n|2\n3", [](TextBuffer& b) { b.TextEnd(); }, "1\n2\n3|"},
      {"1\n2|\n3", [](TextBuffer& b) { b.TextStart(); }, "|1\n2\n3"},
      {"ab|cd", [](TextBuffer& b) { b.Right(true); b.Right(true); }, "ab[cd|"},
      {"ab|cd", [](TextBuffer& b) { b.Up(true); b.Left(true); }, "a|b[cd"},
      {"a[b|cd", [](TextBuffer& b) { b.Right(); }, "abc|d"},
      // UTF-8: a character at a time, up and down by characters, never
      // inside one.
      {"Gr|öße", [](TextBuffer& b) { b.Right(); }, "Grö|ße"},
      {"Grö|ße", [](TextBuffer& b) { b.Left(); }, "Gr|öße"},
      {"Gr|öße", [](TextBuffer& b) { b.Right(true); }, "Gr[ö|ße"},
      {"Grö|ße\nabcdef", [](TextBuffer& b) { b.Down(); }, "Größe\nabc|def"},
      {"Größe\nabcd|ef", [](TextBuffer& b) { b.Up(); }, "Größ|e\nabcdef"},
      {"|Größe € Kaktus", [](TextBuffer& b) { b.WordRight(); }, "Größe € |Kaktus"},
      {"Größe € Kak|tus", [](TextBuffer& b) { b.WordLeft(); b.WordLeft(); }, "|Größe € Kaktus"},
      {"äh|", [](TextBuffer& b) { b.MoveTo(Pos{0, 1}); }, "|äh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TextBuffer b = Make(c.before);
    c.move(b);
    EXPECT_EQ(Show(b), c.after);
  }
}

TEST(EditorBuffer, ClipboardKeepsTheLastCutOrCopy) {
  TextBuffer clip;
  // The clipboard is itself a TextBuffer that the caller passes in. Copy leaves the selection
  // standing, Cut removes it, and Paste leaves the cursor behind what was inserted.
  TextBuffer b = Make("eins [zwei\ndr|ei");
  ASSERT_TRUE(b.Copy(clip));
  EXPECT_EQ(clip.Text(), "zwei\ndr");
  EXPECT_EQ(Show(b), "eins [zwei\ndr|ei");
  ASSERT_TRUE(b.Cut(clip));
  EXPECT_EQ(Show(b), "eins |ei");
  b.End();
  ASSERT_TRUE(b.Paste(clip));
  EXPECT_EQ(Show(b), "eins eizwei\ndr|");
  b.Select(Pos{0, 0}, Pos{0, 5});
  // Clear removes the selected "eins " without touching the clip, which still holds the text of
  // the earlier cut.
  b.Clear();
  EXPECT_EQ(Show(b), "|eizwei\ndr");
  EXPECT_EQ(clip.Text(), "zwei\ndr");
  TextBuffer nothing = Make("ab|c");
  // With nothing selected Copy reports false, and so does Paste from an empty clip.
  EXPECT_FALSE(nothing.Copy(clip));
  EXPECT_FALSE(nothing.Paste(TextBuffer()));
}

TEST(EditorBuffer, UndoTakesBackEachEditAndTypingAsOne) {
  // Three steps are recorded here: the run XYZ as one, the new line, and the deletion of "c\nd".
  // They come back in reverse order, and undoing the deletion restores its selection as well. A
  // further Undo with nothing left must change nothing.
  TextBuffer b = Make("ab|c\nd");
  for (char32_t c : std::u32string(U"XYZ")) b.TypeChar(c);
  b.Newline();
  b.Select(Pos{1, 0}, Pos{2, 1});
  b.Delete();
  EXPECT_EQ(Show(b), "abXYZ\n|");
  b.Undo();
  EXPECT_EQ(Show(b), "abXYZ\n[c\nd|");
  b.Undo();
  EXPECT_EQ(Show(b), "abXYZ|c\nd");
  b.Undo();
  EXPECT_EQ(Show(b), "ab|c\nd");
  EXPECT_FALSE(b.CanUndo());
  b.Undo();
  EXPECT_EQ(Show(b), "ab|c\nd");
  EXPECT_EQ(b.Size(), 6u);

  TextBuffer clip;
  // With undo switched off an insertion leaves no step behind.
  clip.set_undo_enabled(false);
  clip.Insert("x");
  EXPECT_FALSE(clip.CanUndo());
}

// A file is kept in its own encoding: UTF-8 when it is valid UTF-8 and not
// plain ASCII, CP437 otherwise (the files the system itself writes).
TEST(EditorBuffer, EncodingIsTheFilesOwn) {
  struct Case {
    const char* what;
    std::string bytes;
    Encoding encoding;
  };
  // Encoding is decided for the whole text: one stray CP437 byte, or a sequence cut off at the
  // end, makes all of it CP437. The overlong, surrogate and out-of-range forms look like UTF-8 by
  // their lead bytes but are not valid, so a check of lead bytes alone would fail here. The bytes
  // must come back unchanged in either encoding.
  const Case cases[] = {
      {"nothing", "", Encoding::kCp437},
      {"plain ASCII", "Kaktus\r\n", Encoding::kCp437},
      {"UTF-8", "Gr\xC3\xB6\xC3\x9F" "e\r\n", Encoding::kUtf8},
      {"UTF-8 beyond Latin-1", "\xE2\x82\xAC 5\n\xF0\x9F\x8C\xB5", Encoding::kUtf8},
      {"CP437", "Gr\x94\xE1" "e\r\n", Encoding::kCp437},
      {"UTF-8 with a CP437 byte", "\xC3\xB6 und \x94", Encoding::kCp437},
      {"cut short", "ab\xC3", Encoding::kCp437},
      {"an overlong form", "\xC0\xAF", Encoding::kCp437},
      {"a surrogate", "\xED\xA0\x80", Encoding::kCp437},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Encoding::kCp437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBuffer b;
    ASSERT_EQ(b.SetBytes(c.bytes), FileResult::kOk);
    EXPECT_EQ(b.encoding(), c.encoding);
    EXPECT_EQ(b.Bytes(), c.bytes);
  }
  // What the screen shows of either.
  TextBuffer utf8, cp437;
  utf8.SetBytes("\xC3\xB6\xE2\x82\xAC");
  cp437.SetBytes("\x94\x01");
  // CharAt takes a byte column and sets next to the column after the character: ö fills bytes 0
  // and 1, so next is 2, and the three-byte € moves it to 5. In CP437 a character is one byte, and
  // the control code 1 is shown as the code page's picture for it.
  int next = 0;
  EXPECT_EQ(utf8.CharAt(0, 0, &next), U'ö');
  EXPECT_EQ(next, 2);
  EXPECT_EQ(utf8.CharAt(0, 2, &next), U'€');
  EXPECT_EQ(next, 5);
  EXPECT_EQ(cp437.CharAt(0, 0, &next), U'ö');
  EXPECT_EQ(next, 1);
  EXPECT_EQ(cp437.CharAt(0, 1, &next), U'☺');
}

// A paste brings the clip into the encoding of the text it goes into.
TEST(EditorBuffer, PasteConvertsBetweenEncodings) {
  struct Case {
    std::string from, into, after;
  };
  // The text pasted into decides: "x" is plain ASCII and therefore CP437, so ö arrives as 0x94 and
  // ß as 0xE1, while "ä" makes the target UTF-8. A character the code page lacks becomes '?' in a
  // paste, whereas typing it inserts nothing. Between equal encodings the bytes pass through as
  // they are.
  const Case cases[] = {
      {"[Größe|", "x|", "xGr\x94\xE1" "e|"},
      {"[M\x81ller\n|", "ä|", "äMüller\n|"},
      {"[5 €|", "x|", "x5 ?|"},
      {"[Größe|", "ö|", "öGröße|"},
      {"[\x84|", "\x94|", "\x94\x84|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " into " + c.into);
    TextBuffer clip;
    TextBuffer from = Make(c.from), into = Make(c.into);
    ASSERT_TRUE(from.Copy(clip));
    ASSERT_TRUE(into.Paste(clip));
    EXPECT_EQ(Show(into), c.after);
  }
  // Text from a dialog is UTF-8.
  EXPECT_EQ(Make("x|").FromUtf8("Kürbis €"), "K\x81rbis ?");
  EXPECT_EQ(Make("ä|").FromUtf8("Kürbis €"), "Kürbis €");
  EXPECT_EQ(Make("x|").ToUtf8("K\x81rbis"), "Kürbis");
}

TEST(EditorBuffer, CapacityRefusesWhatDoesNotFit) {
  // Capacity counts file bytes. The load of 11 is refused; after 8 bytes and the '9' there are 9,
  // so a CR LF would make 11 and is refused, while one more character still fits and fills the
  // buffer. A refused edit leaves the text as it was.
  TextBuffer big(10);
  EXPECT_EQ(big.SetBytes(std::string(11, 'x')), FileResult::kOutOfMemory);
  EXPECT_EQ(big.Size(), 0u);
  ASSERT_EQ(big.SetBytes("12345678"), FileResult::kOk);
  big.TextEnd();
  EXPECT_TRUE(big.TypeChar('9'));
  EXPECT_FALSE(big.Newline());  // CR LF takes two bytes
  EXPECT_TRUE(big.TypeChar('0'));
  EXPECT_FALSE(big.TypeChar('!'));
  EXPECT_EQ(big.Bytes(), "1234567890");
}

TEST(EditorBuffer, FindHonoursCaseAndWholeWords) {
  struct Case {
    std::string text;
    std::string what;
    bool case_sensitive, whole_words;
    std::string after;  // "" when not found
  };
  // The search runs forward from the cursor and does not wrap, so "ab |cd" finds no "ab". A match
  // is left selected with the cursor at its end. Ignoring case also covers umlauts in both
  // encodings, such as 0x84 and 0x8E in CP437. For whole words ß counts as a letter, so the one
  // inside "Größe" is passed over, while the long dash ends a word.
  const Case cases[] = {
      {"|Ein Baum, ein Haus", "ein", false, false, "[Ein| Baum, ein Haus"},
      {"|Ein Baum, ein Haus", "ein", true, false, "Ein Baum, [ein| Haus"},
      {"|Steine, stein Stein", "stein", false, true, "Steine, [stein| Stein"},
      {"|Steine, stein Stein", "Stein", true, true, "Steine, stein [Stein|"},
      {"|\x84pfel \x8E" "pfel", "\x8E" "pfel", false, false, "[\x84pfel| \x8E" "pfel"},
      {"|\x84pfel \x8E" "pfel", "\x8E" "pfel", true, false, "\x84pfel [\x8E" "pfel|"},
      {"ab\n|cd ab", "ab", false, false, "ab\ncd [ab|"},
      {"ab |cd", "ab", false, false, ""},
      {"|a_b ab", "ab", false, true, "a_b [ab|"},
      {"|Kaktus", "", false, false, ""},
      {"|Müller MÜLLER", "MÜLLER", false, false, "[Müller| MÜLLER"},
      {"|Müller MÜLLER", "MÜLLER", true, false, "Müller [MÜLLER|"},
      {"|Größe ß", "ß", false, true, "Größe [ß|"},
      {"|Ärger—ärger", "ärger", false, true, "[Ärger|—ärger"},
      {"|Ärger—ärger", "ärger", true, true, "Ärger—[ärger|"},
      {"|€uro euro", "EURO", false, true, "€uro [euro|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.what);
    TextBuffer b = Make(c.text);
    bool found = b.Find(c.what, SearchOptions{c.case_sensitive, c.whole_words});
    EXPECT_EQ(found, !c.after.empty());
    if (found) {
      EXPECT_EQ(Show(b), c.after);
    }
  }
  // Found again from the end of the match.
  TextBuffer b = Make("|x x x");
  // The loop ends because the search starts at the cursor, which the previous match left behind
  // itself, and does not start over at the top: three matches, then false.
  int n = 0;
  while (b.Find("x", {})) ++n;
  EXPECT_EQ(n, 3);
}

TEST(EditorBuffer, ReplaceOneAllAndWithPrompt) {
  struct Case {
    std::string text;
    bool all;
    std::string answers;  // y, n, c per prompt; empty: no prompt
    int made;
    std::string result;
  };
  // The result counts replacements made: -1 when nothing matched, but 0 when a match was found and
  // declined. Matches before the cursor are left alone, so "Ab |ab AB" gives 2. For "ync" the
  // first is replaced, the second skipped, and the third prompt cancels the rest, keeping the one
  // already made.
  const Case cases[] = {
      {"|Ab ab AB", false, "", 1, "ZZZ ab AB"},
      {"|Ab ab AB", true, "", 3, "ZZZ ZZZ ZZZ"},
      {"Ab |ab AB", true, "", 2, "Ab ZZZ ZZZ"},
      {"|Ab ab AB", true, "nyy", 2, "Ab ZZZ ZZZ"},
      {"|Ab ab AB", true, "ync", 1, "ZZZ ab AB"},
      {"|Ab ab AB", false, "n", 0, "Ab ab AB"},
      {"|xy", true, "", -1, "xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + c.answers);
    TextBuffer b = Make(c.text);
    size_t asked = 0;
    ReplacePrompt prompt;
    // An empty std::function means replace without asking. Otherwise at() throws if more prompts
    // come than there are answers, and the count compared at the end of the loop catches too few.
    if (!c.answers.empty()) {
      prompt = [&] {
        char a = c.answers.at(asked++);
        return a == 'y' ? ReplaceAnswer::kYes : a == 'n' ? ReplaceAnswer::kNo : ReplaceAnswer::kCancel;
      };
    }
    EXPECT_EQ(b.Replace("ab", "ZZZ", {}, c.all, prompt), c.made);
    EXPECT_EQ(b.Text(), c.result);
    if (!c.answers.empty()) {
      EXPECT_EQ(asked, c.answers.size());
    }
  }
  TextBuffer w = Make("|ab abc Ab");
  // Only the first word counts: "abc" is not a whole word "ab", and "Ab" differs in case.
  EXPECT_EQ(w.Replace("ab", "-", SearchOptions{true, true}, true), 1);
  EXPECT_EQ(w.Text(), "- abc Ab");
}

TEST(EditorBuffer, LoadAndSaveGiveTheProperResults) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("spinaxed_buf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  // The length is given explicitly: 6 + 2 + 4 + 2 = 14 bytes. The byte 0x84 makes this a CP437
  // text, which must be written back without conversion.
  const std::string bytes("Kaktus\r\nM\x84rz\r\n", 14);
  {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load opens it.
    std::ofstream(dir / "A.TXT", std::ios::binary) << bytes;
  }
  TextBuffer b;
  EXPECT_EQ(b.Load((dir / "A.TXT").string()), FileResult::kOk);
  EXPECT_EQ(b.Line(1), "M\x84rz");
  EXPECT_EQ(b.Save((dir / "B.TXT").string()), FileResult::kOk);
  std::ifstream in(dir / "B.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  EXPECT_EQ(b.Load((dir / "FEHLT.TXT").string()), FileResult::kReadError);
  EXPECT_EQ(b.Load(dir.string()), FileResult::kReadError);
  EXPECT_EQ(b.Save((dir / "NO" / "C.TXT").string()), FileResult::kCreateError);
  // The file has 14 bytes and the buffer room for 5; this gives its own result, distinct from a
  // file that cannot be read.
  TextBuffer small(5);
  EXPECT_EQ(small.Load((dir / "A.TXT").string()), FileResult::kOutOfMemory);
  fs::remove_all(dir);
}

// Only a regular file is read, and nothing is waited on: a FIFO without a
// writer, a device, a directory are refused at once with the reason.
TEST(EditorBuffer, LoadRefusesAnythingButARegularFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() /
      ("spinaxed_kinds_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Clears what an interrupted run with the same seed may have left; mkfifo fails if its name
  // already exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string fifo = (dir / "FIFO.TXT").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    const char* reason;
  };
  // An ordinary blocking open of a FIFO for reading waits for a writer, and /dev/zero has no end,
  // so both must be refused by the kind of file before any reading starts.
  const Case cases[] = {
      {"a missing file", (dir / "FEHLT.TXT").string(), "No such file or directory"},
      {"a directory", dir.string(), "Is a directory"},
      {"a FIFO", fifo, "Not a regular file"},
      {"a device", "/dev/zero", "Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBuffer b;
    b.SetBytes("alt");
    std::string reason;
    // Loading runs in its own thread so that a hang becomes a failure after five seconds. The
    // thread uses b and reason by reference, so neither may be looked at until get() has returned.
    auto load = std::async(std::launch::async, [&] { return b.Load(c.path, &reason); });
    if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "the load waits";
      // A writer ends the wait, so that the test itself ends.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      // With O_NONBLOCK the open fails instead of waiting when no reader is there, hence the
      // check. If a reader is waiting, the open releases it and the close gives it end of file.
      if (fd >= 0) ::close(fd);
    }
    EXPECT_EQ(load.get(), FileResult::kReadError);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(b.Text(), "alt");  // the text stays as it was
  }
  fs::remove_all(dir);
}

// A save replaces the file whole through a hidden file beside it: what a
// replacement must keep, and the reasons given when it cannot be made.
TEST(EditorBuffer, SaveReplacesTheFileWholeAndKeepsWhatItShould) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() /
      ("spinaxed_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  auto write = [](const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  };
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // A file made the usual way shows what the umask leaves of 0666.
  write(dir / "umask", "");
  // Measured rather than assumed, as the umask belongs to whoever runs the tests: 022, for
  // instance, would leave 0644.
  const fs::perms fresh = fs::status(dir / "umask").permissions();
  fs::remove(dir / "umask");

  const std::string text("Opuntia\r\nM\x81ller\r\n", 17);
  struct Case {
    const char* what;
    std::function<void()> before;
    const char* save_as;
    FileResult result;
    const char* reason;
    const char* holds_text;  // the file that must hold the new text
    // Compared only when holds_text is set; the failing cases fill it in just to complete the row.
    fs::perms perms;
  };
  // The cases run in order in one directory and their files stay there, so the link made by the
  // third is still there for the check after the loop.
  const Case cases[] = {
      {"an old file keeps its bits", [&] {
         write(dir / "A.TXT", "alt");
         // Mode 0604, an unusual one, so that bits taken from the umask instead of the old file
         // would show.
         fs::permissions(dir / "A.TXT", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::others_read);
       }, "A.TXT", FileResult::kOk, "", "A.TXT",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read},
      {"a new file gets 0666 less the umask", [] {}, "NEU.TXT", FileResult::kOk, "", "NEU.TXT", fresh},
      {"a link stays a link to the file", [&] {
         // The link's target is relative to the directory that holds the link, so the new text
         // must turn up in sub/ZIEL.TXT.
         write(dir / "sub" / "ZIEL.TXT", "alt");
         fs::create_symlink(fs::path("sub") / "ZIEL.TXT", dir / "LINK.TXT");
       }, "LINK.TXT", FileResult::kOk, "", "sub/ZIEL.TXT", fresh},
      {"a dead editor's hidden file goes", [&] {
         write(dir / "B.TXT", "alt");
         // The leftover carries the name of the file being saved. Saving B.TXT has to remove it,
         // or the search for names beginning with a dot finds it.
         write(dir / ".B.TXT.spinaxed-999999999", "halb");
       }, "B.TXT", FileResult::kOk, "", "B.TXT", fresh},
      {"a directory is not replaced", [] {}, "sub", FileResult::kCreateError, "Is a directory",
       nullptr, fresh},
      {"a missing directory", [] {}, "FEHLT/C.TXT", FileResult::kCreateError,
       "No such file or directory", nullptr, fresh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    TextBuffer b;
    ASSERT_EQ(b.SetBytes(text), FileResult::kOk);
    // Set by hand so that the effect of Save is visible: success clears the mark, and a failed
    // save must leave it, since the text is still not on disk.
    b.set_modified(true);
    std::string reason;
    EXPECT_EQ(b.Save((dir / c.save_as).string(), &reason), c.result);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(b.modified(), c.result != FileResult::kOk);
    if (c.holds_text) {
      EXPECT_EQ(read(dir / c.holds_text), text);
      EXPECT_EQ(fs::status(dir / c.holds_text).permissions(), c.perms);
    }
    // Nothing hidden stays behind.
    for (const auto& e : fs::recursive_directory_iterator(dir))
      EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
  }
  // is_symlink looks at the link itself, while status() above follows it. Renaming a new file over
  // the link's own name would leave a regular file here.
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.TXT"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace spx::spinaxed
