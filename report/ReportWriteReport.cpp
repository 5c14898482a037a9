// The writing of one report: the record files of the run's results, laid
// out as the report PDF; afterwards no record file is left.
#include <cerrno>
#include <cstring>
#include <string>

#include "binding/GProductInfo.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileArray.h"
#include "foundation/system/GPathText.h"
#include "operations/framework/ReportWriter.h"
#include "platform/win/Windows.h"
#include "report/DocumentInfo.h"
#include "report/ReportDatabase.h"
#include "report/ReportPDFWriter.h"
#include "report/ReportWriterModule.h"

namespace {
constexpr uint32_t kProductNameText = 2000000, kVersionText = 2000003, kReleaseLabelText = 2000007;
constexpr uint32_t kAlphaLabel = 4523, kBetaLabel = 4520, kReleaseCandidateLabel = 4521;

const GText& ProductTable() {
  static const GText table("Neutral");
  return table;
}

// The product name and its version text.
GText CreatorText() {
  GText text = GetLanguageText(ProductTable(), kProductNameText);
  text.Append(GText(" "));
  text.Append(GetLanguageText(ProductTable(), kVersionText));
  return text;
}

GText ReleaseLabel() {
  const GProductInfo* product = GProductInfo::Get();
  GText label;
  switch (product ? product->GetBuildType() : 0) {
    case kBuildAlpha: return GetLocalizedText(kAlphaLabel);
    case kBuildBeta: return GetLocalizedText(kBetaLabel);
    case kBuildReleaseCandidate: return GetLocalizedText(kReleaseCandidateLabel);
    case kBuildRelease: LanguageTextLookup(ProductTable(), kReleaseLabelText, label); return label;
    default: return label;
  }
}

// A file handle of the checked document's stored path. The host's display
// text of a path is this platform's native path: read as a portable one, its
// first folder would become a root of its own, and no path relative to the
// report could be found.
GFile CheckedFile(const DocumentInfo& info) {
  GFile file;
  file.SetNativePath(info.GetPath());
  return file;
}

// The folder a file lies in, as the system names it.
GText FolderText(const GFile& file) {
  GFile folder;
  folder.SetRoot(file.RootRef());
  folder.SetFolders(file.FoldersRef());
  GText text;
  folder.GetNativePath(text);
  return text;
}

// What kept a file of the report from being written, in the user's words:
// from the system's error number or the host's error of the save. Empty
// when neither tells.
std::string FailureCause(int systemError, ASInt32 hostError) {
  if (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG || hostError == kErrPDSaveDiskFull)
    return "the disk is full or the file-size limit was reached";
  if (systemError == EACCES || systemError == EPERM || systemError == EROFS || hostError == kErrPDSaveReadOnly)
    return "the folder may not be written to";
  return systemError != 0 ? std::strerror(systemError) : std::string();
}
}  // namespace

void ReportWriter::NoteReportFailure(int systemError, ASInt32 hostError, const GFile& writtenIn,
                                     const GFile& reportFile) {
  GText reportPath;
  reportFile.GetNativePath(reportPath);
  const std::u16string wide = gpath::Wide(reportPath);
  const DWORD standing = GetFileAttributesW(reinterpret_cast<LPCWSTR>(wide.c_str()));
  const bool previous = standing != INVALID_FILE_ATTRIBUTES && (standing & FILE_ATTRIBUTE_DIRECTORY) == 0;
  std::string cause = FailureCause(systemError, hostError);
  GText where = FolderText(writtenIn);
  if (cause.empty() && standing != INVALID_FILE_ATTRIBUTES && !previous) {
    cause = "a folder stands where the report goes";
    where = reportPath;
  }
  fFailureCauseKnown = !cause.empty();
  fFailure = GText();
  if (fFailureCauseKnown) {
    fFailure = GText(cause.c_str());
    fFailure.Append(GText(" ("));
    fFailure.Append(where);
    fFailure.Append(GText("); "));
  }
  // The report takes the place of the previous one only once it is whole.
  fFailure.Append(GText(previous ? "the previous report is as it was" : "no report was written"));
}

int32_t ReportWriter::WriteReport(PDDoc /*document*/, ReportDatabase& reportDatabase, const GFile& reportFile,
                                  DocumentInfo& documentInfo, const GFileArray& recordPaths,
                                  int32_t omittedSections, int32_t /*spare*/) {
  SetRecordMode(true);
  // The checked document's path as seen from the report's folder.
  GFile reportFolder;
  reportFolder.SetRoot(reportFile.RootRef());
  reportFolder.SetFolders(reportFile.FoldersRef());
  GText relative;
  CheckedFile(documentInfo).GetPathRelativeTo(relative, reportFolder);
  documentInfo.SetRelativePath(relative);
  ReportWriterDocumentInfo().CopyFrom(documentInfo);

  constexpr int32_t kNotBuilt = 3;
  fFailure = GText();
  fFailureCauseKnown = false;
  const GFile recordFolder = recordPaths.Count() > 0 ? recordPaths[0] : reportFile;
  if (!OpenRecordFiles(reportFile, recordPaths)) {
    NoteReportFailure(GetRecordFileError(), 0, recordFolder, reportFile);
    DeleteRecordFiles();
    return kNotBuilt;
  }
  SetOmittedSections(omittedSections);
  const bool ok = AddDocumentResults(reportDatabase);
  const bool complete = CloseRecordFiles();
  int32_t result = kNotBuilt;
  // Record files that could not be written completely make no report.
  if (complete && GetRecordPaths() != nullptr) {
    try {
      if (ReportPDFWriter::Instance().BuildReport(CheckedFile(ReportWriterDocumentInfo()), *GetRecordPaths(),
                                                  ReleaseLabel(), reportFile, CreatorText()))
        result = ok ? 1 : 2;
    } catch (...) {
      result = kNotBuilt;
    }
    if (result == kNotBuilt) NoteReportFailure(0, ReportPDFWriter::Instance().GetSaveError(), reportFile, reportFile);
  } else {
    NoteReportFailure(GetRecordFileError(), 0, recordFolder, reportFile);
  }
  DeleteRecordFiles();
  return result;
}
