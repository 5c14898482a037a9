// Finding the document a report was made from.
#include <string>

#include "binding/HostCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GPathText.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "report/DocumentInfo.h"
#include "session/RemotePaths.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/win32/UIFileDialogs.h"

namespace {
constexpr int32_t kOpenTitleText = 7050;  // "Open the document: %1"
constexpr int32_t kPdfFileType = 1;
// Bits of the equality mask.
constexpr uint32_t kFirstId = 0x1, kSecondId = 0x2, kPath = 0x4, kCreated = 0x8, kModified = 0x10,
                   kProducer = 0x20, kCreator = 0x40;

// Whether the document is the described one; changed tells whether it may
// differ from it.
bool Matches(const DocumentInfo& wanted, PDDoc doc, bool& changed) {
  if (!doc) return false;
  const uint32_t equal = wanted.Equals(DocumentInfo(doc, false));
  if (!wanted.GetUniqueId(0).IsEmpty()) {
    if (!(equal & kFirstId)) return false;
    changed = !(equal & kSecondId);
    return true;
  }
  if (wanted.GetCreationDate().IsEmpty() && wanted.GetProducer().IsEmpty() && wanted.GetCreator().IsEmpty())
    return false;
  const struct {
    const GText& text;
    uint32_t bit;
  } fields[] = {{wanted.GetCreationDate(), kCreated},
                {wanted.GetProducer(), kProducer},
                {wanted.GetCreator(), kCreator},
                {wanted.GetPath(), kPath}};
  for (const auto& field : fields)
    if (!field.text.IsEmpty() && !(equal & field.bit)) return false;
  changed = wanted.GetModificationDate().IsEmpty() || !(equal & kModified);
  return true;
}

// The folder of the document file of a record, as a file handle.
GFile FolderOfRecord(const XADocumentRecord* record) {
  GFile folder;
  PDDoc doc = record ? record->GetHostDocument() : nullptr;
  ASFile file = doc ? PDDocGetFile(doc) : nullptr;
  if (!file) return folder;
  ASFileSys fileSys = ASFileGetFileSys(file);
  ASPathName path = ASFileAcquirePathName(file);
  if (!path) return folder;
  folder = FileOfHostPath(fileSys, path);
  ASFileSysReleasePath(fileSys, path);
  folder.SetFileName(GText());
  return folder;
}

constexpr int32_t kAskOpenTitle = 7053, kAskOpenMessage = 7054;
constexpr int32_t kNoteIcon = 2;

void RegisterPathTexts() {
  static const GStringTableEntry kTexts[] = {
      {kAskOpenTitle, "Open the checked document?"},
      {kAskOpenMessage, "This report was made from the document\n%1\n\nOpen it to follow the report's links?"},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}

GText NativePathOf(const GFile& file) {
  GText path;
  file.GetNativePath(path);
  return path;
}

// Asks the user before a path from the report is opened.
bool UserAllowsOpening(const GFile& file) {
  RegisterPathTexts();
  return UserAllowsStoredPath(file, kAskOpenTitle, kAskOpenMessage);
}

// Opens a file as a document view; null when it is missing or the host
// refuses it.
AVDoc OpenView(const GFile& file) {
  if (file.IsEmpty() || !file.Exists()) return nullptr;
  AVDoc view = nullptr;
  RunInHostFrame([&] {
    ASFileSys fileSys = ASGetDefaultFileSys();
    ASPathName path = CreateHostPathName(file);
    if (!path) return;
    view = AVDocOpenFromFile(path, fileSys, nullptr);
    ASFileSysReleasePath(fileSys, path);
  });
  return view;
}
}  // namespace

// A path that a report names can come from anyone: one that leads to another
// computer (a UNC path "\\server\share", "//server/share", or a URL) is
// never opened from the report.
bool IsRemotePath(const GText& path) {
  const std::string text = gpath::Ansi(path);
  if (text.size() >= 2 && (text[0] == '\\' || text[0] == '/') && (text[1] == '\\' || text[1] == '/')) return true;
  return text.find("://") != std::string::npos;
}

bool UserAllowsStoredPath(const GFile& file, int32_t titleId, int32_t messageId) {
  const GText shown = NativePathOf(file);
  if (file.IsEmpty() || IsRemotePath(shown) || !file.Exists()) return false;
  return ShowAlert(titleId, messageId, kNoteIcon, kAlertOK, kAlertCancel, 0, GBytes("Dorvane"), 0, &shown) ==
         kAnswerOK;
}

void RememberStoredDialogFolder(const GFile& file) {
  if (!file.IsEmpty() && !IsRemotePath(NativePathOf(file))) RememberDialogFolder(file);
}

XADocumentRecord* OpenDocumentByPath(const DocumentInfo& info, bool& changed) {
  const GPtrArray records = GetDocumentRecords();
  for (int i = 0; i < records.Count(); ++i) {
    auto* record = static_cast<XADocumentRecord*>(records[i]);
    bool differs = false;
    if (Matches(info, record->GetHostDocument(), differs)) {
      changed = differs;
      return record;
    }
  }
  AVDoc view = nullptr;
  // The stored paths, relative to the report first; a remote one is
  // passed over, and the user is asked before one is opened.
  GFile stored;
  if (!info.GetRelativePath().IsEmpty() && !IsRemotePath(info.GetRelativePath())) {
    GFile file;
    file.SetPortablePathRelativeTo(info.GetRelativePath(), FolderOfRecord(GetCurrentDocumentRecord()));
    if (!IsRemotePath(NativePathOf(file)) && file.Exists()) stored = file;
  }
  if (stored.IsEmpty() && !info.GetPath().IsEmpty() && !IsRemotePath(info.GetPath())) {
    GFile file;
    file.SetNativePath(info.GetPath());
    if (file.Exists()) stored = file;
  }
  if (!stored.IsEmpty()) {
    if (!UserAllowsOpening(stored)) return nullptr;
    view = OpenView(stored);
  }
  if (!view) {
    GFile described, chosen;
    GText name;
    if (!info.GetPath().IsEmpty()) {
      described.SetNativePath(info.GetPath());
      described.GetFileName(name);
    }
    GText title;
    CopyLocalizedText(kOpenTitleText, title);
    title.Format1(name);
    // The dialog starts in the described file's folder, when it is local.
    RememberStoredDialogFolder(described);
    if (!ChooseFileToOpen(chosen, title, GFileType::Find(kPdfFileType), false)) return nullptr;
    view = OpenView(chosen);
  }
  if (!view) return nullptr;
  XADocumentRecord* record = GetDocumentRecordOfView(view);
  bool differs = false;
  if (!record || !Matches(info, record->GetHostDocument(), differs)) return nullptr;
  changed = differs;
  return record;
}
