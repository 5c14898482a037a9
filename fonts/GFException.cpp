/*
 * Builds the exceptions with which font code reports a bad font, and provides two float-to-integer
 * conversions that throw a separate family. A constructor passes a message id to its base; the
 * extended exceptions also own a detail text, which Detail fills in from a localized template or,
 * for a PostScript error, the constructor composes itself. The table at the end holds both the
 * plain messages and the templates, so its ids and placeholders have to agree with the
 * constructors and with the enum in the header.
 */
#include "fonts/GFException.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "fonts/GFPostScript.h"

namespace {
GText Ascii(const char* s) { return GText(s, ASCIIEncoding::Instance()); }
// An operator code of 3072 + 7 = 3079 comes out as 0xc07. The longest result, 0x with eight
// digits, fits the buffer together with its terminator.
GText Hex(int32_t op) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", static_cast<unsigned>(op));
  return Ascii(buffer);
}
// The operator text: a blank, the name and a line feed.
GText OperatorText(const char* op) {
  std::string text = std::string(" ") + op + "\n";
  return Ascii(text.c_str());
}
}  // namespace

GFException::GFException(int32_t id) : GException(id) {}

// Copies the text itself, because each object deletes its own fDetail; a shared pointer would be
// freed twice as soon as an exception is copied.
GFExtendedException::GFExtendedException(const GFExtendedException& other) : GFSimpleException(other) {
  if (other.fDetail) fDetail = new GText(*other.fDetail);
}

GFExtendedException& GFExtendedException::operator=(const GFExtendedException& other) {
  if (this != &other) {
    GFSimpleException::operator=(other);
    // The copy is made before SetDetailText frees the old text. A source without a detail clears
    // the one held here.
    SetDetailText(other.fDetail ? new GText(*other.fDetail) : nullptr);
  }
  return *this;
}

GFExtendedException::~GFExtendedException() { delete fDetail; }

void GFExtendedException::SetDetailText(GText* text) {
  // Setting the text already held must do nothing: deleting it first would leave fDetail pointing
  // at freed memory.
  if (text == fDetail) return;
  delete fDetail;
  fDetail = text;
}

// Without b the template is filled through Format1, with b through Format2. The finished text
// replaces an earlier detail and belongs to the exception.
void GFExtendedException::Detail(int32_t detailId, const GText& a, const GText* b) {
  auto* text = new GText(GetLocalizedText(static_cast<uint32_t>(detailId)));
  if (b) text->Format2(a, *b);
  else text->Format1(a);
  SetDetailText(text);
}

GFType1StackOverflow::GFType1StackOverflow(const char* op) : GFExtendedException(kMsgType1StackOverflow) {
  // An operator name is framed: "rlineto" goes in with a blank before it and a line feed after it.
  // "number" and texts that begin with a line feed go in as they are. op must not be null, since
  // its first character is read at once.
  Detail(1300052, op[0] == '\n' || std::strcmp(op, "number") == 0 ? Ascii(op) : OperatorText(op));
}
GFType1StackUnderflow::GFType1StackUnderflow(const char* op) : GFExtendedException(kMsgType1StackUnderflow) {
  Detail(1300053, OperatorText(op));
}
GFType1BadArgstack::GFType1BadArgstack(const char* op) : GFExtendedException(kMsgType1BadArgstack) {
  // Texts that the checks pass verbatim start with '=': "=hvcurveto".
  Detail(1300054, op[0] == '=' ? Ascii(op + 1) : OperatorText(op));
}
GFPostScriptException::GFPostScriptException(int32_t errorCode, const char* detail)
    : GFExtendedException(kMsgPostScriptError) {
  // The text is composed here rather than taken from a template, so Detail is not involved. detail
  // is appended to a std::string and must therefore not be null.
  const std::string text = std::string("%% [ Error: ") + GFPSErrorName(errorCode) + "; " + detail + " ] %%";
  SetDetailText(new GText(Ascii(text.c_str())));
}
GFCFFFontNameNotFound::GFCFFFontNameNotFound(const GText& name) : GFExtendedException(kMsgCFFFontNameNotFound) {
  Detail(1300057, name);
}
GFCFFUnknownSubr::GFCFFUnknownSubr(bool global, int32_t number) : GFExtendedException(kMsgCFFUnknownSubr) {
  // Detail takes its second argument by pointer, so the number needs a named object. Local
  // subroutine 12 gives "unknown local subr: 12".
  const GText n(number);
  Detail(1300055, Ascii(global ? "global" : "local"), &n);
}
GFCFFIllegalSEAC::GFCFFIllegalSEAC(int32_t code) : GFExtendedException(kMsgCFFIllegalSEAC) {
  Detail(1300060, GText(code));
}
GFTooManyPDArgsException::GFTooManyPDArgsException(int32_t op) : GFExtendedException(kMsgCFFTooManyPDArgs) {
  Detail(1300050, Hex(op));
}
GFNotEnoughArgsException::GFNotEnoughArgsException(int32_t op) : GFExtendedException(kMsgCFFNotEnoughArgs) {
  Detail(1300051, Hex(op));
}

GFFloatingPointException::GFFloatingPointException() = default;
GFFloatingPointException::~GFFloatingPointException() = default;

int32_t ifloor(float value) {
  if (std::isnan(value)) return 0;  // a NaN has no integer; converting it would be undefined
  // The wider type holds the limit 2147483647 exactly. As a float it would round to 2147483648,
  // and that value would pass the check and reach an undefined cast.
  const long double x = value;
  if (x > 2147483647.0L) throw IFloorOverflowException();
  if (x < -2147483648.0L) throw IFloorUnderflowException();
  const long double t = std::trunc(x);
  // Truncation goes towards zero, so a negative value with a fraction needs one less: for -2.5, t
  // is -2, the difference is -0.5 and trunc(-3.5) gives -3. For -3.0 the difference is 0 and -3 is
  // returned below.
  if (x < 0 && x - t != 0) return static_cast<int32_t>(std::trunc(x - 1.0L));
  return static_cast<int32_t>(t);
}

int32_t iround(float value) {
  if (std::isnan(value)) return 0;
  const long double x = value;
  if (x >= 0) {
    // The half is added in the wider type. In float, 0.49999997 + 0.5 would round up to 1; here
    // the sum stays below 1 and gives 0.
    const long double y = x + 0.5L;
    if (y > 2147483647.0L) throw IRoundOverflowException();
    return static_cast<int32_t>(std::trunc(y));
  }
  const long double y = x - 0.5L;
  // The limit is applied to the shifted value: -2147483648 becomes -2147483648.5 and throws,
  // whereas ifloor returns it.
  if (y < -2147483648.0L) throw IRoundUnderflowException();
  return static_cast<int32_t>(std::trunc(y));
}

void GFRegisterExceptionStrings() {
  // The ids to 1300027 are plain messages; the group from 1300050 on mostly has placeholders. A
  // template must suit its Detail call: %s for one argument, %1 and %2 for two, as in 1300055.
  static const GStringTableEntry kTexts[] = {
      {1300000, "Corrupt Font: Type1 charstring stack overflow"},
      {1300001, "Corrupt Font: Type1 charstring stack underflow"},
      {1300002, "Corrupt Font: Type1 charstring inappropriate number of args on stack"},
      {1300003, "Corrupt Font: Postscript error"},
      {1300004, "Corrupt Font: Type2 charstring blend operator not in multiple master font"},
      {1300005, "Corrupt Font: Invalid Compact Font"},
      {1300006, "Corrupt Font: Unknown Encoding format in Compact Font"},
      {1300007, "Corrupt Font: Unknown FDSelect format in Compact Font"},
      {1300008, "Corrupt Font: Font name not found in CFF font file"},
      {1300009, "Corrupt Font: Too many arguments in CFF DICT structure"},
      {1300010, "Corrupt Font: Insufficient arguments in CFF DICT structure"},
      {1300011, "Corrupt Font: Too many arguments in CFF Private DICT"},
      {1300012, "Corrupt Font: Invalid TrueType cmap table structure"},
      {1300013, "Corrupt Font: Illegal operation in isolated CFF Type2 sub routine"},
      {1300015, "Corrupt Font: Unknown or inappropriate format post table in TrueType font"},
      {1300016, "Corrupt Font: Not enough space in format2.5 post table"},
      {1300017, "Corrupt Font: Unknown table in TT font"},
      {1300018, "Corrupt Font: Offrange access to TT font table"},
      {1300019, "Corrupt Font: Type1 font unknown sub routine"},
      {1300020, "Corrupt Font: Type1 font is invalid"},
      {1300021, "Corrupt Font: Invalid Compact Font Hint Data"},
      {1300022, "Corrupt Font: CFF font unknown sub routine"},
      {1300025, "Corrupt Font: Cannot find required table in TT font during subsetting/embedding"},
      {1300026, "Corrupt Font: Cannot subset font (CFF font is Chameleon, MM or Synthetic Base font)"},
      {1300027, "Corrupt Font: CFF illegal SEAC instruction"},
      {1300050, "Corrupt Font: Too many arguments in CFF Private DICT for operator %s"},
      {1300051, "Corrupt Font: Insufficient arguments in CFF DICT structure for operator %s"},
      {1300052, "Corrupt Font: Type1 charstring stack overflow. Operator: %s"},
      {1300053, "Corrupt Font: Type1 charstring stack underflow. Operator: %s"},
      {1300054, "Corrupt Font: Type1 charstring inappropriate number of args on stack. Operator: %s"},
      {1300055, "Corrupt Font: CFF font unknown %1 subr: %2"},
      {1300056, "Corrupt Font: Type1 font unknown subr: %s"},
      {1300057, "Corrupt Font: Font name <%s> not found in CFF font file"},
      {1300058, "Corrupt Font: Not enough space in format2.5 post table. need %1 glyphs got %2\n"},
      {1300059, "Corrupt Font: Cannot subset font (CFF font is a %s font)"},
      {1300060, "Corrupt Font: CFF Illegal SEAC instruction, character code: %s"},
      {1300061, "Corrupt Font: Could not parse TrueType font"},
  };
  // The count comes from the array, so a new row needs no change here.
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}
