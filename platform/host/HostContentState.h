// The state of a content stream as its operators set it, with every number
// as it was read: what the parser tracks, what an element keeps of the state
// it was painted in, and what the writer knows to be in force in what it has
// written. Where an element was read is kept too (its operators' bytes and
// the states they start from and leave), so that an element nobody changed
// is written back as it was read.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostMatrix.h"
#include "platform/hostapi/PDFEdit.h"

using PDEId = ASUns32;

// A colour as set: its space (0 for the initial DeviceGray), its components
// as read, a pattern, and the DeviceN values object the record names.
struct HostPaint {
  static constexpr int kMaxComponents = 32;
  PDEId space = 0;
  PDEId pattern = 0;
  PDEId colors = 0;
  int count = 1;
  double values[kMaxComponents] = {};
};
bool HostSamePaint(const HostPaint& a, const HostPaint& b);

// What q saves: colours, line and text parameters, the matrix and the clip.
struct HostDrawState {
  HostPaint fill, stroke;
  double lineWidth = 1, miterLimit = 10, flatness = 0;
  int lineCap = 0, lineJoin = 0;
  std::shared_ptr<const std::vector<double>> dash;  // none: solid
  double dashPhase = 0;
  ASAtom intent = ASAtomNull;
  PDEId extGState = 0;
  HostMatrix extMatrix;  // the matrix in force when the ExtGState was set: its soft mask lies there
  ASUns32 setFlags = 0;  // the record's was-set flags
  HostMatrix ctm;
  PDEId clip = 0;
  PDEId font = 0;
  double fontSize = 0, charSpacing = 0, wordSpacing = 0, hScale = 100, leading = 0, rise = 0;
  int renderMode = 0;
  ASUns32 textSetFlags = 0;
};
// Whether two states paint alike: every member but the was-set flags.
bool HostSameDraw(const HostDrawState& a, const HostDrawState& b);
// Whether two states hold the same members, the was-set flags and the
// objects they name (by id) included: one may stand for the other.
bool HostSameDrawExactly(const HostDrawState& a, const HostDrawState& b);
// The dash lengths of a state, none for solid lines.
inline const std::vector<double>& HostDashOf(const HostDrawState& s) {
  static const std::vector<double> none;
  return s.dash ? *s.dash : none;
}

// The states saved by q, innermost first.
struct HostStateLevel {
  std::shared_ptr<const HostDrawState> state;
  std::shared_ptr<const HostStateLevel> parent;
  int depth = 1;
};

// A point of a content stream: the saved states, the current one, and the
// text object when inside one.
struct HostStreamState {
  std::shared_ptr<const HostStateLevel> saved;
  std::shared_ptr<const HostDrawState> current;
  bool inText = false;
  HostMatrix tm, tlm;
  int Depth() const { return saved ? saved->depth : 0; }
};
bool HostSameStream(const HostStreamState& a, const HostStreamState& b);

// The bytes a content was read from and the resources their names name.
struct HostSource {
  std::string bytes;
  QPDFObjectHandle resources;
  ASUns32 cosDoc = 0;
};

// An element's operators in its source: from the end of the element before
// it to its last operator, with the states before and after them. A
// content's span holds what follows its last element.
struct HostSpan {
  std::shared_ptr<const HostSource> source;
  uint32_t begin = 0, end = 0;
  HostStreamState before, after;
};

// The graphics state record and text state record of a state (handles as
// they are; the caller takes its references).
void HostRecordOf(const HostDrawState& s, PDEGraphicState* gs);
void HostTextRecordOf(const HostDrawState& s, PDETextState* ts);
// A state from a record, numbers as `read` has them where the record still
// holds them; matrix, clip and text parameters from `read` (or defaults).
HostDrawState HostDrawStateOf(const PDEGraphicState& gs, const HostDrawState* read);
// The text parameters of a text state record into a state, numbers as
// `read` has them where the record still holds them.
void HostApplyTextRecord(const PDETextState& ts, const HostDrawState* read, HostDrawState* out);
// A number as read, or the record's value when the record no longer holds it.
inline double HostExact(ASFixed f, double read) { return HostFixed(read) == f ? read : HostDecimal(f); }

// The parameters an ExtGState dictionary sets, into a state (its font, when
// it names one, as `font` with the size it gives).
void HostApplyExtGState(HostDrawState& s, QPDFObjectHandle dict, PDEId font);

// The colour a colour space starts with: 1.0 for each Separation and DeviceN
// tint, black in CMYK, 0 (within the space's ranges) otherwise.
void HostInitialColor(QPDFObjectHandle space, const std::string& family, int comps, HostPaint* paint);
