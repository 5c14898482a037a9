/*
 * Carries out what the conversion steps have in common: putting checks and fixes into the run's
 * action sequence, and turning an ICC profile stored in the job profile into a temporary file or a
 * colour. What is appended goes to the one sequence held by the appender, so the order of calls
 * decides the order in it. The colour loader is built on the temporary-file helper, which removes
 * its file even when the callback throws.
 */
#include "report/ProfileConversionContext.h"

#include "binding/CosCalls.h"
#include "color/XAColor.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GFolderTable.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/resources/XAICCSpaceCache.h"
#include "profiles/JobProfile.h"

namespace {
CosDoc DocumentOf(const JobProfile& profile) {
  return profile.IsOpen() ? CosObjGetDoc(profile.GetDict()) : nullptr;
}
}  // namespace

ProfileConversionContext::ProfileConversionContext(XAVActionSequence& sequence, const JobProfile& profile)
    : fProfile(profile), fOut(sequence, DocumentOf(profile)) {}

void ProfileConversionContext::Append(XAVOperation* op) { fOut.Sequence().Append(op); }

void ProfileConversionContext::Check(XAVOperation* check, int32_t severity) {
  check->SetSeverity(severity);
  fOut.Sequence().Append(check);
}

void ProfileConversionContext::Fix(XAVOperation* fix) {
  // The enabled flag carries the profile's log choice here; whether a fix is added at all is
  // decided by the callers through FixesEnabled.
  fix->SetEnabled(LogFixes());
  fOut.Sequence().Append(fix);
}

bool UseEmbeddedProfile(const JobProfile& profile, int32_t key, const char* fileName,
                        const std::function<void(const GFile&)>& use) {
  GFile file;
  file.SetFolderOf(GetFolder(-2));
  file.SetFileName(GText(fileName, GetSystemEncoding()));
  // A file left over from an earlier run must not pass for this key's.
  if (file.Exists()) file.Delete();
  const bool written = profile.ExtractFileValue(key, file) && file.Exists();
  if (written) {
    try {
      use(file);
    } catch (...) {
      if (file.Exists()) file.Delete();
      throw;
    }
  }
  if (file.Exists()) file.Delete();
  return written;
}

bool LoadEmbeddedProfileColor(const JobProfile& profile, int32_t key, const char* fileName, XAColor& color) {
  // Cleared first, so that a colour left from earlier use cannot pass as this key's result when
  // nothing is extracted.
  color.Reset(nullptr);
  UseEmbeddedProfile(profile, key, fileName, [&color](const GFile& file) { LoadICCColorFromFile(file, color); });
  return color.IsValid();
}
