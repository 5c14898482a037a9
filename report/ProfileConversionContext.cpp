#include "report/ProfileConversionContext.h"

#include "binding/CosCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GFolderTable.h"
#include "profiles/JobProfile.h"

namespace {
CosDoc DocumentOf(const JobProfile& profile) {
  return profile.IsOpen() ? CosObjGetDoc(profile.GetDict()) : nullptr;
}
}  // namespace

ProfileConversionContext::ProfileConversionContext(XAVActionSequence& sequence, const JobProfile& profile)
    : fProfile(profile), fOut(sequence, DocumentOf(profile)) {}

bool ExportEmbeddedProfile(const JobProfile& profile, int32_t key, const char* fileName, GBytes& out) {
  out = GBytes();
  GFile file;
  file.SetFolderOf(GetFolder(-2));
  file.SetFileName(GText(fileName, GetSystemEncoding()));
  bool read = false;
  if (profile.ExtractFileValue(key, file)) {
    GStdFile stream(file, false);
    if (stream.Open(kFileRead)) {
      const int32_t size = stream.GetSize();
      read = size > 0 && stream.Read(out, size) && out.Length() == size;
      stream.CloseFile();
    }
  }
  if (file.Exists()) file.Delete();
  if (!read) out = GBytes();
  return read;
}
