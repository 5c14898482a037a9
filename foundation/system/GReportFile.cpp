/*
 * Writes report records to disk as UTF-16 little-endian text. The text methods build a string,
 * LittleEndianUnits turns it into bytes, and WriteBytes passes these to the C library and advances
 * the counters. fPosition and fSize are the object's own bookkeeping: Seek stays within the
 * logical size and moves the file along. The first failure sticks in fFailed and fError, so a
 * caller can write a whole report and ask once. The field methods add no line end; the caller
 * closes each record.
 */
#include "foundation/system/GReportFile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GPathText.h"
#include "platform/win/Windows.h"

// GOutputTextStream

GOutputTextStream::GOutputTextStream(int32_t lineEndType) {
  // The length counts bytes while the array holds 16-bit units, so CR LF is two units but 4 bytes.
  if (lineEndType == 3) {
    fLineEndLength = 4;
    fLineEnd[0] = 13;
    fLineEnd[1] = 10;
  } else {
    fLineEndLength = 2;
    fLineEnd[0] = 10;
    fLineEnd[1] = 0;
  }
}

GOutputTextStream::~GOutputTextStream() = default;

bool GOutputTextStream::IsOpen() const { return true; }

// GReportFile

namespace {

// The text's UTF-16 units as little-endian bytes, whatever the machine order.
void LittleEndianUnits(const GText& text, GBytes& out) {
  // EnsureUnicode converts in place, hence the copy of the caller's text.
  GText unicode(text);
  unicode.EnsureUnicode();
  const int32_t n = unicode.Length() / 2;
  out.SetLength(0);
  out.Reserve(n * 2);
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t unit = unicode.UnitAt(i);
    out.AppendByte(static_cast<uint8_t>(unit & 0xFF));
    out.AppendByte(static_cast<uint8_t>(unit >> 8));
  }
}

GText Decimal(int32_t value) { return GText(value); }

// Cut toward zero; values beyond the integer range (or not numbers) are held
// at its ends rather than overflowing.
int32_t TruncatedInteger(double value) {
  // Written as a negation so that NaN, for which both > and < are false, lands here too and
  // becomes 0, while -3e9 becomes INT32_MIN. The range must be settled before the cast, which is
  // undefined for values that do not fit. Inside it, -3.7 becomes -3.
  if (!(value > -2147483648.0)) return value < 0 ? INT32_MIN : 0;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(std::trunc(value));
}

}  // namespace

GReportFile::GReportFile(const GFile& path, int32_t lineEndType, bool append)
    : GOutputTextStream(lineEndType), fPath(path) {
  GText native;
  fPath.GetNativePath(native);
  // Cleared so that an empty path, which skips the open, reports 0 rather than a number left by an
  // earlier call.
  errno = 0;
  if (!native.IsEmpty()) fFile = _fsopen(gpath::Ansi(native).c_str(), append ? "ab" : "wb", _SH_DENYNO);
  if (fFile == nullptr) NoteFailure();
}

// Must run straight after the failing call, before another library call can change errno.
void GReportFile::NoteFailure() {
  if (!fFailed) fError = errno;
  fFailed = true;
}

GReportFile::~GReportFile() { Close(); }

bool GReportFile::Close() {
  if (fFile == nullptr) return false;
  // fclose writes out what is still buffered, so a full disk may show up only here. The pointer is
  // dropped even then, because the stream may not be used after fclose.
  if (std::fclose(fFile) != 0) NoteFailure();
  fFile = nullptr;
  return !fFailed;
}

void GReportFile::MoveFileTo(int32_t position) {
  if (fFile == nullptr) return;
  if (std::ftell(fFile) != position && std::fseek(fFile, position, SEEK_SET) != 0) NoteFailure();
}

void GReportFile::Seek(int32_t offset, int32_t mode) {
  // Computed in 64 bits so that position plus offset cannot overflow before the clamp to 0..fSize.
  // With size 100, mode 2 and offset 30 give 70; an unknown mode keeps the current position.
  int64_t target = fPosition;
  if (mode == 1) target = offset;
  else if (mode == 2) target = static_cast<int64_t>(fSize) - offset;
  else if (mode == 3) target = static_cast<int64_t>(fPosition) + offset;
  if (target < 0) target = 0;
  if (target > fSize) target = fSize;
  if (target != fPosition) MoveFileTo(static_cast<int32_t>(target));
  fPosition = static_cast<int32_t>(target);
}

void GReportFile::SetSize(int32_t size) {
  // A larger size writes no bytes; it just raises the limit to which Seek clamps.
  fSize = size < 0 ? 0 : size;
  if (fPosition > fSize) {
    fPosition = fSize;
    MoveFileTo(fPosition);
  }
}

int32_t GReportFile::WriteBytes(const void* bytes, int32_t count) {
  // A file that could not be opened takes nothing: its counters stay.
  if (fFile == nullptr || count <= 0 || bytes == nullptr) return fPosition;
  const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(count), fFile);
  if (written != static_cast<size_t>(count)) NoteFailure();
  // After a short write the position counts the bytes accepted. Overwriting inside the file leaves
  // the size: at position 20 of 100, 10 bytes give position 30, size still 100.
  fPosition += static_cast<int32_t>(written);
  if (fPosition > fSize) fSize = fPosition;
  return fPosition;
}

void GReportFile::Write(const GText& text) {
  if (text.IsEmpty()) return;
  GBytes bytes;
  LittleEndianUnits(text, bytes);
  WriteBytes(bytes.Data(), bytes.Length());
}

void GReportFile::WriteLineEnd() {
  uint8_t bytes[4];
  for (int i = 0; i < fLineEndLength / 2; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(fLineEnd[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(fLineEnd[i] >> 8);
  }
  WriteBytes(bytes, fLineEndLength);
}

void GReportFile::WriteLine(const GText& text) {
  Write(text);
  WriteLineEnd();
}

void GReportFile::WriteLineWithArgument(const GText& format, const GText& argument) {
  GText line(format);
  line.Format1(argument);
  WriteLine(line);
}

void GReportFile::WriteLineWithArguments(const GText& format, const GText& first, const GText& second) {
  GText line(format);
  line.Format2(first, second);
  WriteLine(line);
}

void GReportFile::WriteField(const GText& text) {
  GText field(text);
  field.Quote();
  // Added after quoting, so the TAB stays outside the quotes as the separator.
  field.Append(GText("\t"));
  Write(field);
}

void GReportFile::WriteFields(const GText& first, const GText& second) {
  WriteField(first);
  WriteField(second);
}

void GReportFile::WriteFieldsWithCount(const GText& first, const GText& second, int32_t count) {
  WriteField(first);
  // The count joins the text before quoting, so "Font" with 3 becomes one field, "Font (3x)".
  GText text(second);
  text.Append(GText(" ("));
  text.Append(Decimal(count));
  text.Append(GText("x)"));
  WriteField(text);
}

void GReportFile::FormatUnsigned(uint32_t number, GText& out) {
  // Ten digits and the terminator fit for the largest value, 4294967295. Decimal takes a signed
  // number and would show ids above 2147483647 as negative.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", number);
  out.Assign(digits, ASCIIEncoding::Instance());
}

// Id 7, kind 1, page 2 and box 10.9, -3.2, 50, 60.5 give the field "7 1 2 10 -3 50 60". The box
// must point to four doubles.
void GReportFile::WriteObjectLocation(uint32_t actionId, int32_t kind, int32_t page, const double box[4]) {
  const double* rect = box;
  GText field;
  FormatUnsigned(actionId, field);
  for (int32_t value : {kind, page}) {
    field.Append(GText(" "));
    field.Append(Decimal(value));
  }
  for (int i = 0; i < 4; ++i) {
    field.Append(GText(" "));
    field.Append(Decimal(TruncatedInteger(rect[i])));
  }
  WriteField(field);
}

void GReportFile::WriteActionFields(uint32_t kind, int32_t first, int32_t second, int32_t third,
                                    const GText& text) {
  GText field;
  FormatUnsigned(kind, field);
  for (int32_t value : {first, second, third}) {
    field.Append(GText(" "));
    field.Append(Decimal(value));
  }
  WriteField(field);
  WriteField(text);
}
