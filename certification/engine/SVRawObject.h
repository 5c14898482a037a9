// Objects of a saved file read from its bytes, without the host's document:
// the values of PDF syntax, an indirect object ("N G obj ... endobj") with
// its stream data, and the decoding of that data through the host's stream
// filters. The raw readers use them where a file's structure lives in
// objects (cross-reference streams, object streams).
//
// Everything stated in the file is checked before use: nesting is bounded,
// a stream's data never reaches beyond the file, and a value that does not
// parse answers false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "certification/engine/SVHostFile.h"

struct SVRawValue {
  enum Kind { kNull, kBoolean, kInteger, kReal, kName, kString, kArray, kDict, kReference };
  Kind kind = kNull;
  int64_t integer = 0;    // integer, boolean (0/1), reference's object number
  int32_t generation = 0;  // reference's generation
  double real = 0;
  std::string text;  // name (without "/", #xx decoded) or string bytes
  std::vector<SVRawValue> items;
  std::vector<std::pair<std::string, SVRawValue>> entries;

  // A dictionary's entry, or a null value.
  const SVRawValue& Get(const std::string& key) const;
  bool IsInteger() const { return kind == kInteger; }
  bool IsName(const std::string& name) const { return kind == kName && text == name; }
};

// PDF's white-space bytes: space, CR, LF, tab, form feed and NUL.
bool IsPdfWhiteSpace(char c);
// Parses one value starting at `at` (blanks and comments first skipped);
// `at` moves past it. False for bytes that are no complete value.
bool ParseRawValue(const std::string& bytes, size_t& at, SVRawValue& out);
// The indirect object "number generation obj" whose value starts at `at`:
// parses the header and the value; `at` moves past the value.
bool ParseRawIndirectObject(const std::string& bytes, size_t& at, int64_t& number, int32_t& generation,
                            SVRawValue& out);

// An indirect object read from the file at a position. For a stream the
// stored (encoded) data is kept; `end` is the position after "endobj" (or
// after the value when that keyword is missing).
struct SVRawObject {
  int64_t number = 0;
  int32_t generation = 0;
  SVRawValue value;  // the stream's dictionary for a stream
  bool isStream = false;
  std::string data;
  int64_t end = -1;
};

// An indirect /Length resolved by the caller (the object's integer value),
// false when it cannot be.
using SVRawLengthResolver = std::function<bool(int64_t number, int32_t generation, int64_t& length)>;

// `count` bytes of the file from the position; false when fewer are there.
bool ReadRawBytes(const SVHostFile& file, int64_t position, int64_t count, std::string& out);
// The first occurrence of the text at or after the position and ending
// within the first `limit` bytes of the file, or -1.
int64_t FindRawText(const SVHostFile& file, int64_t from, int64_t limit, const std::string& text);

// Reads the object at the position of a file of `fileLength` bytes; the
// resolver may be empty.
bool ReadRawObject(const SVHostFile& file, int64_t position, int64_t fileLength, SVRawObject& out,
                   const SVRawLengthResolver& resolve = {});
// The stream's decoded data through the filters its dictionary names, at
// most `limit` bytes of it; false when the host cannot decode it.
bool DecodeRawStream(const SVRawObject& stream, std::string& out, size_t limit);
