// The information records of record files 4 to 8: fonts, colours, images,
// OPI images and DEZ2Uz layers.
#include <cmath>
#include <cstdlib>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GTextUtils.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GReportFile.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/ReportWriterText.h"

namespace {

// Localized text ids, not values: TrueFalse picks one of the first two, and WriteOpiRecord takes
// kAprText in place of a version text or adds the version to the last one.
constexpr int32_t kTrueText = 300522;
constexpr int32_t kFalseText = 300523;
constexpr int32_t kAprText = 300546;
constexpr int32_t kFirstOpiVersionText = 300518;
// The reader takes the length of an OPI colour in three digits.
constexpr int32_t kMaxOpiColorBytes = 999;

// "[", the values joined by the separator, "]".
template <class T, class Format>
GText Bracketed(const T* values, int32_t count, const char* separator, Format format) {
  // A count of 0 gives "[]"; callers that want no line at all for empty data must test for it
  // themselves, as WriteColorList does.
  GText text("[");
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) text.Append(GText(separator));
    text.Append(format(values[i]));
  }
  text.Append(GText("]"));
  return text;
}

GText Integers(const int32_t* values, int32_t count) {
  return Bracketed(values, count, " ", [](int32_t v) { return GText(v); });
}
GText Reals(const double* values, int32_t count, int32_t decimals) {
  return Bracketed(values, count, " ", [decimals](double v) { return RealText(v, decimals); });
}
GText Flag(bool on) { return GText(on ? "+" : "-"); }
GText TrueFalse(bool on) { return IdText(on ? kTrueText : kFalseText); }
// Both values must be tiny. A pair with one real value, such as 0 and 72, is not near zero and its
// line is still written.
bool NearZero(const double values[2]) { return std::fabs(values[0]) < 0.000016 && std::fabs(values[1]) < 0.000016; }
// The comparison is exact, unlike NearZero, so a value that rounds to zero in the printed text
// still brings its line into the report.
bool AnyNonZero(const double* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (values[i] != 0) return true;
  return false;
}

GText TextOfBytes(const GBytes& bytes) {
  GText text;
  DecodeTextBytes(bytes, text, GPtrArray());
  return text;
}

}  // namespace

// Record file 4

void ReportWriter::WriteFontRecord(const GText& name, int32_t typeId, const GText& encoding, int32_t base,
                                   int32_t embeddedOffset, int32_t subsetOffset, int32_t linkKind, int32_t page,
                                   const XAObjectRef& box) {
  // A null file means this record file is not being written, so the record is dropped quietly. The
  // other record methods start the same way.
  GReportFile* out = File(kFontRecordFile);
  if (out == nullptr) return;
  out->WriteField(name);
  out->WriteField(IdText(typeId));
  out->WriteField(encoding);
  // Both states are texts at an offset from the same base id, so the caller's offsets must match
  // the layout of that run of texts.
  out->WriteField(IdText(base + embeddedOffset));
  out->WriteField(IdText(base + subsetOffset));
  // The link comes after the record's own fields and before the line end, since the order of the
  // writes is the order of the columns.
  WriteObjectLink(*out, linkKind, page, box);
  out->WriteLineEnd();
}

// Record file 5

void ReportWriter::WriteColorSpaceRecord(int32_t labelId, int32_t valueId, int32_t linkKind, int32_t page,
                                         const XAObjectRef& box) {
  GReportFile* out = File(kColorRecordFile);
  if (out == nullptr) return;
  out->WriteField(IdText(labelId));
  out->WriteField(IdText(valueId));
  WriteObjectLink(*out, linkKind, page, box);
  out->WriteLineEnd();
}

// Both arguments are text ids: the value column gets the localized text of valueId, not its
// digits. A measured number goes through WriteColorNumber.
void ReportWriter::WriteColorNumbers(int32_t labelId, int32_t valueId) {
  WriteLabelValue(kColorRecordFile, IdText(labelId), IdText(valueId));
}

void ReportWriter::WriteColorText(int32_t labelId, const GText& value) {
  WriteLabelValue(kColorRecordFile, IdText(labelId), value);
}

void ReportWriter::WriteColorNumber(int32_t labelId, double value, int32_t decimals) {
  WriteLabelValue(kColorRecordFile, IdText(labelId), RealText(value, decimals));
}

// An empty list writes no line, where Bracketed alone would give a "[]" value. Values are parted
// by a comma and a space here, by a space alone in Reals.
void ReportWriter::WriteColorList(int32_t labelId, const std::vector<double>& values, int32_t decimals) {
  if (values.empty()) return;
  WriteLabelValue(kColorRecordFile, IdText(labelId),
                  Bracketed(values.data(), static_cast<int32_t>(values.size()), ", ",
                            [decimals](double v) { return RealText(v, decimals); }));
}

void ReportWriter::EndColorBlock() { WriteBlankLine(kColorRecordFile); }

// Record file 6

void ReportWriter::WriteImageRecord(int32_t typeId, int32_t base, int32_t spaceOffset, int32_t extraOffset,
                                    const double physicalResolution[2], double effectiveX, double effectiveY,
                                    double angle, bool flipped, bool skewed, bool customBG, bool customUCR,
                                    bool customTransfer, bool customHalftone, int32_t linkKind, int32_t page,
                                    const XAObjectRef& box) {
  GReportFile* out = File(kImageRecordFile);
  if (out == nullptr) return;
  // Physical resolution is cut, not rounded: 299.9 is reported as 299. The effective resolution
  // below keeps one decimal instead.
  GText physical(RealText(std::trunc(physicalResolution[0]), 0));
  physical.Append(GText("x"));
  physical.Append(RealText(std::trunc(physicalResolution[1]), 0));
  GText effective(RealText(effectiveX, 1));
  effective.Append(GText("x"));
  effective.Append(RealText(effectiveY, 1));
  out->WriteField(IdText(typeId));
  out->WriteField(IdText(base + spaceOffset));
  out->WriteField(physical);
  out->WriteField(effective);
  out->WriteField(GText(page));
  out->WriteField(RealText(angle, 1));
  // The column order differs from the parameter order: skewed comes before flipped, and transfer
  // and halftone before BG and UCR. Reordering this list moves flags under the wrong columns
  // without any compile error.
  for (bool flag : {skewed, flipped, customTransfer, customHalftone, customBG, customUCR}) out->WriteField(Flag(flag));
  WriteObjectLink(*out, linkKind, page, box);
  out->WriteLineEnd();
  // An offset of zero or less means no second line. Otherwise a continuation line follows, its
  // first field empty so that the "... " text falls in the column of the base + spaceOffset text
  // above.
  if (extraOffset > 0) {
    GText extra("... ");
    extra.Append(IdText(base + extraOffset));
    out->WriteField(GText());
    out->WriteField(extra);
    for (int i = 0; i < 9; ++i) out->WriteField(GText());
    out->WriteLineEnd();
  }
}

// Record file 7

GBytes ReportWriter::OpiColorValue(const double values[4], const GBytes& name) {
  // Inner collects "[", four reals each followed by a space, the name and "]". It is built first
  // because its length must stand in front of it.
  GBytes inner;
  GBytes ansi;
  inner.AppendByte('[');
  for (int i = 0; i < 4; ++i) {
    RealText(values[i], 2).ConvertTo(ansi, GetSystemEncoding());
    inner.AppendBytes(ansi.Data(), ansi.Length());
    inner.AppendByte(' ');
  }
  // A zero byte would let the name's bytes pair into UTF-16 units that end
  // the field or the line: the name ends there, as a C string would.
  int32_t nameLength = 0;
  while (nameLength < name.Length() && name[nameLength] != 0) ++nameLength;
  // One byte is kept back for the closing bracket. With 21 bytes already in inner, room is 999 -
  // 21 - 1 = 977, so a name of 1000 bytes is cut to 977 and inner ends at exactly 999.
  const int32_t room = kMaxOpiColorBytes - inner.Length() - 1;
  if (nameLength > room) nameLength = room < 0 ? 0 : room;
  inner.AppendBytes(name.Data(), nameLength);
  inner.AppendByte(']');

  GBytes value;
  // These two bytes are the big-endian UTF-16 byte order mark, but what follows is three digits
  // and single bytes, not UTF-16 text.
  value.AppendByte(0xFE);
  value.AppendByte(0xFF);
  char digits[8];
  // Zero padding keeps the length at three digits, as the reader expects: 21 bytes give "021". The
  // count covers inner with both brackets, not the mark, the digits or the padding byte.
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(inner.Length()));
  value.AppendBytes(reinterpret_cast<const uint8_t*>(digits), static_cast<int32_t>(std::strlen(digits)));
  value.AppendBytes(inner.Data(), inner.Length());
  // The closing quote and tab are written as two-byte units, so the value must have an even length
  // to keep them aligned. An inner part of 26 bytes gives 2 + 3 + 26 = 31, padded to 32; the zero
  // lies outside the counted length.
  if (value.Length() % 2 != 0) value.AppendByte(0);
  return value;
}

void ReportWriter::WriteOpiRecord(const OpiInfoRecord& record, int32_t linkKind, int32_t page,
                                  const XAObjectRef& box) {
  // Writes a heading line with page and link, a version line, then the label and value lines of
  // each OPI version present. Version 1 runs the first block below, 2 the second, and 3 both. The
  // caller ends the block with EndOpiBlock.
  GReportFile* out = File(kOpiRecordFile);
  if (out == nullptr) return;
  auto line = [&](int32_t labelId, const GText& suffix, const GText& value) {
    GText label = IdText(labelId);
    label.Append(suffix);
    WriteLabelValue(kOpiRecordFile, label, value);
  };
  const GText none;

  out->WriteField(IdText(306006));
  out->WriteField(GText(page));
  WriteObjectLink(*out, linkKind, page, box);
  out->WriteLineEnd();
  const int32_t version = record.version;
  // The apr flag wins over the version. Otherwise the mask keeps the id within 300518 to 300521,
  // whatever the version holds.
  line(306005, none, IdText(record.apr ? kAprText : kFirstOpiVersionText + (version & 3)));

  if (version == 1 || version == 3) {
    line(306007, none, TextOfBytes(record.file13));
    line(306008, none, Integers(record.cropRect13, 4));
    if (AnyNonZero(record.fixedCrop13, 4)) line(306009, none, Reals(record.fixedCrop13, 4, 2));
    // The eight reals are four x, y pairs in a row: the last round, i = 3, reads entries 6 and 7.
    // The result has the form "[(x, y) (x, y) (x, y) (x, y)]".
    GText position("[");
    for (int i = 0; i < 4; ++i) {
      if (i > 0) position.Append(GText(" "));
      position.Append(GText("("));
      position.Append(RealText(record.position[2 * i], 2));
      position.Append(GText(", "));
      position.Append(RealText(record.position[2 * i + 1], 2));
      position.Append(GText(")"));
    }
    position.Append(GText("]"));
    line(306010, none, position);
    if (!record.colorName.IsEmpty()) {
      // The colour keeps the document's bytes: the reader decodes them in
      // the system code page.
      const GBytes value = OpiColorValue(record.colorValues, record.colorName);
      out->WriteField(IdText(306011));
      // WriteBytes is given the field's quotes and its ending tab by hand, each as a low byte
      // followed by zero, because the raw colour bytes between them must not be converted as text.
      static const uint8_t kQuote[2] = {'"', 0};
      static const uint8_t kClose[4] = {'"', 0, '\t', 0};
      out->WriteBytes(kQuote, 2);
      out->WriteBytes(value.Data(), value.Length());
      out->WriteBytes(kClose, 4);
      out->WriteLineEnd();
    }
    // Type 0 has no line. Type 1 gives id 306024; the base id itself is the label of the main
    // image line further down.
    if (record.colorType != 0) line(306012, none, IdText(306023 + record.colorType));
    // A tint of -1 stands for none, compared with a tolerance because it is a real. A tint of 0 is
    // a value and is written.
    if (std::fabs(record.tint + 1) >= 0.001) line(306013, none, RealText(record.tint, 2));
    if (!record.comments.IsEmpty()) line(306014, none, TextOfBytes(record.comments));
    // The pair is written only when neither half is -1; one missing half drops the line.
    if (record.imageType[0] != -1 && record.imageType[1] != -1) line(306015, none, Integers(record.imageType, 2));
    line(306016, none, TrueFalse(record.overprint));
    if (!NearZero(record.resolution)) line(306017, none, Reals(record.resolution, 2, 2));
    if (record.size13[0] != 0 || record.size13[1] != 0) line(306018, none, Integers(record.size13, 2));
    // Here -1 means not given and writes no line, while 0 is written as false and 1 or more as
    // true.
    if (record.transparency != -1) line(306019, none, TrueFalse(record.transparency >= 1));
  }
  if (version == 2 || version == 3) {
    // For version 3 the same label ids, such as 306007 and 306016, have already been used by the
    // block above. The "(2.0)" suffix tells the two sets of lines apart.
    GText suffix(" ");
    if (version == 3) suffix.Append(GText("(2.0)"));
    line(306007, suffix, TextOfBytes(record.file20));
    if (!NearZero(record.size20)) line(306018, suffix, Reals(record.size20, 2, 2));
    if (AnyNonZero(record.cropRect20, 4)) line(306008, suffix, Reals(record.cropRect20, 4, 2));
    if (record.includedImageDimensions[0] != 0 || record.includedImageDimensions[1] != 0)
      line(306020, suffix, Integers(record.includedImageDimensions, 2));
    if (record.includedImageQuality != -1) line(306021, suffix, GText(record.includedImageQuality));
    if (record.inks != 0) line(306022, suffix, IdText(306026 + record.inks));
    // Overprint is a single field of the record, so version 3 reports the same value in both
    // blocks.
    line(306016, suffix, TrueFalse(record.overprint));
    if (!record.mainImage.IsEmpty()) line(306023, suffix, GText(record.mainImage, ASCIIEncoding::Instance()));
  }
}

// As with WriteColorNumbers, valueId is looked up as a text and its number never reaches the file.
void ReportWriter::WriteOpiNumbers(int32_t labelId, int32_t valueId) {
  WriteLabelValue(kOpiRecordFile, IdText(labelId), IdText(valueId));
}

void ReportWriter::EndOpiBlock() { WriteBlankLine(kOpiRecordFile); }

// Record file 8

void ReportWriter::WriteDez2UzNumbers(int32_t labelId, int32_t valueId) {
  // The value is again a text id; WriteDez2UzText takes a value that is already text.
  WriteLabelValue(kDez2UzRecordFile, IdText(labelId), IdText(valueId));
}

void ReportWriter::WriteDez2UzText(int32_t labelId, const GText& value) {
  WriteLabelValue(kDez2UzRecordFile, IdText(labelId), value);
}

void ReportWriter::EndDez2UzBlock() { WriteBlankLine(kDez2UzRecordFile); }
