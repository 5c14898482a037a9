// The font exceptions. Every font reader reports a corrupt, inconsistent or
// unsupported font by throwing one of the GFException family, which derives
// from GException, so the boundaries of commands catch them. The integer
// conversions of the PostScript layer throw the separate
// GFFloatingPointException family; the charstring interpreter turns those
// into a GFPostScriptException at its boundary, so no font data can make one
// escape a reader.
#pragma once

#include <cstdint>

#include "foundation/base/GException.h"

class GText;

class GFException : public GException {
 public:
  explicit GFException(int32_t id);
};

class GFSimpleException : public GFException {
 public:
  explicit GFSimpleException(int32_t id) : GFException(id) {}
};

// A simple exception with a formatted detail text of its own.
class GFExtendedException : public GFSimpleException {
 public:
  explicit GFExtendedException(int32_t id) : GFSimpleException(id) {}
  GFExtendedException(const GFExtendedException& other);
  GFExtendedException& operator=(const GFExtendedException& other);
  virtual ~GFExtendedException();
  // The detail text, or null.
  const GText* GetDetailText() const { return fDetail; }
  // Takes over a text made with new.
  void SetDetailText(GText* text);

 protected:
  // The text of detailId with the arguments put in (%s in order, %1 %2).
  void Detail(int32_t detailId, const GText& a, const GText* b = nullptr);

 private:
  GText* fDetail = nullptr;
};

// Message ids of the font exceptions.
enum : int32_t {
  kMsgType1StackOverflow = 1300000,
  kMsgType1StackUnderflow = 1300001,
  kMsgType1BadArgstack = 1300002,
  kMsgPostScriptError = 1300003,
  kMsgType1IllegalBlend = 1300004,
  kMsgInvalidCompactFont = 1300005,
  kMsgCFFFontNameNotFound = 1300008,
  kMsgCFFTooManyArgs = 1300009,
  kMsgCFFNotEnoughArgs = 1300010,
  kMsgCFFTooManyPDArgs = 1300011,
  kMsgIllegalType2 = 1300013,
  kMsgInvalidCFFHintData = 1300021,
  kMsgCFFUnknownSubr = 1300022,
  kMsgCFFIllegalSEAC = 1300027,
};

class GFType1IlegalBlend : public GFSimpleException {
 public:
  GFType1IlegalBlend() : GFSimpleException(kMsgType1IllegalBlend) {}
};
class GFInvalidCompactFont : public GFSimpleException {
 public:
  GFInvalidCompactFont() : GFSimpleException(kMsgInvalidCompactFont) {}
};
class GFInvalidCFFHintData : public GFSimpleException {
 public:
  GFInvalidCFFHintData() : GFSimpleException(kMsgInvalidCFFHintData) {}
};
class GFTooManyArgsException : public GFSimpleException {
 public:
  GFTooManyArgsException() : GFSimpleException(kMsgCFFTooManyArgs) {}
};
class GFIllegalType2Exception : public GFSimpleException {
 public:
  GFIllegalType2Exception() : GFSimpleException(kMsgIllegalType2) {}
};

// The operator text is the operator's name as the checks pass it.
class GFType1StackOverflow : public GFExtendedException {
 public:
  explicit GFType1StackOverflow(const char* op);
};
class GFType1StackUnderflow : public GFExtendedException {
 public:
  explicit GFType1StackUnderflow(const char* op);
};
class GFType1BadArgstack : public GFExtendedException {
 public:
  explicit GFType1BadArgstack(const char* op);
};
// "%% [ Error: <name of the PostScript error code>; <detail> ] %%".
class GFPostScriptException : public GFExtendedException {
 public:
  GFPostScriptException(int32_t errorCode, const char* detail);
};
class GFCFFFontNameNotFound : public GFExtendedException {
 public:
  explicit GFCFFFontNameNotFound(const GText& name);
};
// "global" or "local" and the subroutine number after the bias.
class GFCFFUnknownSubr : public GFExtendedException {
 public:
  GFCFFUnknownSubr(bool global, int32_t number);
};
class GFCFFIllegalSEAC : public GFExtendedException {
 public:
  explicit GFCFFIllegalSEAC(int32_t code);
};
// The DICT operator code: the byte, or 3072 + the second byte after 12.
class GFTooManyPDArgsException : public GFExtendedException {
 public:
  explicit GFTooManyPDArgsException(int32_t op);
};
class GFNotEnoughArgsException : public GFExtendedException {
 public:
  explicit GFNotEnoughArgsException(int32_t op);
};

// The integer conversions' failures: a tree outside GException.
class GFFloatingPointException {
 public:
  GFFloatingPointException();
  virtual ~GFFloatingPointException();
  virtual const char* GetMessage() const = 0;
};
class IFloorOverflowException : public GFFloatingPointException {
 public:
  const char* GetMessage() const override { return "ifloor():float exceeds max_int_float"; }
};
class IFloorUnderflowException : public GFFloatingPointException {
 public:
  const char* GetMessage() const override { return "ifloor():float less than min_int_float"; }
};
class IRoundOverflowException : public GFFloatingPointException {
 public:
  const char* GetMessage() const override { return "iround():float exceeds max_int_float"; }
};
class IRoundUnderflowException : public GFFloatingPointException {
 public:
  const char* GetMessage() const override { return "iround():float less than min_int_float"; }
};

// The largest integer not above x; nearest integer with halves away from 0.
int32_t ifloor(float x);
int32_t iround(float x);

// The built-in English texts of the font exceptions.
void GFRegisterExceptionStrings();
