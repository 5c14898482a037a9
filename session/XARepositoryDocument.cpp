/*
 * Keeps named page elements in a PDF of two pages, all of them on the second page. Each item is a
 * marked content container tagged "KWEL:Repository", whose dictionary holds the name under "ID"
 * and whose content holds a copy of the element. The PDF comes from a file, is made empty by
 * Reset, or is borrowed through Bind; only an owned one is closed and saved here. Storing changes
 * the document in memory and sets fChanged, and Save writes it out. Static objects register the
 * calls through which operations and previews reach these documents.
 */
#include "session/XARepositoryDocument.h"

#include <cstdio>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GException.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "operations/framework/XARepositoryElements.h"
#include "ui/toolkit/PDFPreview.h"
#include "ui/toolkit/UIAlert.h"

namespace {

ASAtom gRepositoryAtom = ASAtomNull;
ASAtom gIDAtom = ASAtomNull;

// Page numbers count from zero, so this is the second page.
constexpr ASInt32 kItemsPage = 1;

// The host's path name of a file, for the caller to release.
ASPathName HostPathOf(const GFile& file) {
  GText native;
  file.GetNativePath(native);
  GBytes bytes;
  native.ConvertTo(bytes, UTF8Encoding::Instance());
  return ASFileSysCreatePathName(ASGetDefaultFileSys(), ASAtomFromString("Cstring"), bytes.CStr(), nullptr);
}

// Atoms belong to the running host: they are looked up anew for every
// document, so that a document made under a later host never reads them
// from an earlier one.
void EnsureAtoms() { XARepositoryDocument::InitAtoms(); }

// The operations reach the repository documents through these calls.
struct RepositoryElementCallsInstaller {
  // Runs while the static objects are initialised. The calls pass the document on without a test
  // for null, so their users must hand in a valid one.
  RepositoryElementCallsInstaller() {
    XARepositoryElementCalls calls;
    calls.makeUniqueName = [](XARepositoryDocument* r, const GBytes& base) { return r->MakeUniqueName(base); };
    calls.storeElement = [](XARepositoryDocument* r, const GBytes& name, PDEElement e) { r->StoreElement(name, e); };
    calls.findElement = [](XARepositoryDocument* r, const GBytes& name) { return r->FindElement(name); };
    SetRepositoryElementCalls(calls);
  }
};
RepositoryElementCallsInstaller gRepositoryElementCalls;

// The items page's content, acquired and given back around one use.
class ItemsContent {
 public:
  // The page must exist; Reset and Bind add it for that reason. Changes made to the content reach
  // the page only through Save, which must be called while this object lives.
  explicit ItemsContent(PDDoc doc) : fPage(PDDocAcquirePage(doc, kItemsPage)) {
    fContent = PDPageAcquirePDEContent(fPage, gHostBinding.extension);
  }
  // The content is released before the page it was acquired from.
  ~ItemsContent() {
    PDPageReleasePDEContent(fPage, gHostBinding.extension);
    PDPageRelease(fPage);
  }
  PDEContent Get() const { return fContent; }
  void Save() { PDPageSetPDEContent(fPage, gHostBinding.extension); }

 private:
  PDPage fPage;
  PDEContent fContent = nullptr;
};

// The ID of an item container, or empty for elements that are no item.
std::string ItemName(PDEElement element) {
  // The type is tested first, because the cast to a container is valid only after it.
  if (PDEObjectGetType(element) != kPDEContainer) return {};
  PDEContainer container = static_cast<PDEContainer>(element);
  if (PDEContainerGetMCTag(container) != gRepositoryAtom) return {};
  CosObj dict{};
  ASBool isInline = false;
  if (!PDEContainerGetDict(container, &dict, &isInline) || CosObjGetType(dict) != CosDict) return {};
  CosObj id = CosDictGet(dict, gIDAtom);
  if (CosObjGetType(id) != CosString) return {};
  ASInt32 length = 0;
  const char* bytes = CosStringValue(id, &length);
  // Copied by length, as a PDF string may contain zero bytes.
  return std::string(bytes, static_cast<size_t>(length));
}

}  // namespace

void XARepositoryDocument::InitAtoms() {
  gRepositoryAtom = ASAtomFromString("KWEL:Repository");
  gIDAtom = ASAtomFromString("ID");
}

void XARepositoryDocument::Reset() {
  Close();
  EnsureAtoms();
  fDoc = PDDocCreate();
  fOwner = true;
  // The order is left, top, right, bottom: a page of 500 by 500 points.
  const ASFixedRect box{0, 500 * fixedOne, 500 * fixedOne, 0};
  // The second argument is the page to insert after: -1 puts the first page at the front, 0 puts
  // the second behind it. Each new page comes back acquired and is released at once.
  for (ASInt32 i = 0; i < 2; ++i) PDPageRelease(PDDocCreatePage(fDoc, i - 1, box));
}

// The document stays the caller's, who has to keep it open while it is bound and to save it; Save
// here returns true without writing. A document with a single page gets the items page added.
void XARepositoryDocument::Bind(PDDoc doc) {
  Close();
  EnsureAtoms();
  fDoc = doc;
  fOwner = false;
  fHasFile = false;
  if (fDoc != nullptr && PDDocGetNumPages(fDoc) == 1) {
    const ASFixedRect box{0, 500 * fixedOne, 500 * fixedOne, 0};
    PDPageRelease(PDDocCreatePage(fDoc, 0, box));
  }
}

XARepositoryDocument::XARepositoryDocument(const GFile& file, bool readOnly, bool create)
    : fFile(file), fHasFile(true), fReadOnly(readOnly) {
  EnsureAtoms();
  if (file.Exists()) {
    ASPathName path = HostPathOf(file);
    try {
      fDoc = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true);
    } catch (const HostError&) {
      fDoc = nullptr;
    }
    ASFileSysReleasePath(ASGetDefaultFileSys(), path);
    // Any other number of pages than two means that the file is no repository, and it is treated
    // like one that could not be opened.
    if (fDoc && PDDocGetNumPages(fDoc) != 2) {
      PDDocClose(fDoc);
      fDoc = nullptr;
    }
    if (fDoc) {
      fOwner = true;
      return;
    }
    // The file holds what the user stored before: it is replaced by an
    // empty one only when the user agrees; otherwise the document is kept
    // in memory and the file stays as it is.
    if (create && !readOnly && !AskToReplaceUnreadable()) {
      Reset();
      fReadOnly = true;
      return;
    }
  }
  if (create) {
    Reset();
    // Marks the new document as unsaved, so that the next Save does not skip it even if no element
    // was stored.
    fChanged = true;
  }
}

namespace {
constexpr int32_t kReplaceQuestionId = 3962;
void RegisterFileErrorTexts() {
  RegisterErrorAlertTexts();
  // The address is compared, not the text: getting gEmptyText itself means that the id is not
  // registered yet.
  if (&GetLocalizedText(kReplaceQuestionId) != &gEmptyText) return;
  static const GStringTableEntry kTexts[] = {{kReplaceQuestionId, "%1\n\nReplace it with a new empty file?"}};
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, 1);
}
}  // namespace

GText XARepositoryDocument::ReadErrorText() const {
  GText path;
  fFile.GetNativePath(path);
  GText text(GetLocalizedText(kMsgCouldNotReadFile));
  text.Append(GText(" - "));
  text.Append(path);
  return text;
}

void XARepositoryDocument::ReportOpenFailure() const {
  ShowErrorAlert(ReadErrorText());
}

// The buttons are exchanged, so kAnswerCancel is the answer for "Yes" and gives true. The reason
// fills the %1 of the question.
bool XARepositoryDocument::AskToReplaceUnreadable() const {
  RegisterFileErrorTexts();
  const GText reason = ReadErrorText();
  // "No" is the default button, "Yes" stands where the cancel button does.
  return ShowAlert(kErrorAlertTitleId, kReplaceQuestionId, 3, kAlertNo, kAlertYes, 0, GBytes(), 0, &reason) ==
         kAnswerCancel;
}

// Nothing is saved here, so changes to an owned document are lost unless Save ran before. A
// borrowed document is only let go.
void XARepositoryDocument::Close() {
  if (fDoc && fOwner) PDDocClose(fDoc);
  fDoc = nullptr;
  fOwner = false;
}

// Searches in content order and returns the first match. The name must not be empty, because
// ItemName also answers with an empty string for elements that are no item.
ASInt32 XARepositoryDocument::IndexOf(PDEContent content, const char* name) {
  const ASInt32 count = PDEContentGetNumElems(content);
  for (ASInt32 i = 0; i < count; ++i)
    if (ItemName(PDEContentGetElem(content, i)) == name) return i;
  return -1;
}

namespace {
// "__" and the current UTC time: year, month, day, hour, minute, second.
constexpr size_t kStampLength = 16;
// The length is fixed: 2 underscores, 4 digits for the year and 5 times 2 digits make 16.
// RefreshUniqueName relies on it to find the stamp again.
std::string TimeStamp() {
  GDayTime now;
  now.SetNow();
  char text[40];
  std::snprintf(text, sizeof text, "__%04u%02u%02u%02u%02u%02u", static_cast<unsigned>(now.Year()),
                static_cast<unsigned>(now.Month()), static_cast<unsigned>(now.Day()),
                static_cast<unsigned>(now.Hour()), static_cast<unsigned>(now.Minute()),
                static_cast<unsigned>(now.Second()));
  return std::string(text, kStampLength);
}
}  // namespace

// With "Logo_1" and "Logo_2" taken, the base "Logo" gives "Logo_3". The name is not reserved: a
// second call before the element is stored returns the same one.
GBytes XARepositoryDocument::WithFreeNumber(const std::string& base) {
  if (!fDoc) return GBytes((base + "_1").c_str());
  EnsureAtoms();
  ItemsContent items(fDoc);
  std::string candidate;
  for (int n = 1;; ++n) {
    candidate = base + "_" + std::to_string(n);
    if (IndexOf(items.Get(), candidate.c_str()) < 0) break;
  }
  return GBytes(candidate.c_str());
}

GBytes XARepositoryDocument::MakeUniqueName(const GBytes& name) {
  return WithFreeNumber(std::string(name.CStr()) + TimeStamp());
}

GBytes XARepositoryDocument::RefreshUniqueName(const GBytes& name) {
  const std::string text = name.CStr();
  const size_t last = text.rfind('_');
  // Looks for a name, a stamp and a number. In "Logo" with a stamp and "_3" the last underscore is
  // at 20, and 20 - 16 = 4 is where the stamp's two underscores begin. Then the part before
  // position 20 is kept and only the number is chosen anew; any other name gets a new stamp. The
  // digits themselves are not checked.
  const bool stamped = text.size() > kStampLength + 2 && last != std::string::npos && last > kStampLength &&
                       text[last - kStampLength] == '_' && text[last - kStampLength + 1] == '_';
  return WithFreeNumber(stamped ? text.substr(0, last) : text + TimeStamp());
}

void XARepositoryDocument::StoreElement(const GBytes& name, PDEElement element) {
  if (!fDoc || !element) return;
  EnsureAtoms();
  ItemsContent items(fDoc);
  // An element already stored under the name is replaced, which keeps names unique on the page.
  const ASInt32 old = IndexOf(items.Get(), name.CStr());
  if (old >= 0) PDEContentRemoveElem(items.Get(), old);

  CosDoc cosDoc = PDDocGetCosDoc(fDoc);
  CosObj dict = CosNewDict(cosDoc, false, 1);
  CosDictPut(dict, gIDAtom, CosNewString(cosDoc, false, name.CStr(), static_cast<ASInt32>(name.Length())));
  PDEContainer container = PDEContainerCreate(gRepositoryAtom, &dict, false);
  PDEContent inner = PDEContentCreate();
  // A copy is stored, so the caller's element is neither moved nor taken over. Adding an object to
  // a content takes a reference of its own, which is why the local ones are released afterwards.
  PDEElement copy = PDEElementCopy(element, 0);
  PDEContentAddElem(inner, -1, copy);
  PDERelease(copy);
  PDEContainerSetContent(container, inner);
  PDERelease(inner);
  // The index names the element to insert after. With 3 elements it is 2, the last one; with none
  // it is -1, which means at the front.
  PDEContentAddElem(items.Get(), PDEContentGetNumElems(items.Get()) - 1, container);
  PDERelease(container);
  items.Save();
  // The file is not written here; that waits for a call of Save.
  fChanged = true;
}

bool XARepositoryDocument::HasElement(const GBytes& name) {
  if (!fDoc) return false;
  EnsureAtoms();
  ItemsContent items(fDoc);
  return IndexOf(items.Get(), name.CStr()) >= 0;
}

void XARepositoryDocument::ListNames(GArray<GBytes>& names) {
  names.RemoveAll();
  // The list is emptied first, so it is also empty when there is no document or no items page.
  if (!fDoc || PDDocGetNumPages(fDoc) < 2) return;
  EnsureAtoms();
  ItemsContent items(fDoc);
  const ASInt32 count = PDEContentGetNumElems(items.Get());
  for (ASInt32 i = 0; i < count; ++i) {
    const std::string name = ItemName(PDEContentGetElem(items.Get(), i));
    if (!name.empty()) names.Append(GBytes(name.c_str()));
  }
}

bool XARepositoryDocument::RemoveElement(const GBytes& name) {
  if (!fDoc) return false;
  EnsureAtoms();
  {
    // The block ends before Save, so that the page and its content are released by the time the
    // document is written.
    ItemsContent items(fDoc);
    const ASInt32 index = IndexOf(items.Get(), name.CStr());
    // A missing name counts as success and writes nothing.
    if (index < 0) return true;
    PDEContentRemoveElem(items.Get(), index);
    items.Save();
  }
  fChanged = true;
  return Save();
}

bool XARepositoryDocument::Save() {
  if (!fDoc) return false;
  // A borrowed or unchanged document needs no writing and counts as saved.
  if (!fOwner || !fChanged) return true;
  if (!IsWritable()) return false;
  ASPathName path = HostPathOf(fFile);
  bool saved = true;
  try {
    PDDocSave(fDoc, PDSaveFull | PDSaveCollectGarbage, path, ASGetDefaultFileSys(), nullptr, nullptr);
  } catch (const HostError&) {
    saved = false;
  } catch (...) {
    // Other exceptions go on to the caller, but the path is released first; fChanged stays set.
    ASFileSysReleasePath(ASGetDefaultFileSys(), path);
    throw;
  }
  ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  // A failed save leaves the document open and unsaved, so that the next
  // change tries again; the user learns which file could not be written.
  if (saved)
    fChanged = false;
  else
    ReportSaveFailure();
  return saved;
}

void XARepositoryDocument::ReportSaveFailure() const {
  GText path;
  fFile.GetNativePath(path);
  GText reason(GetLocalizedText(kMsgCouldNotOpenForWriting));
  reason.Format1(path);
  ShowErrorAlert(reason);
}

PDEElement XARepositoryDocument::FindElement(const GBytes& name) {
  if (!fDoc) return nullptr;
  EnsureAtoms();
  ItemsContent items(fDoc);
  const ASInt32 index = IndexOf(items.Get(), name.CStr());
  if (index < 0) return nullptr;
  // The cast holds because IndexOf matches a name only on a container. The inner content belongs
  // to that container and is not released here.
  PDEContent inner = PDEContainerGetContent(static_cast<PDEContainer>(PDEContentGetElem(items.Get(), index)));
  if (!inner || PDEContentGetNumElems(inner) < 1) return nullptr;
  // The copy outlives the page content released on return, and the caller has to release it.
  return PDEElementCopy(PDEContentGetElem(inner, 0), 0);
}

namespace {
// The toolkit's previews show the elements of repository documents.
struct PreviewFinderRegistration {
  // Registers the finder while the static objects are initialised. Unlike the calls for
  // operations, it accepts a null document and then finds nothing.
  PreviewFinderRegistration() {
    SetPreviewElementFinder([](XARepositoryDocument* document, const GBytes& name) -> PDEElement {
      return document != nullptr ? document->FindElement(name) : nullptr;
    });
  }
} gPreviewFinderRegistration;
}  // namespace

