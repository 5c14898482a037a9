// The words of the BOB layout language: every keyword with its value and
// kind, the language codes of definition headers, and the stack of layout
// offsets that the view builder keeps while it builds a tree.
#pragma once

#include <cstdint>
#include <string>

class GText;

// Kinds of keywords; a positive kind is a tag taking that many values.
enum : int32_t {
  kBobKindPlain = -1,     // class keyword, named constant or language keyword
  kBobKindBlock = -2,     // the End words and "SubPanes"
  kBobKindUnknown = -7,   // not a keyword (its value is -7 too)
  kBobKindSubView = -8,   // "SubView" only
};

// Word values of definitions.
enum : int32_t {
  kBobEndObject = 0,
  kBobSubPanes = 1,
  kBobTagText = 2,
  kBobTagLayoutOffset = 35,
  kClassLayoutOffsetPush = 0x7FFFFFF1,
  kClassLayoutOffsetPop = 0x7FFFFFF2,
  kBobLanguageAny = 8,
  kBobPlatformWin32 = 1,
};

struct BobKeyword {
  int32_t value;
  int32_t kind;
};

// Fills the table once; later calls do nothing.
void BuildBobKeywordTable();
// The number of keywords in the table (0 before it is built).
int32_t CountBobKeywords();
// {value, kind} of a keyword (case matters), or {-7, -7}.
BobKeyword LookupBobKeyword(const std::string& text);

// The class keyword of a class code ("View" for the code of views), or an
// empty text for a code without one.
const char* ClassCodeName(int32_t classCode);

// The four characters of a code, most significant byte first.
void FourCharCodeToText(int32_t code, GText& out);
// That text for the eight interface languages; empty for any other code.
void LanguageCodeToText(int32_t code, GText& out);

// The layout offsets. The push reads the consecutive tag-35 entries
// {35, 4, language word, platform mask, dx, dy} at the start of a checked tag
// list (one that the view builder made whole and ended with 0).
struct BobOffset {
  int32_t x;
  int32_t y;
};
void PushLayoutOffset(const int32_t* entries);
void PopLayoutOffset();
// The top offset, (0, 0) when the stack is empty.
BobOffset GetLayoutOffset();
int32_t CountLayoutOffsets();
