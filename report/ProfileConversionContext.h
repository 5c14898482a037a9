// What every conversion step shares: the profile's value readers, the two
// general keys that govern fixes, and the appender of the run's sequence.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/base/GBytes.h"
#include "report/ProfileItem.h"
#include "report/ProfileOperationItems.h"
#include "report/ProfileSettings.h"

class GFile;
class JobProfile;
class XAColor;
class XAVOperation;

inline constexpr int32_t kDisableFixesKey = 2000;
inline constexpr int32_t kLogFixesKey = 2001;

class ProfileConversionContext {
 public:
  ProfileConversionContext(XAVActionSequence& sequence, const JobProfile& profile);

  bool Flag(int32_t key) const { return GetSettingFlag(fProfile, key); }
  int32_t Int(int32_t key) const { return GetSettingNumber(fProfile, key); }
  double Real(int32_t key) const { return GetSettingReal(fProfile, key); }
  GBytes Name(int32_t key) const { return GetSettingName(fProfile, key); }
  int32_t Sev(int32_t key) const { return GetSettingSeverity(fProfile, key); }
  int32_t Kind(int32_t key) const { return GetSettingReportKind(fProfile, key); }
  int32_t Level(int32_t key) const { return GetVersion1Level(fProfile, key); }
  const JobProfile& Profile() const { return fProfile; }

  bool FixesEnabled() const { return !Flag(kDisableFixesKey); }
  bool LogFixes() const { return Flag(kLogFixesKey); }

  ProfileItemAppender& Out() { return fOut; }
  void Append(const ProfileItem& item) { fOut.Append(item); }
  // A check at a severity.
  void Check(ProfileItem item, int32_t severity) { fOut.Append(item.Severity(severity)); }
  // A fix with the profile's log flag.
  void Fix(ProfileItem item) { fOut.Append(item.LogFlag(LogFixes())); }
  // Operations made here, not from stored parameters: those that take an
  // ICC profile file. The sequence owns them.
  void Append(XAVOperation* op);
  void Check(XAVOperation* check, int32_t severity);
  void Fix(XAVOperation* fix);

 private:
  const JobProfile& fProfile;
  ProfileItemAppender fOut;
};

// An ICC profile kept in the profile under the key, written to the
// temporary file of the name and handed to use while the file exists; the
// file is deleted in any case. False (use not called) when the key holds
// none or it cannot be written.
bool UseEmbeddedProfile(const JobProfile& profile, int32_t key, const char* fileName,
                        const std::function<void(const GFile&)>& use);
// The ICC-based colour of the profile kept under the key, through the
// temporary file; invalid when the key holds none.
bool LoadEmbeddedProfileColor(const JobProfile& profile, int32_t key, const char* fileName, XAColor& color);
