// The product version object: the plug-in's names, its two-letter code, its
// version numbers and build, and the texts made from them. One object is
// published per plug-in (made at import, cleared at unload); building it
// publishes the names and the version text as run-time texts of the
// "Neutral" table (ids 2000000-2000003 and 2000008).
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"

class GDayTime;

// Run-time text ids published by the constructor.
enum : int32_t {
  kProductNameTextId = 2000000,
  kProductShortNameTextId = 2000001,
  kProductCodeTextId = 2000002,
  kProductVersionTextId = 2000003,
  kProductExtraTextId = 2000008,
};

// Build types; any other value is a release.
enum : int32_t { kBuildAlpha = 1, kBuildBeta = 2, kBuildReleaseCandidate = 3, kBuildRelease = 4 };

// Destroyed only through Set, by its own class: no virtual destructor.
class GProductInfo final {
 public:
  // Both copies of each name and of the code come from the one argument.
  GProductInfo(const char* fullName, const char* shortName, const char* productCode, int32_t major,
               int32_t minorCode, int32_t buildType, int32_t preRelease, int32_t buildNumber,
               const GText& extraText, int32_t productClass);
  ~GProductInfo() = default;
  GProductInfo(const GProductInfo&) = delete;
  GProductInfo& operator=(const GProductInfo&) = delete;

  virtual int32_t GetMajorVersion() const { return fMajor; }
  // Hundreds the minor version, tens the update, units the sub-update.
  virtual int32_t GetMinorVersion() const { return fMinorCode; }
  virtual int32_t GetBuildType() const { return fBuildType; }
  virtual int32_t GetBuildNumber() const { return fBuildNumber; }
  virtual int32_t GetPreReleaseNumber() const { return fPreRelease; }
  // When the plug-in was built: "Aug 25 2005 18:00:56".
  virtual void GetBuildDateText(GText& out) const;
  // The later of the plug-in file's modification and creation times.
  virtual void GetFileDate(GDayTime& out) const;
  virtual int32_t GetProductClass() const { return fClass; }
  // "6.53", "6.5", "6.501", then " RC n", " Beta n" or " Alfa n" by build type.
  virtual void GetVersionText(GText& out) const;
  // The version text, " Build " and the build number.
  virtual void GetVersionBuildText(GText& out) const;
  virtual void GetProductName(GText& out) const { ToText(fFullName2, out); }
  virtual void GetProductTitle(GText& out) const { ToText(fFullName2, out); }
  virtual void GetFullProductName(GText& out) const { ToText(fFullName1, out); }
  virtual void GetShortNameBytes(GBytes& out) const { out = fShortName2; }
  virtual void GetShortName(GText& out) const { ToText(fShortName2, out); }
  virtual void GetShortNameKey(GBytes& out) const { out = fShortName2; }
  virtual void GetShortNameText(GText& out) const { ToText(fShortName2, out); }
  virtual void GetBaseNameBytes(GBytes& out) const { out = fShortName1; }
  virtual void GetBaseName(GText& out) const { ToText(fShortName1, out); }
  virtual void GetProductCode(GText& out) const { ToText(fCode2, out); }
  virtual void GetProductCodeText(GText& out) const { ToText(fCode2, out); }
  virtual void GetBaseCode(GText& out) const { ToText(fCode1, out); }
  // 1 January 2000, local time.
  virtual void GetReferenceDate(GDayTime& out) const;

  // The published object (null before import and after unload).
  static GProductInfo* Get();
  // Destroys the published object, when there is one, and publishes the
  // given one (null clears).
  static void Set(GProductInfo* info);

 private:
  static void ToText(const GBytes& bytes, GText& out);
  void PublishTexts() const;

  GBytes fFullName1, fFullName2;
  GBytes fShortName1, fShortName2;
  GBytes fCode1, fCode2;
  int32_t fMajor;
  int32_t fMinorCode;
  int32_t fBuildType;
  int32_t fPreRelease;
  int32_t fBuildNumber;
  GText fExtraText;
  int32_t fClass;
};

// The main plug-in's object with its values.
GProductInfo* NewDorvaneProductInfo();
