/*
 * Compares the original documents recorded in a certified document with the files found now, and
 * shows one status row for each record. VerifyOriginalDocumentDialog collects the records and runs
 * the dialog; the first Refresh fills the list by locating each file, asking the user, and
 * comparing the data and resource digests. The user can then pick another file for the selected
 * row, which replaces that row's text only. List rows and fRecords share the same index
 * throughout, so rows must not be sorted, added or removed on their own. Paths that lead to
 * another computer are recognised from their text before the file system is asked.
 */
#include "certification/shell/SVVerifyOriginalDialog.h"

#include <cstring>
#include <iterator>
#include <string>

#include "binding/HostFilePaths.h"
#include "certification/engine/SVFileSource.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVMenuCommands.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "session/RemotePaths.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
using Status = SVVerifyOriginalDialog;
// Several of these numbers serve both as a control id and as a text id, kNoOriginalsMessage for
// one, so renumbering has to cover the layouts and the text table together.
enum : int32_t {
  kCreationValue = 100706,
  kModificationValue = 100708,
  kTypeValue = 100710,
  kNoneText = 100122,
  kBrowseText = 100213,
  kAddPrompt = 100230,
  kNoOriginals = 105400,
  kNoOriginalsMessage = 105402,
  kNoOriginalsButton = 105403,
  kReadOriginalTitle = 100730,
  kReadOriginalMessage = 100731,
};
constexpr int32_t kOKText = 11;
constexpr int32_t kCautionIcon = 1003;

// The status codes are themselves text numbers, which is how RowText turns a result into words.
// kNoResources has no row here because Combine never returns it.
const GStringTableEntry kTexts[] = {
    {100700, "Tarlemo Sealvant PDF: Verify Original Document"},
    {100701, "Original document"},
    {100702, "Status"},
    {100120, "Document info"},
    {100121, "Creation date"},
    {kNoneText, "-"},
    {100123, "Modification date"},
    {100125, "Type"},
    {kBrowseText, "Browse..."},
    {kAddPrompt, "Add Original Document"},
    {Status::kIdentical, "Identical"},
    {Status::kMissing, "Missing"},
    {Status::kDifferent, "Different"},
    {Status::kDifferentData, "Different data fork"},
    {Status::kDifferentResources, "Different resource fork"},
    {kNoOriginalsMessage, "No original documents were specified at the start of the Tarlemo Sealvant PDF workflow."},
    {kReadOriginalTitle, "Read the original document?"},
    {kReadOriginalMessage,
     "This document names an original document at\n%1\n\nRead that file to compare it with the record?"},
};

// Expands to one complete caption entry including its closing 0, with the height fixed at 16; only
// id, position, width and text vary.
#define SV_CAPTION(id, x, y, w, text) kClassCaption, id, 30, 4, x, y, w, 16, 2, 1, text, 0
constexpr int32_t kLayout[] = {
    kClassDialogWindow, SVVerifyOriginalDialog::kDefinition, 0x656E5553,
    30, 4, 100, 100, 450, 240,  2, 1, SVVerifyOriginalDialog::kDefinition,  48, 1, 3,
    20, 1, SVVerifyOriginalDialog::kOK,  21, 1, SVVerifyOriginalDialog::kOK,  1,
    SV_CAPTION(100701, 13, 8, 260, 100701),
    SV_CAPTION(100702, 283, 8, 150, 100702),
    kClassTabListBox, SVVerifyOriginalDialog::kList,  30, 4, 10, 26, 430, 96,  40, 1, 2,  41, 2, 0, 3,  41, 2, 1, 273,  0,
    kClassGroupBox, 100704,  30, 4, 10, 130, 330, 100,  2, 1, 100120,  1,
      SV_CAPTION(100705, 10, 22, 110, 100121), SV_CAPTION(kCreationValue, 125, 22, 195, kNoneText),
      SV_CAPTION(100707, 10, 46, 110, 100123), SV_CAPTION(kModificationValue, 125, 46, 195, kNoneText),
      SV_CAPTION(100709, 10, 70, 110, 100125), SV_CAPTION(kTypeValue, 125, 70, 195, kNoneText),
      0,
    kClassTextButton, SVVerifyOriginalDialog::kCompareButton,  30, 4, 350, 138, 90, 22,  2, 1, kBrowseText,  0,
    kClassTextButton, SVVerifyOriginalDialog::kOK,  30, 4, 350, 208, 90, 22,  2, 1, kOKText,  0,
    0};

// The message that no original documents were named; its one button both
// confirms and cancels.
constexpr int32_t kNoOriginalsLayout[] = {
    kClassDialogWindow, kNoOriginals, 0x656E5553,
    30, 4, 100, 100, 400, 120,  2, 1, SVVerifyOriginalDialog::kDefinition,  48, 1, 3,
    20, 1, kNoOriginalsButton,  21, 1, kNoOriginalsButton,  1,
    kClassIconButton, 105401,  30, 4, 10, 10, 32, 32,  8, 1, kCautionIcon,  0,
    // The message takes two lines.
    kClassCaption, kNoOriginalsMessage,  30, 4, 52, 10, 338, 29,  2, 1, kNoOriginalsMessage,  0,
    kClassTextButton, kNoOriginalsButton,  30, 4, 300, 88, 90, 22,  2, 1, kOKText,  0,
    0};
#undef SV_CAPTION

class NoOriginalsDialog : public UIModalDialog {
 public:
  NoOriginalsDialog() : UIModalDialog(kNoOriginals, 0, kNoOriginalsButton, kNoOriginalsButton) {
    SetLayout(kNoOriginalsLayout);
  }
};

// A date as date text, " - " and time text.
GText DateText(const GDayTime& date) {
  GText text, time;
  date.FormatDate(text, false);
  date.FormatTime(time, false);
  text.Append(GText(" - "));
  text.Append(time);
  return text;
}

GText FileNameOf(const GFile& file) {
  GText name;
  file.GetFileName(name);
  return name;
}

// The tab splits the row into the list's two columns, file name and status.
GText RowText(const GText& name, int32_t status) {
  GText row = name;
  row.Append(GText("\t"));
  row.Append(GetLocalizedText(static_cast<uint32_t>(status)));
  return row;
}

// A record without a checksum gives kMissing, the same answer as a file that is not there; the
// caller supplies the code for a mismatch because data and resources use different ones.
int32_t CompareDigest(const std::optional<SVChecksum>& stored, const uint8_t digest[16], int32_t differs) {
  if (!stored) return Status::kMissing;
  return std::memcmp(stored->data(), digest, 16) == 0 ? Status::kIdentical : differs;
}

int32_t CompareBoth(const SVOrigDocRecord& record, const GFile& file) {
  return SVVerifyOriginalDialog::Combine(SVVerifyOriginalDialog::CompareData(record, file),
                                         SVVerifyOriginalDialog::CompareResources(record, file));
}

bool IsRemoteFile(const GFile& file) {
  GText native;
  file.GetNativePath(native);
  return IsRemotePath(native);
}

// Whether a stored full path (portable form: a separator, the root, the
// folders) leads to another computer, judged from its text alone: setting
// a file to it already asks the file system what its last part is.
bool StoredPathIsRemote(const GText& portable) {
  GBytes bytes;
  portable.ConvertTo(bytes, UTF8Encoding::Instance());
  std::string text = bytes.CStr() ? bytes.CStr() : "";
  // Only the one leading separator of the portable form is dropped, so "/C:/Jobs/a.pdf" is judged
  // as "C:/Jobs/a.pdf", and a root that itself begins with separators keeps them.
  if (!text.empty() && text[0] == '/') text.erase(0, 1);
  return IsRemotePath(GText(text.c_str(), UTF8Encoding::Instance()));
}

// The stored path as a file of this computer; empty when it leads to
// another one.
GFile LocalFileOf(const GText& portable) {
  GFile file;
  if (!portable.IsEmpty() && !StoredPathIsRemote(portable)) file.SetPortableFolderPath(portable);
  return file;
}

// The last part of a stored path.
GText StoredFileName(const GText& portable) {
  // Works on the text alone, so a name can be shown even for a path that must not be touched.
  // "/C:/Jobs/a.pdf" gives "a.pdf"; a text without a separator is returned whole, and one ending
  // in a separator gives an empty name.
  GBytes bytes;
  portable.ConvertTo(bytes, UTF8Encoding::Instance());
  const std::string text = bytes.CStr() ? bytes.CStr() : "";
  const size_t slash = text.find_last_of("/\\");
  return GText(text.substr(slash == std::string::npos ? 0 : slash + 1).c_str(), UTF8Encoding::Instance());
}
}  // namespace

void RegisterVerifyOriginalStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

SVVerifyOriginalDialog::SVVerifyOriginalDialog(const std::vector<SVOrigDocRecord>& records, const GFile& documentFile)
    : UIModalDialog(kDefinition, 0, kOK, kOK), fRecords(records), fDocumentFile(documentFile) {
  SetLayout(kLayout);
}

GFile SVVerifyOriginalDialog::LocateFile(const SVOrigDocRecord& record, const GFile& documentFile) {
  // A full path to another computer is never looked at, not even asked
  // whether it exists (that alone reaches the other computer); the path
  // beside the document may still find the file.
  GFile file = LocalFileOf(record.GetFullPath());
  // The order of these tests matters: Exists runs only after the path was found to be local.
  const bool found = !file.IsEmpty() && !IsRemoteFile(file) && file.Exists();
  // Without a relative path or a document folder the first file is returned as it is, possibly
  // empty or not existing. The relative result below is not tested for existence either, so
  // callers have to check.
  if (found || record.GetRelativePath().IsEmpty() || !documentFile.HasPath()) return file;
  GFile relative;
  relative.SetPortablePathRelativeTo(record.GetRelativePath(), documentFile);
  return relative;
}

int32_t SVVerifyOriginalDialog::CompareData(const SVOrigDocRecord& record, const GFile& file) {
  if (!file.Exists()) return kMissing;
  SVFileSource source(file);
  uint8_t digest[16] = {};
  // A file that cannot be read differs from what was recorded.
  if (!source.IsOpen() || !source.File().DataDigest(digest)) return record.GetDataChecksum() ? kDifferentData : kMissing;
  return CompareDigest(record.GetDataChecksum(), digest, kDifferentData);
}

// Resources that cannot be read give kNoResources, which Combine treats as neutral rather than as
// a difference. When they can be read but the record holds no resource checksum, the answer is
// kMissing.
int32_t SVVerifyOriginalDialog::CompareResources(const SVOrigDocRecord& record, const GFile& file) {
  if (!file.Exists()) return kMissing;
  SVFileSource source(file);
  uint8_t digest[16] = {};
  if (!source.IsOpen() || !source.File().ResourceDigest(digest)) return kNoResources;
  return CompareDigest(record.GetResourceChecksum(), digest, kDifferentResources);
}

// Merges the two partial results into one of the five codes that have a text. With kNoResources
// the data decides alone: identical data gives kIdentical, different data gives kDifferent.
// kDifferentData needs resources that were compared and found identical. A kMissing on either side
// makes the whole result kMissing, even when the other side matched.
int32_t SVVerifyOriginalDialog::Combine(int32_t data, int32_t resources) {
  if (data == kIdentical && (resources == kIdentical || resources == kNoResources)) return kIdentical;
  if (data == kDifferentData && (resources == kDifferentResources || resources == kNoResources)) return kDifferent;
  if (data == kDifferentData && resources == kIdentical) return kDifferentData;
  if (data == kIdentical && resources == kDifferentResources) return kDifferentResources;
  return kMissing;
}

void SVVerifyOriginalDialog::FillList() {
  auto* list = dynamic_cast<TabListBox*>(GetControl(kList));
  if (!list) return;
  list->DeleteAllItems();
  for (const SVOrigDocRecord& record : fRecords) {
    // The document names the paths: a file there is read only when it is
    // local and the user agrees; otherwise it counts as missing.
    const GFile file = LocateFile(record, fDocumentFile);
    // Consent is asked record by record, before any digest is computed; a refusal leaves the row
    // in place with the status kMissing, so the row numbers still match fRecords.
    const bool read = UserAllowsStoredPath(file, kReadOriginalTitle, kReadOriginalMessage);
    const GText name = file.IsEmpty() ? StoredFileName(record.GetFullPath()) : FileNameOf(file);
    list->AppendItem(RowText(name, read ? CompareBoth(record, file) : kMissing));
  }
  // Selects the first row, or none (-1) when there are no records.
  SetControlValue(kList, fRecords.empty() ? -1 : 0);
}

void SVVerifyOriginalDialog::Refresh() {
  if (!fFilled) {
    // Set before FillList, so a Refresh that arrives while the list is being filled does not start
    // a second fill. Filling only once also keeps the user from being asked again and preserves
    // rows changed by CompareWithChosenFile.
    fFilled = true;
    FillList();
  }
  ShowDetails();
  EnableCompareButton();
}

// The values come from the stored record, not from the file on disk, so they stay the same after
// another file was compared. With no valid selection each field shows the "-" text.
void SVVerifyOriginalDialog::ShowDetails() {
  const int32_t row = GetControlValue(kList);
  const bool selected = row >= 0 && row < static_cast<int32_t>(fRecords.size());
  const GText none = GetLocalizedText(kNoneText);
  const SVOrigDocRecord* record = selected ? &fRecords[static_cast<size_t>(row)] : nullptr;
  SetControlText(kCreationValue, record ? DateText(record->GetCreationDate()) : none);
  SetControlText(kModificationValue, record ? DateText(record->GetModificationDate()) : none);
  SetControlText(kTypeValue, record && !record->GetTypeDescription().IsEmpty() ? record->GetTypeDescription() : none);
}

void SVVerifyOriginalDialog::EnableCompareButton() { EnableControl(kCompareButton, GetControlValue(kList) >= 0); }

// Compares the selected record with a file the user picks. Cancelling the file dialog returns
// before the list is touched.
void SVVerifyOriginalDialog::CompareWithChosenFile() {
  const int32_t row = GetControlValue(kList);
  auto* list = dynamic_cast<TabListBox*>(GetControl(kList));
  if (!list || row < 0 || row >= static_cast<int32_t>(fRecords.size())) return;
  const SVOrigDocRecord& record = fRecords[static_cast<size_t>(row)];
  // The open dialog starts in the folder the original lay in, when that is
  // on this computer.
  const GFile recorded = LocalFileOf(record.GetFullPath());
  if (!recorded.IsEmpty()) RememberStoredDialogFolder(recorded);
  GText prompt = GetLocalizedText(kAddPrompt);
  prompt.Append(GText(": "));
  prompt.Append(StoredFileName(record.GetFullPath()));
  GFile chosen;
  if (!ChooseFileToOpen(chosen, prompt, nullptr, false)) return;
  // Only the row changes: the record stays as it was stored.
  list->DeleteItem(row);
  // Inserting at the same index keeps the row aligned with its record; the selection is then set
  // again because the selected row was deleted.
  list->InsertItem(row, RowText(FileNameOf(chosen), CompareBoth(record, chosen)));
  SetControlValue(kList, row);
}

void SVVerifyOriginalDialog::OnControl(int32_t id) {
  if (id == kList) {
    ShowDetails();
    EnableCompareButton();
  } else if (id == kCompareButton) {
    CompareWithChosenFile();
    ShowDetails();
    EnableCompareButton();
  }
}

// Does nothing without a current record, and shows only the message when no originals are
// recorded. The records are copied into a local vector that outlives the dialog. When the record
// has no document, an empty file is passed in place of the document's own.
void VerifyOriginalDocumentDialog() {
  SVSessionRecord* record = CurrentOrdinaryRecord();
  if (!record) return;
  std::vector<SVOrigDocRecord> records;
  record->GetCertData().GetCertInfo().CollectOriginalDocuments(records);
  if (records.empty()) {
    NoOriginalsDialog message;
    message.Run(0, false);
    return;
  }
  PDDoc doc = record->GetDocument();
  SVVerifyOriginalDialog dialog(records, doc ? FileOfDocument(doc) : GFile());
  dialog.Run(0, false);
}
