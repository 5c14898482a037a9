#include "platform/host/HostContentText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/host/HostElementGeometry.h"

// The shortest decimal a value stands for, where arithmetic on the file's
// numbers left it a hair (its last bits) off one; else the value.
double HostFileDecimal(double v) {
  for (double scale = 1; scale <= 1e9; scale *= 10) {
    const double r = std::round(v * scale) / scale;
    if (std::fabs(r - v) <= 1e-11 * std::max(1.0, std::fabs(v))) return r;
  }
  return v;
}

// A number as content-stream text: the shortest decimal that reads back as
// the same double, never in exponent form. A value that arithmetic left a
// hair off a short decimal (10 as 9.999999999999998, a position summed from
// the file's numbers) is written as that decimal: the difference lies far
// below what any reader resolves.
void HostWriteReal(std::string& out, double v) {
  if (std::isfinite(v)) v = HostFileDecimal(v);
  if (!std::isfinite(v) || v == 0) {
    out += '0';
    return;
  }
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, r.ec == std::errc() ? r.ptr : buf);
}

// A text position as the file set it: a move from the line before where the
// file moved (and both share their scale and slant), else a whole matrix. A move keeps the decimals the
// file wrote (sums of them differ from the position read back in their last
// bits, which a reader placing glyphs on a sub-pixel grid can see), so a
// reader adds up the same numbers as it did for the file's own moves.
void HostWriteTextPosition(std::string& out, const HostMatrix& line, const HostMatrix& to, bool byMove) {
  const double det = line.a * line.d - line.b * line.c;
  if (byMove && line.a == to.a && line.b == to.b && line.c == to.c && line.d == to.d && std::fabs(det) > 1e-9) {
    const double dx = to.e - line.e, dy = to.f - line.f;
    HostWriteReal(out, HostFileDecimal((dx * line.d - dy * line.c) / det));
    out += ' ';
    HostWriteReal(out, HostFileDecimal((line.a * dy - line.b * dx) / det));
    out += " Td\n";
    return;
  }
  // (A place found by adding up advances carries the sum's last bits.)
  for (double v : {to.a, to.b, to.c, to.d, to.e, to.f}) {
    HostWriteReal(out, HostFileDecimal(v));
    out += ' ';
  }
  out += "Tm\n";
}

// Every byte a name may not hold as it stands (a delimiter, "#", white
// space, a byte outside the printable ASCII range) is written as "#XX", as
// every reader since PDF 1.2 decodes it. qpdf keeps a stray "#" of a name
// it read (one followed by no two hex digits) as a NUL byte, which no name
// can hold: it is the "#" other readers took literally.
void HostWriteName(std::string& out, const std::string& name) {
  out += '/';
  for (unsigned char ch : name) {
    if (ch == 0) ch = '#';
    if (ch < 33 || ch > 126 || std::strchr("()<>[]{}/%#", ch)) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "#%02X", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
}

void HostWriteObjectText(std::string& out, QPDFObjectHandle o) {
  if (o.isIndirect()) {
    out += o.unparse();
    return;
  }
  // The layout qpdf gives arrays and dictionaries, with names escaped.
  switch (o.getTypeCode()) {
    case ::ot_name:
      HostWriteName(out, o.getName().substr(1));
      return;
    case ::ot_array:
      out += "[ ";
      for (QPDFObjectHandle item : o.aitems()) {
        HostWriteObjectText(out, item);
        out += ' ';
      }
      out += ']';
      return;
    case ::ot_dictionary:
      out += "<< ";
      for (auto& [key, value] : o.ditems()) {
        if (value.isNull()) continue;
        HostWriteName(out, key.substr(1));
        out += ' ';
        HostWriteObjectText(out, value);
        out += ' ';
      }
      out += ">>";
      return;
    default:
      out += o.unparse();
      return;
  }
}

std::string HostObjectText(QPDFObjectHandle o) {
  std::string out;
  HostWriteObjectText(out, o);
  return out;
}

void HostWriteString(std::string& out, const std::string& s) {
  out += '(';
  for (unsigned char ch : s) {
    if (ch == '(' || ch == ')' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 32 || ch > 126) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  out += ')';
}

void HostWriteShow(std::string& ops, const std::string& codes, const std::vector<std::pair<ASInt32, double>>& kerns) {
  if (kerns.empty()) {
    HostWriteString(ops, codes);
    ops += " Tj\n";
    return;
  }
  ops += '[';
  size_t at = 0;
  for (const auto& [offset, k] : kerns) {
    size_t o = std::min<size_t>(static_cast<size_t>(std::max(offset, 0)), codes.size());
    if (o > at) HostWriteString(ops, codes.substr(at, o - at));
    at = std::max(at, o);
    ops += ' ';
    HostWriteReal(ops, k);
    ops += ' ';
  }
  if (at < codes.size()) HostWriteString(ops, codes.substr(at));
  ops += "] TJ\n";
}

// The TJ adjustment (thousandths of the font size) that carries the pen
// from where run `before` of the text ends to where run `next` starts, when
// `next` starts on that run's baseline, written horizontally under the same
// text matrix but for its place, not far off and not right there, both
// placed by an edit or `next` split off a run as read (runs as read keep
// the places the file gave them): a
// line an edit split into runs where the old characters stood is shown in
// one piece so; so are runs an edit moved to meet where the one before
// ends (no adjustment then), which a show of their own would place anew.
bool HostGapOnBaseline(const HostPDEObj& text, size_t before, const HostTextRun& next, double* adjustment) {
  const HostTextRun& p = text.runs[before];
  if ((p.paint || next.paint) && !(p.paint && next.splitOff)) return false;
  const HostMatrix from = HostRunMatrix(p), to = HostRunMatrix(next);
  if (from.a != to.a || from.b != to.b || from.c != to.c || from.d != to.d || p.codes.empty()) return false;
  const HostTextLayout& layout = HostTextLayoutOf(text);
  if (before >= layout.runs.size() || layout.runs[before].count == 0) return false;
  const HostCharGeometry& last = layout.chars[static_cast<size_t>(layout.runs[before].first + layout.runs[before].count - 1)];
  if (last.advance.y != 0 || last.origin.y != 0) return false;
  HostDrawState s;
  HostApplyTextRecord(p.tstate, p.paint.get(), &s);
  const double size = s.fontSize * s.hScale / 100.0;
  if (std::fabs(size) < 1e-9) return false;
  double end = last.origin.x + last.advance.x;
  for (const auto& [offset, k] : p.kerns)
    if (static_cast<size_t>(offset) >= p.codes.size()) end -= k / 1000.0 * size;
  // The next run's start in this run's text space: on the baseline to a
  // hundred-thousandth of a point (what 16.16 places leave).
  HostMatrix inverse;
  if (!from.Invert(&inverse)) return false;
  double x = 0, y = 0;
  inverse.Apply(to.e, to.f, &x, &y);
  const double unit = std::sqrt(std::fabs(from.a * from.d - from.b * from.c));
  const double gap = -(x - end) / size * 1000.0;
  if (std::fabs(y) * unit > 1e-5 || std::fabs(gap) > 3000) return false;
  // The places an edit keeps carry 16.16 steps, which would read 34.999
  // for 35: the adjustment is the shortest decimal within those steps
  // (pdfTeX's whole thousandths, Ghostscript's three places), else to a
  // thousandth.
  const double steps = 2.0 / 65536 / unit / std::fabs(size) * 1000.0;
  *adjustment = std::round(gap * 1000.0) / 1000.0;
  // A run split off one as read is shown on by the adjustment the file had.
  if (next.splitOff && next.splitAdjustment != 0 && std::fabs(gap - next.splitAdjustment) <= steps) {
    *adjustment = next.splitAdjustment;
    return true;
  }
  for (double scale = 1; scale <= 1000; scale *= 10) {
    const double r = std::round(gap * scale) / scale;
    if (std::fabs(r - gap) <= steps) {
      *adjustment = r;
      break;
    }
  }
  // A run that meets the one before where it was read or split, yet does
  // not follow it, was set apart on purpose (Split in Words or Characters):
  // it keeps a show of its own.
  if (*adjustment == 0 && std::memcmp(&next.textMatrix, &next.parsedMatrix, sizeof next.textMatrix) == 0) return false;
  return true;
}


bool HostRunsMovedTogether(const HostTextRun& a, const HostTextRun& b) {
  if (!a.paint || !b.paint || !(a.moved || b.moved)) return false;
  HostMatrix inverse;
  if (!a.readMatrix.Invert(&inverse)) return false;
  // Where b stands from a as read, carried along with a as it stands now.
  const HostMatrix apart = b.readMatrix.Then(inverse);
  const HostMatrix predicted = apart.Then(HostMatrix::Of(a.textMatrix)), now = HostMatrix::Of(b.textMatrix);
  // Twice what 16.16 values can make of it: half a step in each number of
  // a's matrix, taken as far as b lies from it, and in the places of both.
  // (A run moved by a hundredth of a point more or less than the one before,
  // as a reflowed line moves the piece after it, was not moved with it.)
  const double tolerance = (2 + std::fabs(apart.e) + std::fabs(apart.f)) / 65536;
  return std::fabs(predicted.a - now.a) < 1e-4 && std::fabs(predicted.b - now.b) < 1e-4 &&
         std::fabs(predicted.c - now.c) < 1e-4 && std::fabs(predicted.d - now.d) < 1e-4 &&
         std::fabs(predicted.e - now.e) <= tolerance && std::fabs(predicted.f - now.f) <= tolerance;
}

bool HostWriteMoveAsRead(std::string& out, const HostTextRun& from, const HostTextRun& to, HostMatrix* line) {
  const HostMatrix& l = from.readMatrix;
  const HostMatrix& t = to.readMatrix;
  const double det = l.a * l.d - l.b * l.c;
  if (!to.placedByMove || l.a != t.a || l.b != t.b || l.c != t.c || l.d != t.d || std::fabs(det) <= 1e-9) return false;
  const double dx = t.e - l.e, dy = t.f - l.f;
  const double tx = HostFileDecimal((dx * l.d - dy * l.c) / det), ty = HostFileDecimal((l.a * dy - l.b * dx) / det);
  HostWriteReal(out, tx);
  out += ' ';
  HostWriteReal(out, ty);
  out += " Td\n";
  // Where a reader now stands: the move from the line start it had.
  *line = HostMatrix{1, 0, 0, 1, tx, ty}.Then(*line);
  return true;
}

namespace {
// The shortest decimal (at most five places) within a 16.16 step of v.
bool NearDecimal(double v, double* out) {
  for (double scale = 1; scale <= 1e5; scale *= 10) {
    const double r = std::round(v * scale) / scale;
    if (std::fabs(r - v) <= 1.0 / 65536) {
      *out = r;
      return true;
    }
  }
  return false;
}
}  // namespace

bool HostFixedNear(const ASFixedMatrix& a, const ASFixedMatrix& b, long long steps) {
  for (auto [x, y] : {std::pair{a.a, b.a}, {a.b, b.b}, {a.c, b.c}, {a.d, b.d}, {a.h, b.h}, {a.v, b.v}})
    if (std::abs(static_cast<long long>(x) - y) > steps) return false;
  return true;
}

HostMatrix HostPlacedRunMatrix(const HostTextRun& run) {
  if (!run.paint || !run.moved) return HostRunMatrix(run);
  // The change that moved it, from the matrix as read to the 16.16 one now,
  // in the decimals it stands for (a mirror of -1, a shift of 612 or 0.7).
  const HostMatrix& read = run.readMatrix;
  const HostMatrix now = HostMatrix::Of(run.textMatrix);
  HostMatrix inverse, change;
  if (!read.Invert(&inverse)) return HostRunMatrix(run);
  const HostMatrix rough = inverse.Then(now);
  if (!NearDecimal(rough.a, &change.a) || !NearDecimal(rough.b, &change.b) || !NearDecimal(rough.c, &change.c) ||
      !NearDecimal(rough.d, &change.d))
    return HostRunMatrix(run);
  if (!NearDecimal(now.e - (read.e * change.a + read.f * change.c), &change.e) ||
      !NearDecimal(now.f - (read.e * change.b + read.f * change.d), &change.f))
    return HostRunMatrix(run);
  const HostMatrix placed = read.Then(change);
  // Only where that is the matrix now, to its last 16.16 step.
  return HostFixedNear(placed.Fixed(), run.textMatrix, 1) ? placed : HostRunMatrix(run);
}

bool HostReadFrame(const HostPDEObj& text, HostMatrix* frame, HostMatrix* back) {
  if (!HostElementMatrix(text).IsIdentity()) return false;
  if (!text.writtenFrame.IsIdentity()) {
    if (!text.writtenFrame.Invert(back)) return false;
    *frame = text.writtenFrame;
    return true;
  }
  // Runs placed one by one: the others stand by their text matrices.
  if (HostHasRunFrames(text)) return false;
  const HostDrawState* read = nullptr;
  for (const HostTextRun& r : text.runs) {
    if (!r.paint) continue;
    if (read && r.paint->ctm != read->ctm) return false;
    read = r.paint.get();
  }
  if (!read || read->ctm.IsIdentity() || !read->ctm.Invert(back)) return false;
  *frame = read->ctm;
  return true;
}

bool HostHasRunFrames(const HostPDEObj& text) {
  return std::any_of(text.runs.begin(), text.runs.end(), [](const HostTextRun& r) { return r.writtenFrame.has_value(); });
}

bool HostRunFrame(const HostPDEObj& text, size_t i, HostMatrix* frame, HostMatrix* back) {
  const std::optional<HostMatrix>& own = text.runs[i].writtenFrame;
  if (!own) return HostReadFrame(text, frame, back);
  if (!HostElementMatrix(text).IsIdentity() || own->IsIdentity() || !own->Invert(back)) return false;
  *frame = *own;
  return true;
}

HostMatrix HostRunMatrixInFrame(const HostTextRun& run, const HostMatrix& frame, const HostMatrix& back, bool* asRead) {
  // (A run's own frame is given in the file's numbers where the run was
  // taken to the page by their 16.16 rounding, as a form's content is:
  // that rounding, half a step in each number, carried by where the run
  // was read.)
  const long long steps =
      2 + (run.writtenFrame ? static_cast<long long>((std::fabs(run.readMatrix.e) + std::fabs(run.readMatrix.f)) / 2 + 1)
                            : 0);
  *asRead = run.paint && HostFixedNear(run.textMatrix, run.readMatrix.Then(frame).Fixed(), steps);
  return *asRead ? run.readMatrix : HostMatrix::Of(run.textMatrix).Then(back);
}
