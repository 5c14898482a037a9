/*
 * Reads Type 1 font programs, turns their charstrings into glyph outlines and prepares programs
 * for embedding, whole or cut down to chosen glyphs. Split separates the clear text from the
 * encrypted part; Parse takes names and metrics from the first, then decrypts the second for the
 * subroutines and charstrings. Glyph and Components each start a fresh Run, which interprets the
 * stored charstrings, so a parsed font is not changed by drawing. ForDocument works on the raw
 * program instead of a parsed font: it decrypts the private part, filters the glyph entries and
 * encrypts it again.
 */
#include "platform/host/HostType1Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// eexec and charstring encryption.
std::string Decrypt(const std::string& in, unsigned short r, size_t skip) {
  // The key is advanced with the encrypted byte, not the decoded one, so bytes must be taken in
  // order from the start. With r = 55665 (0xD971) the first byte is XORed with 0xD9. The first
  // skip bytes are dropped only after decoding, since they still drive the key; input no longer
  // than skip gives an empty string.
  std::string out;
  out.reserve(in.size());
  for (unsigned char c : in) {
    out += static_cast<char>(c ^ (r >> 8));
    r = static_cast<unsigned short>((c + r) * 52845u + 22719u);
  }
  return skip < out.size() ? out.substr(skip) : std::string();
}

// Setting bit 0x20 folds capitals to lower case, so 'C' becomes 'c' and gives 12. Anything that is
// not a hexadecimal digit gives -1.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The clear-text part and the encrypted part of a program: PFB segments, or
// text up to "eexec" followed by binary or hexadecimal bytes.
bool Split(const std::string& program, std::string& clear, std::string& encrypted) {
  if (program.size() > 6 && static_cast<unsigned char>(program[0]) == 0x80) {
    for (size_t at = 0; at + 6 <= program.size() && static_cast<unsigned char>(program[at]) == 0x80;) {
      int kind = program[at + 1];
      if (kind == 3) break;
      // The segment length is four bytes, lowest first: 34 12 00 00 means 0x1234, or 4660 bytes.
      size_t n = static_cast<unsigned char>(program[at + 2]) | static_cast<unsigned char>(program[at + 3]) << 8 |
                 static_cast<unsigned char>(program[at + 4]) << 16 | static_cast<size_t>(static_cast<unsigned char>(program[at + 5])) << 24;
      at += 6;
      // A length that runs past the end is cut to what is left. Text segments go to the clear part
      // only until binary data has been seen; later ones, such as the trailer of zeros, are
      // appended to the encrypted part.
      if (at + n > program.size()) n = program.size() - at;
      (kind == 1 && encrypted.empty() ? clear : encrypted) += program.substr(at, n);
      at += n;
    }
    size_t e = clear.find("eexec");
    if (!encrypted.empty() && e != std::string::npos) return true;
    // A PFB whose binary part is hexadecimal text: read it as text.
    std::string whole = clear + encrypted;
    clear.clear(), encrypted.clear();
    // Every pass strips at least one six-byte segment header, so the recursion ends even if the
    // joined data starts with 0x80 again.
    return Split(whole, clear, encrypted);
  }
  size_t e = program.find("eexec");
  if (e == std::string::npos) return false;
  clear = program.substr(0, e);
  size_t at = e + 5;
  while (at < program.size() && (program[at] == '\r' || program[at] == '\n' || program[at] == ' ' || program[at] == '\t')) ++at;
  // The data counts as hexadecimal only when its first four characters are all hex digits; with
  // fewer than four bytes left it is taken as binary.
  bool hex = at + 4 <= program.size();
  for (size_t i = at; i < at + 4 && hex; ++i) hex = Hex(program[i]) >= 0;
  if (!hex) {
    encrypted = program.substr(at);
    return true;
  }
  // hi holds the first digit of a pair until the second arrives, so "4" then "1" gives the byte
  // 0x41. White space may split a pair, any other character ends the data, and an unpaired last
  // digit is dropped. Trailer zeros are hex digits too, so they decode to extra bytes at the end.
  int hi = -1;
  for (size_t i = at; i < program.size(); ++i) {
    int v = Hex(program[i]);
    if (v < 0) {
      if (std::isspace(static_cast<unsigned char>(program[i]))) continue;
      break;
    }
    if (hi < 0) hi = v;
    else encrypted += static_cast<char>(hi * 16 + v), hi = -1;
  }
  return true;
}

// Uses the first occurrence of the key and skips an opening bracket, so "/StdVW [85] def" gives
// 85. The fallback covers both a missing key and a key with no number after it.
double NumberAfter(const std::string& text, const char* key, double fallback) {
  size_t at = text.find(key);
  if (at == std::string::npos) return fallback;
  at += std::strlen(key);
  while (at < text.size() && (text[at] == ' ' || text[at] == '[' || text[at] == '{')) ++at;
  char* end = nullptr;
  double v = std::strtod(text.c_str() + at, &end);
  return end == text.c_str() + at ? fallback : v;
}

// The opening parenthesis must be on the same line as the key; otherwise a key without a string
// would pick up the string of a later entry. The value ends at the first closing parenthesis.
std::string StringAfter(const std::string& text, const char* key) {
  size_t at = text.find(key);
  if (at == std::string::npos) return {};
  size_t open = text.find('(', at), stop = text.find_first_of("\r\n", at);
  if (open == std::string::npos || open > stop) return {};
  size_t close = text.find(')', open);
  return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

// "len RD <len bytes>": the binary item that starts at `at` (the length).
bool BinaryItem(const std::string& s, size_t& at, std::string& out) {
  while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
  char* end = nullptr;
  long n = std::strtol(s.c_str() + at, &end, 10);
  if (end == s.c_str() + at || n < 0) return false;
  at = static_cast<size_t>(end - s.c_str());
  while (at < s.size() && s[at] == ' ') ++at;
  while (at < s.size() && !std::isspace(static_cast<unsigned char>(s[at]))) ++at;  // RD or -|
  // Exactly one separator is skipped, because the data itself may begin with a byte that looks
  // like white space. For "3 RD abc" the item is "abc" and `at` ends just after it. On failure
  // `at` may already have moved, so callers stop or work on a copy.
  ++at;                                                                         // one space
  if (at + static_cast<size_t>(n) > s.size()) return false;
  out = s.substr(at, static_cast<size_t>(n));
  at += static_cast<size_t>(n);
  return true;
}
}  // namespace

std::shared_ptr<const HostType1Font> HostType1Font::ParseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  return Parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Returns null when there is no "eexec", no /CharStrings dictionary or no readable glyph in it.
// Other missing entries do not make parsing fail.
std::shared_ptr<const HostType1Font> HostType1Font::Parse(const std::string& program) {
  std::string clear, encrypted;
  if (!Split(program, clear, encrypted)) return nullptr;
  auto f = std::make_shared<HostType1Font>();
  size_t at = clear.find("/FontName");
  // Skipping the nine characters of "/FontName" makes the search find the slash of the value, so
  // "/FontName /Foo def" gives "Foo".
  if (at != std::string::npos && (at = clear.find('/', at + 9)) != std::string::npos) {
    size_t end = clear.find_first_of(" \t\r\n/", at + 1);
    f->fontName = clear.substr(at + 1, end - at - 1);
  }
  f->familyName = StringAfter(clear, "/FamilyName");
  f->weight = StringAfter(clear, "/Weight");
  f->italicAngle = NumberAfter(clear, "/ItalicAngle", 0);
  size_t fp = clear.find("/isFixedPitch");
  f->fixedPitch = fp != std::string::npos && clear.compare(clear.find_first_not_of(" ", fp + 13), 4, "true") == 0;
  if ((at = clear.find("/FontMatrix")) != std::string::npos) {
    std::istringstream m(clear.substr(clear.find('[', at) + 1));
    for (double& v : f->fontMatrix) m >> v;
  }
  if ((at = clear.find("/FontBBox")) != std::string::npos) {
    size_t open = clear.find_first_of("[{", at);
    if (open != std::string::npos) {
      std::istringstream b(clear.substr(open + 1));
      for (double& v : f->bbox) b >> v;
    }
  }
  size_t enc = clear.find("/Encoding");
  if (enc != std::string::npos && clear.compare(clear.find_first_not_of(" ", enc + 9), 16, "StandardEncoding") != 0) {
    f->standardEncoding = false;
    // With a custom encoding, codes without a "dup" entry keep an empty name.
    f->encoding.assign(256, std::string());
    // "dup 65 /A put" entries.
    for (size_t d = clear.find("dup", enc); d != std::string::npos; d = clear.find("dup", d + 3)) {
      char* end = nullptr;
      long code = std::strtol(clear.c_str() + d + 3, &end, 10);
      size_t slash = clear.find('/', d);
      size_t put = clear.find("put", d);
      // Skips a "dup" that is not an encoding entry: one without a number after it, or whose next
      // name comes only after the next "put".
      if (end == clear.c_str() + d + 3 || slash == std::string::npos || put == std::string::npos || slash > put) continue;
      size_t stop = clear.find_first_of(" \t\r\n", slash);
      if (code >= 0 && code < 256) f->encoding[static_cast<size_t>(code)] = clear.substr(slash + 1, stop - slash - 1);
    }
  }

  // The private part starts with four filler bytes that carry no text, so they are dropped here.
  // The key after decoding them is what the rest depends on.
  std::string priv = Decrypt(encrypted, 55665, 4);
  int lenIV = static_cast<int>(NumberAfter(priv, "/lenIV", 4));
  f->stdVW = NumberAfter(priv, "/StdVW", 0);
  // Charstrings have their own encryption layer inside the decrypted private part, with lenIV
  // filler bytes in front. A negative lenIV means they are stored plain.
  auto charstring = [&](const std::string& bytes) { return lenIV < 0 ? bytes : Decrypt(bytes, 4330, static_cast<size_t>(lenIV)); };
  size_t subrs = priv.find("/Subrs");
  size_t chars = priv.find("/CharStrings");
  if (chars == std::string::npos) return nullptr;
  if (subrs != std::string::npos && subrs < chars) {
    // The search resumes at the end of each binary item, not just after the "dup", so the letters
    // "dup" inside charstring data are not taken for an entry. The first entry that does not parse
    // ends the table.
    for (size_t d = priv.find("dup", subrs); d != std::string::npos && d < chars; d = priv.find("dup", d)) {
      size_t p = d + 3;
      char* end = nullptr;
      long index = std::strtol(priv.c_str() + p, &end, 10);
      p = static_cast<size_t>(end - priv.c_str());
      std::string bytes;
      if (index < 0 || index > 65535 || !BinaryItem(priv, p, bytes)) break;
      // Entries may come in any order and leave gaps; an unfilled index stays an empty string,
      // which runs as a subroutine that does nothing.
      if (f->subrs_.size() <= static_cast<size_t>(index)) f->subrs_.resize(static_cast<size_t>(index) + 1);
      f->subrs_[static_cast<size_t>(index)] = charstring(bytes);
      d = p;
    }
  }
  size_t p = priv.find("begin", chars);
  if (p == std::string::npos) return nullptr;
  // Each entry reads as a name, a length, a token and the bytes, and the scan jumps over the bytes
  // so that a slash inside them is not read as a name. The first name without a binary item after
  // it ends the dictionary, as happens with the text that follows the last glyph.
  for (p += 5; p < priv.size();) {
    size_t slash = priv.find('/', p);
    if (slash == std::string::npos) break;
    size_t stop = slash + 1;
    while (stop < priv.size() && !std::isspace(static_cast<unsigned char>(priv[stop])) && priv[stop] != '/') ++stop;
    std::string name = priv.substr(slash + 1, stop - slash - 1);
    size_t item = stop;
    std::string bytes;
    if (!BinaryItem(priv, item, bytes)) break;
    f->charStrings_[name] = charstring(bytes);
    p = item;
  }
  if (f->charStrings_.empty()) return nullptr;
  return f;
}

std::string HostType1Font::EncodingName(unsigned char code) const {
  return code < encoding.size() ? encoding[code] : std::string();
}

// One charstring run: the operand stack, the PostScript stack of the
// other subroutines, the current point and the flex points.
struct HostType1Font::Run {
  Run(const HostType1Font& f, HostGlyphPath& p) : font(f), path(p) {}
  const HostType1Font& font;
  HostGlyphPath& path;
  double x = 0, y = 0, width = 0;
  std::vector<double> stack, ps;
  // flex is set while moves are being collected as flex points; open tells whether a subpath has
  // been started and not yet closed.
  bool flex = false, open = false;
  std::vector<double> flexPoints;
  // Counts nested Exec calls, so a subroutine that calls itself fails at the 17th level instead of
  // exhausting the program's stack.
  int depth = 0;
  // Allows one accented composition per run, so a component that is itself a composition is
  // refused.
  bool seacDone = false;
  std::vector<std::string> components;  // of a seac

  // During flex the point is stored rather than drawn, but x and y still advance because the next
  // move is relative to it. Outside flex a move closes the open subpath before starting the next.
  void Move(double nx, double ny) {
    x = nx, y = ny;
    if (flex) {
      flexPoints.push_back(x), flexPoints.push_back(y);
      return;
    }
    if (open) path.Close();
    path.MoveTo(x, y);
    open = true;
  }
  void Line(double nx, double ny) {
    // After a closepath the current point remains, so drawing without a new move starts a subpath
    // there.
    if (!open) path.MoveTo(x, y), open = true;
    x = nx, y = ny;
    path.LineTo(x, y);
  }
  void Curve(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!open) path.MoveTo(x, y), open = true;
    path.CurveTo(x1, y1, x2, y2, x3, y3);
    x = x3, y = y3;
  }

  // Runs a charstring; false on a malformed one.
  bool Exec(const std::string& cs, double dx, double dy) {
    if (++depth > 16) return false;
    for (size_t i = 0; i < cs.size();) {
      int v = static_cast<unsigned char>(cs[i++]);
      if (v >= 32) {
        // One-byte numbers are centred on 139 and cover -107 to 107.
        if (v <= 246) stack.push_back(v - 139);
        else if (v <= 250) {
          if (i >= cs.size()) return false;
          // Two bytes carry on from there, covering 108 to 1131: 247 followed by 0 gives 108, and
          // 250 followed by 255 gives 1131.
          stack.push_back((v - 247) * 256 + static_cast<unsigned char>(cs[i++]) + 108);
        } else if (v <= 254) {
          if (i >= cs.size()) return false;
          // The negative counterpart, from -108 to -1131: 251 followed by 0 gives -108.
          stack.push_back(-(v - 251) * 256 - static_cast<unsigned char>(cs[i++]) - 108);
        } else {
          // Byte 255 introduces a 32-bit signed integer with the highest byte first.
          if (i + 4 > cs.size()) return false;
          int32_t n = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned char>(cs[i])) << 24 |
                                           static_cast<unsigned char>(cs[i + 1]) << 16 |
                                           static_cast<unsigned char>(cs[i + 2]) << 8 | static_cast<unsigned char>(cs[i + 3]));
          stack.push_back(n);
          i += 4;
        }
        if (stack.size() > 64) return false;
        continue;
      }
      // Operands are read from the bottom of the stack, and a missing one reads as 0, so a short
      // operand list does not make the command fail.
      auto arg = [&](size_t k) { return k < stack.size() ? stack[k] : 0.0; };
      switch (v) {
        case 1: case 3: break;                                    // hstem, vstem
        case 4: Move(x, y + arg(0)); break;                       // vmoveto
        case 5: Line(x + arg(0), y + arg(1)); break;              // rlineto
        case 6: Line(x + arg(0), y); break;                       // hlineto
        case 7: Line(x, y + arg(0)); break;                       // vlineto
        case 8:                                                   // rrcurveto
          Curve(x + arg(0), y + arg(1), x + arg(0) + arg(2), y + arg(1) + arg(3), x + arg(0) + arg(2) + arg(4),
                y + arg(1) + arg(3) + arg(5));
          break;
        case 9:                                                   // closepath
          if (open) path.Close();
          open = false;
          break;
        // Only the subroutine number is taken from the top. The rest of the stack is handed to the
        // subroutine and whatever it leaves comes back, which is why this case skips the clearing
        // at the end of the loop.
        case 10: {                                                // callsubr
          if (stack.empty()) return false;
          int n = static_cast<int>(stack.back());
          stack.pop_back();
          if (n < 0 || static_cast<size_t>(n) >= font.subrs_.size()) return false;
          if (!Exec(font.subrs_[static_cast<size_t>(n)], dx, dy)) return false;
          --depth;
          continue;                                               // its operands stay
        }
        case 11: return true;                                     // return
        // Sets the starting point at the side bearing without opening a subpath. dx and dy are
        // zero except when an accent is being placed.
        case 13:                                                  // hsbw
          x = arg(0) + dx, y = dy, width = arg(1);
          break;
        case 14:                                                  // endchar
          if (open) path.Close();
          open = false;
          return true;
        case 21: Move(x + arg(0), y + arg(1)); break;             // rmoveto
        case 22: Move(x + arg(0), y); break;                      // hmoveto
        // Starts vertically and ends horizontally, so four operands are enough. From (0, 0), the
        // operands 10 20 30 40 give control points (0, 10) and (20, 40) and the end point (60,
        // 40).
        case 30:                                                  // vhcurveto
          Curve(x, y + arg(0), x + arg(1), y + arg(0) + arg(2), x + arg(1) + arg(3), y + arg(0) + arg(2));
          break;
        case 31:                                                  // hvcurveto
          Curve(x + arg(0), y, x + arg(0) + arg(1), y + arg(2), x + arg(0) + arg(1), y + arg(2) + arg(3));
          break;
        case 12: {
          if (i >= cs.size()) return false;
          int e = static_cast<unsigned char>(cs[i++]);
          if (e == 6) {                                           // seac: a base glyph and an accent
            return Seac(arg(0), arg(1), arg(2), static_cast<int>(arg(3)), static_cast<int>(arg(4)), dx, dy);
          } else if (e == 7) {                                    // sbw
            x = arg(0) + dx, y = arg(1) + dy, width = arg(2);
          } else if (e == 12) {                                   // div
            // Replaces the top two numbers by their quotient and keeps the stack, so 1000 5 div
            // leaves 200 as an operand for the next command.
            if (stack.size() < 2 || stack.back() == 0) return false;
            double b = stack.back();
            stack.pop_back();
            stack.back() /= b;
            continue;
          } else if (e == 16) {                                   // callothersubr
            if (stack.size() < 2) return false;
            int n = static_cast<int>(stack.back());
            stack.pop_back();
            int count = static_cast<int>(stack.back());
            stack.pop_back();
            if (count < 0 || static_cast<size_t>(count) > stack.size()) return false;
            // The top of the stack holds the routine number, below it the argument count, then the
            // arguments. For "3 1 3 callothersubr pop callsubr", routine 3 gets the single
            // argument 3, pop brings it back and subroutine 3 is run.
            std::vector<double> args(stack.end() - count, stack.end());
            stack.resize(stack.size() - static_cast<size_t>(count));
            OtherSubr(n, args);
            continue;
          } else if (e == 17) {                                   // pop
            // Takes from the back of ps. After flex ps is {y, x}, so two pops push x and then y,
            // the order setcurrentpoint reads.
            if (!ps.empty()) stack.push_back(ps.back()), ps.pop_back();
            continue;
          } else if (e == 33) {                                   // setcurrentpoint
            x = arg(0), y = arg(1);
          }
          break;                                                  // dotsection, hstem3, vstem3
        }
        default:
          break;
      }
      // Path and metric commands use up all operands. The cases that leave results for later
      // commands use continue to get past this line.
      stack.clear();
    }
    return true;
  }

  // Stands in for the PostScript routines a charstring may call. Results are left in ps and reach
  // the operand stack only through pop.
  void OtherSubr(int n, const std::vector<double>& args) {
    if (n == 1) {  // flex starts: the next seven moves are its points
      flex = true;
      flexPoints.clear();
    } else if (n == 0 && flex) {
      flex = false;
      // Seven points make 14 numbers. The first is only a reference point that the following
      // relative moves start from, so the two curves use the other six.
      if (flexPoints.size() >= 14) {
        const double* p = flexPoints.data();
        Curve(p[2], p[3], p[4], p[5], p[6], p[7]);
        Curve(p[8], p[9], p[10], p[11], p[12], p[13]);
      }
      // "pop pop setcurrentpoint" reads the end point back.
      ps = {y, x};
    } else if (n == 2) {
      // a flex point follows
    } else {
      // Hint replacement (3) and others: the arguments come back by pop.
      ps.assign(args.rbegin(), args.rend());
    }
  }

  // Draws the base glyph, then the accent, into the same path. Both names are recorded before the
  // lookup, so Components can report them even if the font lacks one of the glyphs.
  bool Seac(double asb, double adx, double ady, int base, int accent, double dx, double dy) {
    if (seacDone) return false;
    seacDone = true;
    std::string b = StandardName(base), a = StandardName(accent);
    components = {b, a};
    auto bi = font.charStrings_.find(b), ai = font.charStrings_.find(a);
    if (bi == font.charStrings_.end() || ai == font.charStrings_.end()) return false;
    double keepWidth = width;
    stack.clear();
    if (!Exec(bi->second, dx, dy)) return false;
    double baseWidth = width;
    stack.clear();
    open = false;
    // The accent's own hsbw adds its side bearing again, so asb is subtracted first. With asb 50
    // and adx 200, an accent whose side bearing is 50 starts at 50 + 200 - 50 = 200.
    bool ok = Exec(ai->second, dx + adx - asb, dy + ady);
    // Running the components overwrites width, so the composed glyph's own width is put back; the
    // base glyph's width is used only when that was zero.
    width = keepWidth ? keepWidth : baseWidth;
    return ok;
  }

  // StandardEncoding's names of the codes seac may use.
  static std::string StandardName(int code);
};

// Each table covers one unbroken range and is indexed from its first code, so code 194 is
// kUpper[33], "acute". Empty strings hold the place of unassigned codes and must stay, or the
// names after them would shift.
std::string HostType1Font::Run::StandardName(int code) {
  static const char* const kUpper[] = {
      "exclamdown", "cent", "sterling", "fraction", "yen", "florin", "section", "currency", "quotesingle",
      "quotedblleft", "guillemotleft", "guilsinglleft", "guilsinglright", "fi", "fl", "", "endash", "dagger",
      "daggerdbl", "periodcentered", "", "paragraph", "bullet", "quotesinglbase", "quotedblbase", "quotedblright",
      "guillemotright", "ellipsis", "perthousand", "", "questiondown", "", "grave", "acute", "circumflex", "tilde",
      "macron", "breve", "dotaccent", "dieresis", "", "ring", "cedilla", "", "hungarumlaut", "ogonek", "caron",
      "emdash"};
  static const char* const kAscii[] = {
      "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quoteright", "parenleft",
      "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two", "three", "four",
      "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question", "at"};
  if (code >= 32 && code <= 64) return kAscii[code - 32];
  if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return std::string(1, static_cast<char>(code));
  static const char* const kPunct[] = {"bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
                                       "quoteleft"};
  if (code >= 91 && code <= 96) return kPunct[code - 91];
  static const char* const kBraces[] = {"braceleft", "bar", "braceright", "asciitilde"};
  if (code >= 123 && code <= 126) return kBraces[code - 123];
  if (code >= 161 && code <= 208) return kUpper[code - 161];
  static const std::pair<int, const char*> kRest[] = {
      {225, "AE"}, {227, "ordfeminine"}, {232, "Lslash"}, {233, "Oslash"}, {234, "OE"}, {235, "ordmasculine"},
      {241, "ae"}, {245, "dotlessi"}, {248, "lslash"}, {249, "oslash"}, {250, "oe"}, {251, "germandbls"}};
  for (const auto& [c, n] : kRest)
    if (c == code) return n;
  return {};
}

// An unknown name returns false and leaves path and width untouched. A malformed charstring also
// returns false, but the path then holds what was drawn so far and the width reached is still
// reported.
bool HostType1Font::Glyph(const std::string& name, HostGlyphPath& path, double* width) const {
  auto it = charStrings_.find(name);
  if (it == charStrings_.end()) return false;
  path.Clear();
  Run run(*this, path);
  bool ok = run.Exec(it->second, 0, 0);
  if (run.open) path.Close();
  if (width) *width = run.width;
  return ok;
}

std::vector<std::string> HostType1Font::GlyphNames() const {
  std::vector<std::string> out;
  for (const auto& [name, cs] : charStrings_) out.push_back(name);
  return out;
}

// Runs the whole glyph into a path that is thrown away, because the component codes are known only
// once the charstring reaches its seac command. Other glyphs give an empty list.
std::vector<std::string> HostType1Font::Components(const std::string& name) const {
  auto it = charStrings_.find(name);
  if (it == charStrings_.end()) return {};
  HostGlyphPath path;
  Run run(*this, path);
  run.Exec(it->second, 0, 0);
  return run.components;
}

namespace {
// The inverse of Decrypt: here too the key advances with the encrypted byte, so the same starting
// key restores the input.
std::string Encrypt(const std::string& in, unsigned short r) {
  std::string out;
  out.reserve(in.size());
  for (unsigned char p : in) {
    unsigned char c = static_cast<unsigned char>(p ^ (r >> 8));
    out += static_cast<char>(c);
    r = static_cast<unsigned short>((c + r) * 52845u + 22719u);
  }
  return out;
}
}  // namespace

// A null keep embeds all glyphs; otherwise only .notdef and the listed names stay. A program that
// cannot be split, or whose glyph dictionary cannot be read, gives an Embedded with nothing filled
// in.
HostType1Font::Embedded HostType1Font::ForDocument(const std::string& program, const std::vector<std::string>* keep) {
  Embedded e;
  std::string clear, encrypted;
  if (!Split(program, clear, encrypted) || encrypted.size() < 4) return e;
  // Split leaves "eexec" in the clear part for segmented programs but cuts it off for plain text,
  // so it is removed and added back to give both the same ending.
  if (size_t ex = clear.find("eexec"); ex != std::string::npos) clear.resize(ex);
  clear += "eexec\n";
  // Keeping the lead bytes means that encrypting unchanged text with the same key gives back
  // exactly the same encrypted bytes.
  std::string priv = Decrypt(encrypted, 55665, 0);  // with its four lead bytes
  if (keep) {
    size_t chars = priv.find("/CharStrings");
    size_t begin = chars == std::string::npos ? chars : priv.find("begin", chars);
    if (begin == std::string::npos) return e;
    std::string kept;
    int count = 0;
    size_t p = begin + 5, end = p;
    while (p < priv.size()) {
      size_t slash = p;
      while (slash < priv.size() && std::isspace(static_cast<unsigned char>(priv[slash]))) ++slash;
      if (slash >= priv.size() || priv[slash] != '/') break;
      size_t stop = slash + 1;
      while (stop < priv.size() && !std::isspace(static_cast<unsigned char>(priv[stop])) && priv[stop] != '/') ++stop;
      std::string name = priv.substr(slash + 1, stop - slash - 1);
      size_t item = stop;
      std::string bytes;
      if (!BinaryItem(priv, item, bytes)) return Embedded();
      // The closing token ("ND" or "|-") and the line end.
      while (item < priv.size() && std::isspace(static_cast<unsigned char>(priv[item]))) ++item;
      while (item < priv.size() && !std::isspace(static_cast<unsigned char>(priv[item]))) ++item;
      // Components of accented glyphs are not looked up here, so the caller must list them in keep
      // as well. Names the font lacks are ignored.
      if (name == ".notdef" || std::find(keep->begin(), keep->end(), name) != keep->end()) {
        // The entry is copied with its surrounding tokens and its charstring still encrypted, so
        // nothing inside the glyph has to be encoded again.
        kept += priv.substr(p, item - p);
        ++count;
      }
      // end marks where the last glyph entry stopped, so the text closing the dictionary is
      // carried over after the kept glyphs.
      p = end = item;
    }
    // "/CharStrings n dict": the count of the glyphs kept.
    size_t number = chars + 12;
    while (number < priv.size() && priv[number] == ' ') ++number;
    size_t numberEnd = number;
    while (numberEnd < priv.size() && std::isdigit(static_cast<unsigned char>(priv[numberEnd]))) ++numberEnd;
    // Joins the text up to the count, the new count, the text through "begin", the kept entries
    // and the rest. With three glyphs kept, "/CharStrings 229 dict dup begin" becomes
    // "/CharStrings 3 dict dup begin".
    priv = priv.substr(0, number) + std::to_string(count) + priv.substr(numberEnd, begin + 5 - numberEnd) + kept +
           priv.substr(end);
  }
  std::string binary = Encrypt(priv, 55665);
  std::string trailer;
  // The trailer stays unencrypted: eight lines of 64 zeros and the closing "cleartomark", 8 * 65 +
  // 12 = 532 bytes in all.
  for (int i = 0; i < 8; ++i) trailer += std::string(64, '0') + "\n";
  trailer += "cleartomark\n";
  e.bytes = clear + binary + trailer;
  // The three lengths describe consecutive parts of bytes and add up to its size, so each must be
  // taken from the final form of its part.
  e.length1 = clear.size();
  e.length2 = binary.size();
  e.length3 = trailer.size();
  return e;
}
