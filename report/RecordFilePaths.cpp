/*
 * Creates a run's record files on disk one by one and hands back their paths, all or none.
 */
#include "report/RecordFilePaths.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFolderTable.h"
#include "operations/framework/ReportWriter.h"

bool MakeRecordFilePaths(GFileArray& out) {
  out.RemoveAll();
  GFile folder;
  if (!GetFolderCopy(kTempFolderKind, folder) && !GetTempFolder(folder)) return false;
  for (int32_t n = kFirstRecordFile; n < kRecordFileEnd; ++n) {
    GText name;
    CopyLocalizedText(static_cast<uint32_t>(kRecordFileTextBase + n), name);
    name.Append(GText("_XXXXXX"));
    GFile file;
    if (!folder.CreateUniqueFile(name, nullptr, false, file)) {
      // Files already made are deleted: if the fourth fails, the three before it go too.
      for (GFile& made : out) made.Delete();
      out.RemoveAll();
      return false;
    }
    out.Append(file);
  }
  return true;
}
