/*
 * Parses PDF objects straight from file bytes by recursive descent and lets the host's filters
 * decode their streams. The parse functions share one convention: they take a buffer and a
 * position, and on success move the position past what they consumed. ReadRawObject loads a
 * growing window, parses the header and value in it, then finds the stream data by its length or
 * by searching for the closing keyword. DecodeRawStream takes that result and rebuilds just the
 * filter entries as host objects.
 */
#include "certification/engine/SVRawObject.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosUtilities.h"

bool IsPdfWhiteSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0'; }

namespace {
// Bounds the recursion of ParseValue, which fails beyond it, and of ToCos, which leaves deeper
// values out; nesting in a file could otherwise exhaust the stack.
constexpr int kMaxDepth = 64;
constexpr int64_t kFirstWindow = 4096;
// An object's dictionary is small; a larger window means a broken file.
constexpr int64_t kMaxWindow = 4 << 20;
constexpr int32_t kReadBlock = 65536;

// strchr also matches the terminating zero of its list, so NUL, which counts as white space here,
// has to be ruled out.
bool IsDelimiter(char c) { return std::strchr("()<>[]{}/%", c) != nullptr && c != '\0'; }
bool IsRegular(char c) { return !IsPdfWhiteSpace(c) && !IsDelimiter(c); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void SkipBlanks(const std::string& b, size_t& at) {
  while (at < b.size()) {
    if (IsPdfWhiteSpace(b[at])) {
      ++at;
    } else if (b[at] == '%') {
      while (at < b.size() && b[at] != '\r' && b[at] != '\n') ++at;
    } else {
      return;
    }
  }
}

// An unsigned integer of at most 10 digits that ends at a non-regular byte.
bool ParseUnsigned(const std::string& b, size_t& at, int64_t& value) {
  size_t i = at;
  int64_t v = 0;
  while (i < b.size() && IsDigit(b[i]) && i - at < 10) v = v * 10 + (b[i++] - '0');
  // An eleventh digit is itself a regular byte, so a longer number fails here instead of being cut
  // to ten digits; "12abc" fails the same way.
  if (i == at || (i < b.size() && IsRegular(b[i]))) return false;
  at = i;
  value = v;
  return true;
}

// Takes an optional sign, digits and at most one dot: "-.5" and "4." are numbers, a lone sign or
// dot is not. On failure neither at nor out has changed.
bool ParseNumber(const std::string& b, size_t& at, SVRawValue& out) {
  size_t i = at;
  if (i < b.size() && (b[i] == '+' || b[i] == '-')) ++i;
  const size_t digits = i;
  bool dot = false;
  while (i < b.size() && (IsDigit(b[i]) || (b[i] == '.' && !dot))) dot |= b[i++] == '.';
  if (i == digits || (i == digits + 1 && dot) || i - at > 40) return false;
  if (i < b.size() && IsRegular(b[i])) return false;
  const std::string text = b.substr(at, i - at);
  if (dot) {
    out.kind = SVRawValue::kReal;
    out.real = std::strtod(text.c_str(), nullptr);
  } else {
    // Eighteen digits always fit in int64_t, so strtoll cannot saturate; longer integers are
    // refused.
    if (i - digits > 18) return false;
    out.kind = SVRawValue::kInteger;
    out.integer = std::strtoll(text.c_str(), nullptr, 10);
  }
  at = i;
  return true;
}

bool ParseName(const std::string& b, size_t& at, std::string& out) {
  ++at;  // the slash
  out.clear();
  while (at < b.size() && IsRegular(b[at])) {
    // "#41" becomes 4 * 16 + 1 = 65, the letter A; a # without two hexadecimal digits after it is
    // kept as it stands.
    if (b[at] == '#' && at + 2 < b.size() && Hex(b[at + 1]) >= 0 && Hex(b[at + 2]) >= 0) {
      out += static_cast<char>(Hex(b[at + 1]) * 16 + Hex(b[at + 2]));
      at += 3;
    } else {
      out += b[at++];
    }
  }
  return true;
}

// Unescaped parentheses nest, and the depth counter finds the closing one: "(a(b)c)" gives a(b)c.
// Running out of bytes answers false, which makes ReadRawObject try again with a larger window.
bool ParseLiteralString(const std::string& b, size_t& at, std::string& out) {
  ++at;  // "("
  int depth = 1;
  out.clear();
  while (at < b.size()) {
    const char c = b[at++];
    if (c == '\\') {
      if (at >= b.size()) return false;
      const char e = b[at++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        // A backslash before a line end joins the two lines and adds nothing; CR LF counts as one
        // line end.
        case '\r':
          if (at < b.size() && b[at] == '\n') ++at;
          break;
        case '\n': break;
        default:
          if (e >= '0' && e <= '7') {
            int v = e - '0';
            // Up to three octal digits make one byte, ending early at any other character: "\53"
            // gives 5 * 8 + 3 = 43. The mask below drops the ninth bit of values above \377.
            for (int k = 0; k < 2 && at < b.size() && b[at] >= '0' && b[at] <= '7'; ++k) v = v * 8 + (b[at++] - '0');
            out += static_cast<char>(v & 0xFF);
          } else {
            // For any other character only the backslash is dropped, which covers escaped
            // parentheses and the backslash itself.
            out += e;
          }
      }
    } else if (c == '(') {
      ++depth;
      out += c;
    } else if (c == ')') {
      if (--depth == 0) return true;
      out += c;
    } else {
      out += c;
    }
  }
  return false;
}

bool ParseHexString(const std::string& b, size_t& at, std::string& out) {
  ++at;  // "<"
  out.clear();
  int high = -1;
  while (at < b.size() && b[at] != '>') {
    const char c = b[at++];
    if (IsPdfWhiteSpace(c)) continue;
    const int v = Hex(c);
    if (v < 0) return false;
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  if (at >= b.size()) return false;
  ++at;
  // A last digit without a partner is taken as if a zero followed: <901> gives the bytes 0x90 and
  // 0x10.
  if (high >= 0) out += static_cast<char>(high * 16);
  return true;
}

// The first byte after the blanks picks the kind, and only arrays and dictionaries recurse, each
// level raising depth by one. After false, out may be partly filled and at may stand anywhere in
// the value, so callers must use neither.
bool ParseValue(const std::string& b, size_t& at, SVRawValue& out, int depth) {
  if (depth > kMaxDepth) return false;
  SkipBlanks(b, at);
  if (at >= b.size()) return false;
  out = SVRawValue();
  const char c = b[at];
  if (c == '/') {
    out.kind = SVRawValue::kName;
    return ParseName(b, at, out.text);
  }
  if (c == '(') {
    out.kind = SVRawValue::kString;
    return ParseLiteralString(b, at, out.text);
  }
  // Two angle brackets have to be tried before the hexadecimal string below, which starts with the
  // same byte.
  if (c == '<' && at + 1 < b.size() && b[at + 1] == '<') {
    out.kind = SVRawValue::kDict;
    at += 2;
    for (;;) {
      SkipBlanks(b, at);
      if (at + 1 < b.size() && b[at] == '>' && b[at + 1] == '>') {
        at += 2;
        return true;
      }
      if (at >= b.size() || b[at] != '/') return false;
      std::string key;
      ParseName(b, at, key);
      SVRawValue value;
      if (!ParseValue(b, at, value, depth + 1)) return false;
      // Duplicate keys are all kept, in file order; Get answers the first of them.
      out.entries.emplace_back(std::move(key), std::move(value));
    }
  }
  if (c == '<') {
    out.kind = SVRawValue::kString;
    return ParseHexString(b, at, out.text);
  }
  if (c == '[') {
    out.kind = SVRawValue::kArray;
    ++at;
    for (;;) {
      SkipBlanks(b, at);
      if (at >= b.size()) return false;
      if (b[at] == ']') {
        ++at;
        return true;
      }
      SVRawValue item;
      if (!ParseValue(b, at, item, depth + 1)) return false;
      out.items.push_back(std::move(item));
    }
  }
  if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
    if (!ParseNumber(b, at, out)) return false;
    // "N G R" is a reference.
    if (out.kind == SVRawValue::kInteger && IsDigit(c) && out.integer <= INT32_MAX) {
      // The lookahead uses its own position, and at moves only once the R is found. In "[1 2 3]"
      // the 1 stays an integer and parsing resumes right after it; "12 0 R" becomes a reference
      // with 12 left in integer and generation 0.
      size_t look = at;
      SkipBlanks(b, look);
      int64_t generation = 0;
      if (look < b.size() && IsDigit(b[look]) && ParseUnsigned(b, look, generation)) {
        SkipBlanks(b, look);
        if (look < b.size() && b[look] == 'R' && (look + 1 == b.size() || !IsRegular(b[look + 1])) &&
            generation <= INT32_MAX) {
          out.kind = SVRawValue::kReference;
          out.generation = static_cast<int32_t>(generation);
          at = look + 1;
        }
      }
    }
    return true;
  }
  size_t end = at;
  while (end < b.size() && IsRegular(b[end])) ++end;
  const std::string keyword = b.substr(at, end - at);
  at = end;
  if (keyword == "true" || keyword == "false") {
    out.kind = SVRawValue::kBoolean;
    out.integer = keyword == "true";
    return true;
  }
  // out was reset to kNull above, so null needs nothing set. Any other word fails, as does the
  // empty one that a stray delimiter gives.
  return keyword == "null";
}

}  // namespace

bool ReadRawBytes(const SVHostFile& file, int64_t position, int64_t count, std::string& out) {
  if (count < 0) return false;
  out.assign(static_cast<size_t>(count), '\0');
  if (count == 0) return true;
  if (!file.SetPosition(position)) return false;
  int64_t done = 0;
  // A read may deliver fewer bytes than asked, so it is repeated until count is reached. On false
  // out still has its full size, so callers must test the result and not the length.
  while (done < count) {
    const int32_t want = static_cast<int32_t>(count - done < kReadBlock ? count - done : kReadBlock);
    const int32_t got = file.Read(out.data() + done, want);
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

int64_t FindRawText(const SVHostFile& file, int64_t from, int64_t limit, const std::string& text) {
  std::string block;
  const int64_t n = static_cast<int64_t>(text.size());
  for (int64_t at = from; at + n <= limit;) {
    const int64_t count = limit - at < kReadBlock ? limit - at : kReadBlock;
    if (!ReadRawBytes(file, at, count, block)) return -1;
    const size_t found = block.find(text);
    if (found != std::string::npos) return at + static_cast<int64_t>(found);
    if (at + count >= limit) break;
    // Blocks overlap by n - 1 bytes so that a match across their border is found: for the 9 bytes
    // of "endstream" a full block of 65536 advances at by 65528. The text must be no longer than a
    // block, or at would not move ahead.
    at += count - n + 1;
  }
  return -1;
}

namespace {
CosObj ToCos(CosDoc doc, const SVRawValue& v, int depth) {
  switch (v.kind) {
    case SVRawValue::kBoolean: return CosNewBoolean(doc, false, v.integer != 0);
    case SVRawValue::kInteger:
      // Host integers have 32 bits, so larger values are capped at INT32_MAX.
      return CosNewInteger(doc, false, static_cast<ASInt32>(v.integer > INT32_MAX ? INT32_MAX : v.integer));
    case SVRawValue::kReal: return CosNewFixed(doc, false, DoubleToFixed(v.real));
    case SVRawValue::kName: return CosNewName(doc, false, ASAtomFromString(v.text.c_str()));
    case SVRawValue::kString:
      return CosNewString(doc, false, v.text.data(), static_cast<ASInt32>(v.text.size()));
    case SVRawValue::kArray: {
      const CosObj array = CosNewArray(doc, false, static_cast<ASInt32>(v.items.size()));
      for (size_t i = 0; i < v.items.size() && depth < kMaxDepth; ++i)
        CosArrayPut(array, static_cast<ASInt32>(i), ToCos(doc, v.items[i], depth + 1));
      return array;
    }
    case SVRawValue::kDict: {
      const CosObj dict = CosNewDict(doc, false, static_cast<ASInt32>(v.entries.size()));
      for (const auto& [key, value] : v.entries)
        if (depth < kMaxDepth) CosDictPut(dict, ASAtomFromString(key.c_str()), ToCos(doc, value, depth + 1));
      return dict;
    }
    default: return CosNewNull();  // filter parameters are never references
  }
}
}  // namespace

const SVRawValue& SVRawValue::Get(const std::string& key) const {
  // Static, so that the reference returned for a missing key outlives the call. A missing entry,
  // an explicit null and a value that is no dictionary all look alike to the caller.
  static const SVRawValue kNone;
  for (const auto& [k, v] : entries)
    if (k == key) return v;
  return kNone;
}

bool ParseRawValue(const std::string& bytes, size_t& at, SVRawValue& out) { return ParseValue(bytes, at, out, 0); }

bool ParseRawIndirectObject(const std::string& bytes, size_t& at, int64_t& number, int32_t& generation,
                            SVRawValue& out) {
  SkipBlanks(bytes, at);
  int64_t n = 0, g = 0;
  if (!ParseUnsigned(bytes, at, n)) return false;
  SkipBlanks(bytes, at);
  if (!ParseUnsigned(bytes, at, g) || n > INT32_MAX || g > INT32_MAX) return false;
  SkipBlanks(bytes, at);
  // A cut-off "ob" compares unequal without reading past the end, and the byte after the keyword
  // must not be regular, so "object" is refused.
  if (bytes.compare(at, 3, "obj") != 0 || (at + 3 < bytes.size() && IsRegular(bytes[at + 3]))) return false;
  at += 3;
  if (!ParseRawValue(bytes, at, out)) return false;
  number = n;
  generation = static_cast<int32_t>(g);
  return true;
}

bool ReadRawObject(const SVHostFile& file, int64_t position, int64_t fileLength, SVRawObject& out,
                   const SVRawLengthResolver& resolve) {
  if (position < 0 || position >= fileLength) return false;
  std::string window;
  size_t at = 0;
  // The window grows until the whole value fits in it.
  for (int64_t size = kFirstWindow;; size *= 2) {
    const int64_t count = fileLength - position < size ? fileLength - position : size;
    if (!ReadRawBytes(file, position, count, window)) return false;
    at = 0;
    // A value that ends exactly at the window's edge is not accepted, since a 12 there could go on
    // as 123 in the next bytes; the larger window is parsed from the start again.
    if (ParseRawIndirectObject(window, at, out.number, out.generation, out.value) && at < window.size()) break;
    // A window already cut short by the end of the file, or already at kMaxWindow, cannot show
    // more, so the object is given up.
    if (count < size || size >= kMaxWindow) return false;
  }
  out.isStream = false;
  out.data.clear();
  size_t look = at;
  SkipBlanks(window, look);
  if (out.value.kind == SVRawValue::kDict && window.compare(look, 6, "stream") == 0) {
    look += 6;
    if (look < window.size() && window[look] == '\r') ++look;
    if (look < window.size() && window[look] == '\n') ++look;
    const int64_t dataStart = position + static_cast<int64_t>(look);
    const SVRawValue& lengthValue = out.value.Get("Length");
    // -1 stands for unknown. A missing, non-integer or unresolved length, like a negative one or
    // one reaching past the file, leads to the search for the closing keyword.
    int64_t length = -1;
    if (lengthValue.IsInteger()) {
      length = lengthValue.integer;
    } else if (lengthValue.kind == SVRawValue::kReference && resolve &&
               !resolve(lengthValue.integer, lengthValue.generation, length)) {
      length = -1;
    }
    if (length < 0 || dataStart + length > fileLength) {
      // No usable length: the data ends before "endstream" and its line end.
      const int64_t end = FindRawText(file, dataStart, fileLength, "endstream");
      if (end < 0) return false;
      length = end - dataStart;
      std::string tail;
      // The line end is taken off from the back, LF before CR: data of 4 bytes "ab\r\n" shrinks to
      // 3 and then 2. A lone LF or CR is dropped too.
      if (length > 0 && ReadRawBytes(file, dataStart + length - 1, 1, tail) && tail[0] == '\n') --length;
      if (length > 0 && ReadRawBytes(file, dataStart + length - 1, 1, tail) && tail[0] == '\r') --length;
    }
    if (!ReadRawBytes(file, dataStart, length, out.data)) return false;
    out.isStream = true;
    out.end = dataStart + length;
    std::string after;
    // Looking no further than 64 bytes keeps the keyword of a distant object from being taken for
    // this one's. After "\nendstream\nendobj" the end moves on by 11 + 6 = 17; without both
    // keywords it stays at the end of the data.
    const int64_t tailLength = fileLength - out.end < 64 ? fileLength - out.end : 64;
    if (ReadRawBytes(file, out.end, tailLength, after)) {
      const size_t endobj = after.find("endobj");
      if (after.find("endstream") != std::string::npos && endobj != std::string::npos)
        out.end += static_cast<int64_t>(endobj) + 6;
    }
    return true;
  }
  out.end = position + static_cast<int64_t>(at);
  // look already stands after the blanks, so the end takes in the keyword only when it comes next.
  if (window.compare(look, 6, "endobj") == 0) out.end = position + static_cast<int64_t>(look) + 6;
  return true;
}

bool DecodeRawStream(const SVRawObject& stream, std::string& out, size_t limit) {
  out.clear();
  if (!stream.isStream) return false;
  const SVRawValue& filter = stream.value.Get("Filter");
  if (filter.kind == SVRawValue::kNull) {
    out = stream.data.substr(0, limit);
    return true;
  }
  // The host's own filters decode it: a stream made for the purpose in the
  // scratch document, which no user document reaches, and destroyed after
  // whatever the decoding did.
  CosObj object = CosNewNull();
  ASInt32 error = RunInHostFrame([&] {
    const CosDoc scratch = GetScratchCosDoc();
    const CosObj attributes = CosNewDict(scratch, false, 2);
    CosDictPut(attributes, ASAtomFromString("Filter"), ToCos(scratch, filter, 0));
    const SVRawValue& parms = stream.value.Get("DecodeParms");
    if (parms.kind != SVRawValue::kNull) CosDictPut(attributes, ASAtomFromString("DecodeParms"), ToCos(scratch, parms, 0));
    ASStm source = ASMemStmRdOpen(stream.data.data(), static_cast<ASUns32>(stream.data.size()));
    // The false after the start offset tells the host that the data is already encoded, so it is
    // stored as it is and decoded only on reading.
    object = CosNewStream(scratch, true, source, 0, false, attributes, CosNewNull(),
                          static_cast<ASInt32>(stream.data.size()));
    ASStmClose(source);
  });
  // Building, decoding and releasing run in separate host frames, so an error raised while
  // decoding still leaves object and decoded for the last frame to release.
  ASStm decoded = nullptr;
  if (error == 0)
    error = RunInHostFrame([&] {
      decoded = CosStreamOpenStm(object, cosOpenFiltered);
      char block[4096];
      // The limit is tested before each block, which bounds how far a small stream can expand; the
      // overshoot of at most 4095 bytes is cut off at the end.
      for (ASInt32 got; out.size() < limit && (got = ASStmRead(block, 1, sizeof block, decoded)) > 0;)
        out.append(block, static_cast<size_t>(got));
    });
  RunInHostFrame([&] {
    if (decoded) ASStmClose(decoded);
    if (CosObjGetType(object) == CosStream) CosObjDestroy(object);
  });
  if (error != 0) {
    out.clear();
    return false;
  }
  if (out.size() > limit) out.resize(limit);
  return true;
}
