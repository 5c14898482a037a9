// The text reader and writer: tokens, lines and quoted strings in single-byte
// and UTF-16 text, escapes both ways, the byte-level helpers, and the file
// output stream.
#include "foundation/system/GTextReader.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "foundation/base/GException.h"
#include "foundation/base/GTextEscapes.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "foundation/system/GTextWriter.h"
#include "tests/foundation/system/TextFormatsFixture.h"

namespace {

// Passes the length explicitly so that zero bytes inside UTF-16 text survive; a conversion from a
// C string would stop at the first one.
GBytes Raw(const std::string& s) { return GBytes(s.data(), static_cast<int32_t>(s.size())); }
std::string Str(const GBytes& b) { return std::string(reinterpret_cast<const char*>(b.Data()), b.Length()); }

// Collects what is written.
class MemoryOutput : public GOutputStream {
 public:
  // Reports everything as taken, so a writer over this stream has no write failure to record.
  int32_t Write(const GBytes& bytes) override {
    fBytes.append(reinterpret_cast<const char*>(bytes.Data()), bytes.Length());
    return bytes.Length();
  }
  std::string fBytes;
};

// A reader over a memory stream of the bytes, through the 1024-byte
// buffered stream the parsers use.
struct Reader {
  // A null encoding leaves the choice to the reader, which looks for a byte-order mark and
  // otherwise takes the system encoding. The members must stay in this order, since each one is
  // constructed from a pointer to the one before.
  explicit Reader(const std::string& bytes, GEncoding* encoding = nullptr)
      : data(Raw(bytes)), memory(&data), buffer(&memory, 1024), reader(&buffer, encoding) {}
  // What remains in the stream, as bytes.
  std::string Rest() {
    // Reading drains the stream, so a second call on the same reader would return an empty string.
    std::string rest;
    GBytes chunk;
    while (reader.ReadBytes(chunk, 4096) > 0) rest += Str(chunk);
    return rest;
  }
  GBytes data;
  GMemoryStream memory;
  GBufferedStream buffer;
  GTextReader reader;
};

// Widens each byte to one character. The cast through uint8_t prevents sign extension: where char
// is signed, byte E9 would otherwise become FFE9 and not 00E9.
std::u16string U(const char* ascii) {
  std::u16string out;
  for (const char* p = ascii; *p; ++p) out += static_cast<char16_t>(static_cast<uint8_t>(*p));
  return out;
}

using GTextReaderTest = TextFormatsTest;

TEST_F(GTextReaderTest, DetectsTheEncodingFromTheByteOrderMark) {
  struct Case {
    std::string bytes;
    bool utf16;
    std::u16string firstToken;
  };
  // The big-endian row passes its length, 2 mark bytes plus 4 characters of 2 bytes, because its
  // text contains zeros. In the last row a lone FF is no mark and reads as an ordinary character.
  // Its literal is split because the "a" would otherwise be taken as another hex digit of the
  // escape.
  const Case cases[] = {
      {"\xFF\xFE" + Utf16le("ab cd"), true, u"ab"},
      {std::string("\xFE\xFF\0a\0b\0 \0c", 10), true, u"ab"},
      {"ab cd", false, u"ab"},
      {"\xFF" "a b", false, u"\u00FF" "a"},
  };
  for (const Case& c : cases) {
    Reader r(c.bytes);
    EXPECT_EQ(r.reader.IsUTF16(), c.utf16);
    EXPECT_EQ(r.reader.Encoding(), c.utf16 ? UnicodeEncoding::Instance() : GetSystemEncoding());
    GText token;
    ASSERT_TRUE(r.reader.ReadToken(token));
    EXPECT_EQ(U16(token), c.firstToken);
  }
  // With no bytes at all there is no mark to find, so the system encoding applies and each kind of
  // read reports failure.
  Reader empty("");
  GText token("x");
  EXPECT_EQ(empty.reader.Encoding(), GetSystemEncoding());
  EXPECT_FALSE(empty.reader.ReadToken(token));
  EXPECT_FALSE(empty.reader.ReadLine(token));
  EXPECT_FALSE(empty.reader.ReadDelimited(token));
}

TEST_F(GTextReaderTest, TokensInBothWidths) {
  for (bool utf16 : {false, true}) {
    const std::string text = "  abc\r\n  def";
    // The token reader must skip the leading spaces as well as the line end and indentation
    // between the two words, in one-byte and two-byte units alike.
    Reader r(utf16 ? "\xFF\xFE" + Utf16le(text) : text);
    GText token;
    ASSERT_TRUE(r.reader.ReadToken(token));
    EXPECT_EQ(U16(token), u"abc");
    ASSERT_TRUE(r.reader.ReadToken(token));
    EXPECT_EQ(U16(token), u"def");
    EXPECT_FALSE(r.reader.ReadToken(token));
  }
}

TEST_F(GTextReaderTest, LinesEndWithAnyLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::u16string> lines;
  };
  // ReadToken stops right behind "tok", so the first line is the remainder, including its leading
  // space. CR LF counts as one line end but LF CR as two, which gives the extra empty line in the
  // last row. A line end at the very end of the text adds no empty line.
  const Case cases[] = {
      {"tok rest\r\nnext", {u" rest", u"next"}},
      {"tok\rnext\r", {u"", u"next"}},
      {"tok rest\nnext\n", {u" rest", u"next"}},
      {"tok\n\rnext", {u"", u"", u"next"}},
  };
  for (bool utf16 : {false, true}) {
    for (const Case& c : cases) {
      Reader r(utf16 ? "\xFF\xFE" + Utf16le(c.text) : c.text);
      GText text;
      ASSERT_TRUE(r.reader.ReadToken(text));
      for (const std::u16string& line : c.lines) {
        ASSERT_TRUE(r.reader.ReadLine(text)) << c.text;
        EXPECT_EQ(U16(text), line) << c.text;
      }
      // The last line is returned even without a line end; only the call after it fails.
      EXPECT_FALSE(r.reader.ReadLine(text)) << c.text;
    }
  }
}

TEST_F(GTextReaderTest, QuotedStrings) {
  struct Case {
    std::string text;
    bool ok;
    std::u16string value;
    std::string rest;  // what stays in the stream
  };
  // Without an opening quote nothing is consumed, while an unterminated string is read to the end
  // before it fails. An unknown escape such as \y keeps its backslash. The 600 characters take
  // 1200 bytes in UTF-16, so that string crosses the 1024-byte buffer.
  const Case cases[] = {
      {"x\"a\"", false, u"", "x\"a\""},
      {"\"\" tail", true, u"", " tail"},
      {"\"a\\\"b\"c", true, u"a\"b", "c"},
      {"\"a\\\\\"b", true, u"a\\", "b"},
      {"\"tab\\tline\\nx\\y\"", true, u"tab\tline\r\nx\\y", ""},
      {"\"unterminated", false, u"", ""},
      {"\"" + std::string(600, 'z') + "\" after", true, std::u16string(600, u'z'), " after"},
  };
  for (bool utf16 : {false, true}) {
    for (const Case& c : cases) {
      Reader r(utf16 ? "\xFF\xFE" + Utf16le(c.text) : c.text);
      // The preset value shows that a failed read leaves the caller's text untouched.
      GText value("unchanged");
      EXPECT_EQ(r.reader.ReadDelimited(value), c.ok) << c.text;
      EXPECT_EQ(U16(value), c.ok ? c.value : u"unchanged") << c.text;
      EXPECT_EQ(r.Rest(), utf16 ? Utf16le(c.rest) : c.rest) << c.text;
    }
  }
}

TEST_F(GTextReaderTest, OnlyTheBackslashEscapes) {
  // Yen sign and U+0080 followed by n or a quote are plain characters: the
  // writer never escapes with them, so reading them as escapes would change
  // stored values.
  Reader r("\xFF\xFE" + Utf16le("\"") + std::string("\xA5\0n\0\x80\0\"\0\"\0", 10));
  GText value;
  ASSERT_TRUE(r.reader.ReadDelimited(value));
  EXPECT_EQ(U16(value), u"\u00A5n\u0080");
  EXPECT_EQ(r.Rest(), Utf16le("\""));
}

TEST_F(GTextReaderTest, SkipsAndReadsUpToASet) {
  Reader r("  \t\r\n x;y|z");
  // Without line ends, two spaces and the tab are skipped; with them, CR, LF and the following
  // space.
  EXPECT_EQ(r.reader.SkipSeparators(false), 3);
  EXPECT_EQ(r.reader.SkipSeparators(true), 3);
  // The set is unordered and skipping stops at the first character outside it: x is taken, the
  // semicolon is not.
  EXPECT_EQ(r.reader.SkipAnyOf(GText("yx")), 1);
  GText text;
  // The character that ends the run is not consumed, so the bar is still in the stream afterwards.
  ASSERT_TRUE(r.reader.ReadUntilAnyOf(GText("|"), text));
  EXPECT_EQ(U16(text), u";y");
  EXPECT_EQ(r.Rest(), "|z");
}

TEST_F(GTextReaderTest, SwitchesEncodingMidStream) {
  Reader r("head caf\xE9");
  GText token;
  ASSERT_TRUE(r.reader.ReadToken(token));
  // The new encoding applies from the current position on: byte E9 is decoded as WinAnsi, and the
  // token carries that encoding.
  r.reader.SetEncoding(WinAnsiEncoding::Instance());
  ASSERT_TRUE(r.reader.ReadToken(token));
  EXPECT_EQ(token.Encoding(), WinAnsiEncoding::Instance());
  EXPECT_EQ(U16(token), u"caf\u00E9");
}

TEST_F(GTextReaderTest, WriterBytesAndRoundTrip) {
  MemoryOutput unicode;
  {
    GTextWriter writer(&unicode, UnicodeEncoding::Instance());
    writer.Write(GText("k"));
    writer.WriteLineEnd();
    writer.WriteQuoted(GText(u"a\"b\\c\td\r\ne\u00A5n"));
  }
  // WriteLineEnd puts out a real CR LF, whereas the CR LF inside the quoted value becomes the two
  // characters \n. The yen sign and the n after it pass through unescaped.
  EXPECT_EQ(unicode.fBytes,
            "\xFF\xFE" + Utf16le("k\r\n\"a\\\"b\\\\c\\td\\ne") + std::string("\xA5\0n\0\"\0", 6));

  MemoryOutput ansi;
  {
    GTextWriter writer(&ansi, WinAnsiEncoding::Instance());
    // A lone CR and a lone LF each become \n. The expected bytes also show that single-byte output
    // starts without a mark.
    writer.WriteQuoted(GText(u"x\ry\nz"));
    writer.WriteLineEnd();
    EXPECT_FALSE(writer.Failed());
  }
  EXPECT_EQ(ansi.fBytes, "\"x\\ny\\nz\"\r\n");

  // What the writer writes the reader reads back; every line end comes back
  // as CR LF.
  const std::u16string values[] = {u"", u"plain", u"q\"b\\t\t", u"l1\r\nl2", u"\u00A5n\u0080\"",
                                   u"\\n"};
  // The values hold line ends only as CR LF, because a lone CR or LF would not come back equal.
  // The last value is a backslash followed by n; its backslash must be doubled when written, or it
  // would return as a line end.
  for (const std::u16string& v : values) {
    MemoryOutput out;
    {
      GTextWriter writer(&out, UnicodeEncoding::Instance());
      writer.WriteQuoted(GText(v.c_str()));
    }
    Reader r(out.fBytes);
    GText back;
    ASSERT_TRUE(r.reader.ReadDelimited(back));
    EXPECT_EQ(U16(back), v);
  }
}

TEST_F(GTextReaderTest, ByteHelpers) {
  // An unknown escape and a backslash at the very end, with nothing left to escape, both stay as
  // they are.
  GBytes bytes = Raw("a\\nb\\tc\\\"d\\\\e\\xf\\");
  UnescapeBytes(bytes);
  EXPECT_EQ(Str(bytes), "a\r\nb\tc\"d\\e\\xf\\");
  // The style outlives this call and decides what \n unescapes to, here LF alone. It is set back
  // below because the later checks and tests expect CR LF.
  SetLineEndStyle(false, true);
  bytes = Raw("a\\n");
  UnescapeBytes(bytes);
  EXPECT_EQ(Str(bytes), "a\n");
  SetLineEndStyle(true, true);

  struct Case {
    std::string in, out;
  };
  // LF followed by CR is two line ends, so "d\n\re" gains an empty line, while CR LF stays one.
  const Case lineEnds[] = {{"a\rb\nc\r\nd\n\re", "a\r\nb\r\nc\r\nd\r\n\r\ne"}, {"", ""}, {"x", "x"}};
  for (const Case& c : lineEnds) {
    GBytes b = Raw(c.in);
    NormalizeLineEnds(b);
    EXPECT_EQ(Str(b), c.out);
    // The same cases run again in 16-bit units, where the line-end characters are two bytes wide.
    GBytes u = Raw(Utf16le(c.in));
    NormalizeLineEndUnits(u);
    EXPECT_EQ(Str(u), Utf16le(c.out));
  }

  GBytes swapped;
  SwapBytes16(Raw(std::string("\x01\x02\x03\x04", 4)), swapped);
  EXPECT_EQ(Str(swapped), std::string("\x02\x01\x04\x03", 4));
  // Swapping twice restores the order: 01 02 03 04 becomes 02 01 04 03 and then 01 02 03 04 again.
  SwapBytes16InPlace(swapped);
  EXPECT_EQ(Str(swapped), std::string("\x01\x02\x03\x04", 4));

  // A span between two escape characters at the start is removed together with both of them. A
  // single escape character further in, as in the second input, is left alone.
  GBytes units = Raw(Utf16le("\x1B" "en\x1B" "word"));
  StripEscapeSpan(units);
  EXPECT_EQ(Str(units), Utf16le("word"));
  units = Raw(Utf16le("a\x1B" "b"));
  StripEscapeSpan(units);
  EXPECT_EQ(Str(units), Utf16le("a\x1B" "b"));
}

TEST_F(GTextReaderTest, FileOutputStreamCreatesFoldersAndRefusesReadOnlyFiles) {
  {
    // Neither "new" nor "new/sub" is there yet, so the constructor has to create both. The block
    // closes the stream before the file is read back.
    GFileOutputStream out(File("new/sub/f.txt"));
    EXPECT_EQ(out.Write(Raw("abc")), 3);
  }
  EXPECT_EQ(ReadFile("new/sub/f.txt"), "abc");

  WriteFile("locked.txt", "keep");
  // Mode 0444 takes away the write permission, so the constructor is expected to throw.
  chmod(Path("locked.txt").c_str(), 0444);
  try {
    GFileOutputStream out(File("locked.txt"));
    FAIL() << "opened a read-only file";
  } catch (const GExtendedException& e) {
    EXPECT_EQ(e.GetMessageId(), kMsgCouldNotOpenStreamFile);
    const std::u16string text = U16(*e.GetMessageText());
    EXPECT_NE(text.find(u"Could not open file for writing"), std::u16string::npos);
    // The message must name the file as well as the cause. U widens byte by byte, which suits an
    // ASCII path.
    EXPECT_NE(text.find(U(Path("locked.txt").c_str())), std::u16string::npos);
  }
  // The refused open must not have truncated the file.
  EXPECT_EQ(ReadFile("locked.txt"), "keep");
}

}  // namespace
