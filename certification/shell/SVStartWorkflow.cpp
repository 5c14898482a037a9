#include "certification/shell/SVStartWorkflow.h"

#include <cstring>
#include <iterator>

#include "binding/HostCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVMenuCommands.h"
#include "certification/shell/SVStartWorkflowDialog.h"
#include "certification/shell/SVWorkflowCommands.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
enum : int32_t {
  kSaveFirst = 100600,
  kSaveFirstTitle = 100000,
  kSaveFirstIcon = 100601,
  kSaveFirstMessage = 100602,
  kSaveFirstSave = 100603,
  kSaveFirstCancel = 100310,
  kSaveDocumentPrompt = 100718,
  kNewDocumentName = 7030,
};
constexpr int32_t kCancelText = 12;
constexpr int32_t kStopSignIcon = 1001;
constexpr int32_t kPdfFileTypeKey = 1;
// A whole save that also drops unreferenced objects.
constexpr ASUns16 kWholeCollectingSave = 0x21;

const GStringTableEntry kStartTexts[] = {
    {kSaveFirstTitle, "Start Tarlemo Sealvant PDF Workflow"},
    {kSaveFirstMessage,
     "The document has been changed. It needs to be saved before the Tarlemo Sealvant PDF Workflow can be started."},
    {kSaveFirstSave, "Save"},
    {kSaveDocumentPrompt, "Save document"},
};
const GStringTableEntry kStartNames[] = {{kNewDocumentName, "New Document"}};

constexpr int32_t kSaveFirstLayout[] = {
    kClassDialogWindow, kSaveFirst, 0x656E5553,
    30, 4, 100, 100, 350, 100,  2, 1, kSaveFirstTitle,  48, 1, 3,  20, 1, kSaveFirstSave,  21, 1, kSaveFirstCancel,  1,
    kClassIconButton, kSaveFirstIcon,  30, 4, 10, 10, 32, 32,  8, 1, kStopSignIcon,  0,
    kClassCaption, kSaveFirstMessage,  30, 4, 52, 10, 288, 48,  2, 1, kSaveFirstMessage,  0,
    kClassTextButton, kSaveFirstCancel,  30, 4, 150, 68, 90, 22,  2, 1, kCancelText,  0,
    kClassTextButton, kSaveFirstSave,  30, 4, 250, 68, 90, 22,  2, 1, kSaveFirstSave,  0,
    0};

class SaveFirstDialog : public UIModalDialog {
 public:
  SaveFirstDialog() : UIModalDialog(kSaveFirst, 0, kSaveFirstSave, kSaveFirstCancel) { SetLayout(kSaveFirstLayout); }
};

}  // namespace

void RegisterStartWorkflowStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kStartTexts, static_cast<int32_t>(std::size(kStartTexts)));
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kStartNames,
                      static_cast<int32_t>(std::size(kStartNames)));
}

namespace {

// Saves the document whole to the path (null: its own file); false when the
// host raised.
bool SaveWhole(PDDoc doc, ASPathName path) {
  ASFileSys fs = ASGetDefaultFileSys();
  ASPathName own = nullptr;
  if (!path) {
    RunInHostFrame([&] {
      if (ASFile file = PDDocGetFile(doc)) own = ASFileAcquirePathName(file);
    });
    if (!own) return false;
  }
  const ASInt32 error = RunInHostFrame([&] { PDDocSave(doc, kWholeCollectingSave, path ? path : own, fs, nullptr, nullptr); });
  if (own) RunInHostFrame([&] { ASFileSysReleasePath(fs, own); });
  return error == 0;
}

}  // namespace

int32_t SaveBeforeStart(PDDoc doc) {
  // A file the host repaired as it opened it is not what the document now
  // holds: certified as it lies on disk, the first save would rewrite it
  // whole and void the certification. It is saved first, as a changed one
  // is, and what was saved is certified.
  SVSessionRecord* record = OrdinaryRecordOf(doc);
  const bool repaired = record && record->GetCertData().NeedsWholeRewrite();
  if ((PDDocGetFlags(doc) & PDDocNeedsSave) == 0 && !repaired) return 0;
  {
    SaveFirstDialog question;
    if (question.Run(0, false) != kSaveFirstSave) return -1;
  }
  // The host's path read as the platform shows it, so that its root and
  // folders compare with those of the system's temporary folder.
  const GFile file = FileOfDocument(doc);
  GFile temporary;
  const bool inTemporary = file.HasPath() && GetTempFolder(temporary) && LiesInFolder(file, temporary);
  if (!inTemporary) return SaveWhole(doc, nullptr) ? 0 : 1;
  GFile chosen;
  if (!ChooseFileToSave(chosen, GetLocalizedText(kSaveDocumentPrompt), GetLocalizedText(kNewDocumentName),
                        GFileType::Find(kPdfFileTypeKey)))
    return -1;
  ASPathName path = CreateHostPathName(chosen);
  if (!path) return 1;
  const bool saved = SaveWhole(doc, path);
  RunInHostFrame([&] { ASFileSysReleasePath(ASGetDefaultFileSys(), path); });
  return saved ? 0 : 1;
}

bool LiesInFolder(const GFile& file, const GFile& folder) {
  if (!(file.RootRef() == folder.RootRef())) return false;
  const GTextArray& fileNames = file.FoldersRef();
  const GTextArray& folderNames = folder.FoldersRef();
  if (folderNames.Count() > fileNames.Count()) return false;
  for (int i = 0; i < folderNames.Count(); ++i)
    if (!(fileNames[i] == folderNames[i])) return false;
  return true;
}

void DoStartWorkflow(void*) {
  AtHost([] {
    SVSessionRecord* record = CurrentOrdinaryRecord();
    if (!record || IsCertificationDictionary(record->GetCertData().GetCertInfo())) return;
    PDDoc doc = record->GetDocument();
    if (!doc || SaveBeforeStart(doc) != 0) return;
    EditPropertiesDialog(nullptr);
  });
}

void DoEditProperties(void*) {
  AtHost([] { EditPropertiesDialog(nullptr); });
}
