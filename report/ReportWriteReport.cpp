// The writing of one report: the record files of the run's results, laid
// out as the report PDF; afterwards no record file is left.
#include "binding/GProductInfo.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileArray.h"
#include "operations/framework/ReportWriter.h"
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
}  // namespace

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
  if (!OpenRecordFiles(reportFile, recordPaths)) {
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
  }
  DeleteRecordFiles();
  return result;
}
