/*
 * Builds the product's version texts from its numbers and owns the one published product object.
 * Constructing an object already puts its texts into the "Neutral" table; Set is a separate step
 * that makes the object reachable through Get and takes ownership of it.
 */
#include "binding/GProductInfo.h"

#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"

namespace {
GProductInfo* gPublished = nullptr;
}

GProductInfo::GProductInfo(const char* fullName, const char* shortName, const char* productCode,
                           int32_t major, int32_t minorCode, int32_t buildType, int32_t preRelease,
                           int32_t buildNumber, const GText& extraText, int32_t productClass)
    : fFullName1(fullName),
      fFullName2(fullName),
      fShortName1(shortName),
      fShortName2(shortName),
      fCode1(productCode),
      fCode2(productCode),
      fMajor(major),
      fMinorCode(minorCode),
      fBuildType(buildType),
      fPreRelease(preRelease),
      fBuildNumber(buildNumber),
      fExtraText(extraText),
      fClass(productClass) {
  // Must come last, since it reads the members through the getters.
  PublishTexts();
}

void GProductInfo::ToText(const GBytes& bytes, GText& out) {
  out.AssignBytes(bytes, ASCIIEncoding::Instance());
}

void GProductInfo::PublishTexts() const {
  // The first text of an id stays: a second object leaves the first's texts.
  GIdTextTable& neutral = GetLanguageTable(GText("Neutral"));
  GText text;
  GetProductName(text);
  neutral.Set(kProductNameTextId, text, 0);
  GetShortName(text);
  neutral.Set(kProductShortNameTextId, text, 0);
  GetProductCode(text);
  neutral.Set(kProductCodeTextId, text, 0);
  GetVersionText(text);
  neutral.Set(kProductVersionTextId, text, 0);
  neutral.Set(kProductExtraTextId, fExtraText, 0);
}

// The date is that of compiling this source file, so a build that does not recompile it keeps the
// old text.
void GProductInfo::GetBuildDateText(GText& out) const { out = GText(__DATE__ " " __TIME__); }

void GProductInfo::GetFileDate(GDayTime& out) const {
  const GFile& file = GetFolder(kPluginModuleKind);
  GDayTime created;
  created.SetNow();
  file.GetModificationTime(out);
  file.GetCreationTime(created);
  // A copied file can keep an old modification time yet get a new creation time; the later one
  // wins.
  if (out.Compare(created) < 0) out = created;
}

void GProductInfo::GetVersionText(GText& out) const {
  const int32_t code = fMinorCode;
  GText text(fMajor);
  text.Append(GText("."));
  text.Append(GText(code / 100));
  // The tens digit is written even when 0 if a units digit follows. 530 gives "5" and "3", 501
  // gives "5", "0" and "1", and 500 gives "5" alone.
  if ((code % 100) / 10 != 0 || code % 10 != 0) {
    text.Append(GText((code % 100) / 10));
    if (code % 10 != 0) text.Append(GText(code % 10));
  }
  const char* stage = nullptr;
  // A release leaves stage null and its pre-release number unused; a beta with number 2 ends in "
  // Beta 2".
  switch (GetBuildType()) {
    case kBuildReleaseCandidate: stage = " RC "; break;
    case kBuildBeta: stage = " Beta "; break;
    case kBuildAlpha: stage = " Alfa "; break;
    default: break;
  }
  if (stage) {
    text.Append(GText(stage));
    text.Append(GText(fPreRelease));
  }
  out = text;
}

void GProductInfo::GetVersionBuildText(GText& out) const {
  GText text;
  GetVersionText(text);
  text.Append(GText(" Build "));
  text.Append(GText(fBuildNumber));
  out = text;
}

void GProductInfo::GetReferenceDate(GDayTime& out) const { out = GDayTime(1, 1, 2000, false); }

GProductInfo* GProductInfo::Get() { return gPublished; }

void GProductInfo::Set(GProductInfo* info) {
  // Without this return, publishing the current object again would delete it and leave a dangling
  // pointer.
  if (info == gPublished) return;
  delete gPublished;
  gPublished = info;
}

// The caller owns the result until it is handed to Set. These values give the version text "6.53"
// and, with the build number, "6.53 Build 304".
GProductInfo* NewDorvaneProductInfo() {
  return new GProductInfo("Tarlemo Dorvane Professional", "Dorvane", "DX", 6, 530, kBuildRelease, 0, 304,
                          GText(), 2);
}
