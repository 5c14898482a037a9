/*
 * Holds a document's descriptive facts, filled either from the document itself or from a
 * "FileInfo" dictionary stored in it. The constructor chooses the reader; WriteFileInfo writes the
 * dictionary under the key names that ReadFileInfo looks up, so a key must be changed in both.
 * Page states, permissions and document flags are read from the document alone and are not stored.
 * Equals compares two such records field by field. A fact that can't be read mostly keeps its
 * field's initial value.
 */
#include "report/DocumentInfo.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/EngineNotifier.h"
#include "binding/HostCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/elements/XAViewerPrefs.h"
#include "profiles/DatabaseItem.h"

namespace {
// The "FileInfo" keys, used as Cos names as they stand.
const char* const kTextKeys[] = {"Producer", "Creator", "Author", "Title", "Subject", "Keywords"};
// Document flags: repaired when opened, linearized.
constexpr ASInt32 kRepairedFlag = 0x10, kLinearizedFlag = 0x400;

ASAtom Key(const char* name) { return ASAtomFromString(name); }

// An Info date as the localised date, " - " and the localised time; empty
// when the entry is missing or no PDF date.
void ReadDate(PDDoc doc, const char* key, GText& out) {
  // Cleared first, so each early return below leaves an empty text.
  out.Clear();
  CosObj info;
  if (!GetDocumentDict(doc, 1, info, CosDict)) return;
  CosObj value = CosDictGet(info, Key(key));
  if (CosObjGetType(value) != CosString) return;
  ASInt32 length = 0;
  const char* bytes = CosStringValue(value, &length);
  GBytes text;
  // The length goes along with the bytes, since a Cos string may contain zero bytes.
  text.Assign(reinterpret_cast<const uint8_t*>(bytes), length);
  GDayTime when;
  if (when.FromPDFString(text) == GDayTime::kInvalid) return;
  GText time;
  when.FormatDate(out, false);
  when.FormatTime(time, false);
  out.Append(GText(" - "));
  out.Append(time);
}

void PutString(CosDoc doc, CosObj dict, const char* key, const GText& text) {
  GBytes bytes;
  EncodePdfTextString(text, bytes);
  // Passes the encoded length explicitly, so a zero byte in the encoded text doesn't cut the
  // string short.
  CosDictPut(dict, Key(key), CosNewString(doc, false, reinterpret_cast<const char*>(bytes.Data()), bytes.Length()));
}
void PutIfAny(CosDoc doc, CosObj dict, const char* key, const GText& text) {
  // An empty text leaves the key out altogether, where PutString would store an empty string.
  if (!text.IsEmpty()) PutString(doc, dict, key, text);
}

void ReadText(CosObj dict, const char* key, GText& out) { CosObjToText(CosDictGet(dict, Key(key)), out); }
int32_t ReadInteger(CosObj dict, const char* key) {
  CosObj value = CosDictGet(dict, Key(key));
  // A missing or non-integer entry reads as -1, the number ReadDocument also starts its version
  // from.
  return CosObjGetType(value) == CosInteger ? CosIntegerValue(value) : -1;
}
}  // namespace

DocumentInfo::DocumentInfo(PDDoc doc, bool fromFileInfo) {
  // Without a document the fields stay at their initial values.
  if (!doc) return;
  if (fromFileInfo)
    ReadFileInfo(doc);
  else
    ReadDocument(doc);
}

void DocumentInfo::ReadDocument(PDDoc doc) {
  if (EngineNotifier* notifier = GetEngineNotifier()) {
    int32_t major = -1, minor = -1;
    notifier->GetDocumentVersion(doc, major, minor);
    fMajor = major;
    fMinor = minor;
  }
  for (int i = 0; i < 2; ++i) {
    // The first call, with no buffer, asks for the size alone; the second fills the buffer made to
    // that size. An identifier that isn't there leaves its slot untouched.
    const ASInt32 size = PDDocGetID(doc, i, nullptr, 0);
    if (size <= 0) continue;
    fUniqueId[i].SetLength(size);
    PDDocGetID(doc, i, fUniqueId[i].TerminatedData(), size);
  }
  // The path as the host shows it, whatever characters its name has.
  fPath = DocumentPathText(doc);
  ReadDate(doc, "CreationDate", fCreationDate);
  ReadDate(doc, "ModDate", fModificationDate);
  // A document without a usable modification date is given its creation date; ReadFileInfo does
  // the same.
  if (fModificationDate.IsEmpty()) fModificationDate = fCreationDate;
  // Must stay in the order of kTextKeys, because the loop pairs the two by index.
  GText* texts[] = {&fProducer, &fCreator, &fAuthor, &fTitle, &fSubject, &fKeywords};
  for (int i = 0; i < 6; ++i) GetDocInfoText(doc, kTextKeys[i], *texts[i]);
  GText trapped;
  if (GetDocInfoText(doc, "Trapped", trapped)) {
    // Any other text leaves fTrapped as it was.
    if (trapped == GText("True")) fTrapped = 2;
    else if (trapped == GText("False")) fTrapped = 0;
  }
  const ASInt32 flags = PDDocGetFlags(doc);
  fWasRepaired = (flags & kRepairedFlag) != 0;
  fIsLinearized = (flags & kLinearizedFlag) != 0;
  ReadPageStates(doc);
  ReadCatalogFacts(doc);
}

// Thumbnails and trap information: the first page sets each state, a later
// page that differs makes it 1 (some); the walk ends once both are 1.
void DocumentInfo::ReadPageStates(PDDoc doc) {
  const ASInt32 count = PDDocGetNumPages(doc);
  bool first = true;
  for (ASInt32 i = 0; i < count; ++i) {
    PDPage page = PDDocAcquirePage(doc, i);
    // A page that can't be acquired is passed over and doesn't count as the first.
    if (!page) continue;
    CosObj dict = PDPageGetCosObj(page);
    if (CosObjGetType(dict) == CosDict) {
      const int32_t thumb = CosDictKnown(dict, Key("Thumb")) ? 2 : 0;
      CosObj tools = CosDictGet(dict, Key("HDAG_Tools"));
      const int32_t trap =
          CosObjGetType(tools) == CosDict && CosObjGetType(CosDictGet(tools, Key("TrapInfo"))) == CosDict ? 2 : 0;
      if (first) {
        fThumbnailState = thumb;
        fTrapInfoState = trap;
        first = false;
      } else {
        // The facts are 0 or 2, so a state that has become 1 stays 1: pages giving 2, 0, 2 lead to
        // 2, then 1, then 1.
        if (thumb != fThumbnailState) fThumbnailState = 1;
        if (trap != fTrapInfoState) fTrapInfoState = 1;
      }
    }
    // Each acquired page is released here, also one without a dictionary, and before the break
    // below can leave the loop.
    PDPageRelease(page);
    if (fThumbnailState == 1 && fTrapInfoState == 1) break;
  }
}

void DocumentInfo::ReadCatalogFacts(PDDoc doc) {
  // The permission word only means something with the standard handler's
  // data; without security everything is allowed.
  const ASUns32 bits = PDDocGetSecurityData(doc) ? (PDDocGetPermissions(doc) & 0xFFu) : 0xFFu;
  // Each permission is one bit of the word: 0x14 would allow printing and copying but neither kind
  // of editing.
  fPermissions.MayPrint = (bits & 0x04u) != 0;
  fPermissions.MayEdit = (bits & 0x08u) != 0;
  fPermissions.MayCopy = (bits & 0x10u) != 0;
  fPermissions.MayEditNotes = (bits & 0x20u) != 0;
  CosObj catalog = CosDocGetRoot(PDDocGetCosDoc(doc));
  // Either key is enough, and its value isn't examined.
  fHasJobTicket = CosObjGetType(catalog) == CosDict &&
                  (CosDictKnown(catalog, Key("JT")) || CosDictKnown(catalog, Key("JobTicket")));
  int direction = kDirectionL2R;
  // Only a direction that was read and is right to left gives false; without one the document
  // counts as left to right.
  fLeftToRight = !(XAViewerPrefs(doc).GetDirection(direction) && direction == kDirectionR2L);
}

void DocumentInfo::SetOriginNames(const DatabaseItem* source) {
  // Without a source the three profile names keep what they hold.
  if (!source) return;
  source->GetName(fProfileName);
  source->GetAuthor(fProfileAuthor);
  source->GetCompany(fProfileCompany);
}

void DocumentInfo::ReadFileInfo(PDDoc doc) {
  CosObj tarlemo;
  // Without the dictionary, or without "FileInfo" in it, the fields keep their initial values.
  if (!GetDocumentDict(doc, 3, tarlemo, CosDict)) return;
  CosObj dict = CosDictGet(tarlemo, Key("FileInfo"));
  if (CosObjGetType(dict) != CosDict) return;
  fMajor = ReadInteger(dict, "Major");
  fMinor = ReadInteger(dict, "Minor");
  CosObj ids = CosDictGet(dict, Key("UniqueID"));
  if (CosObjGetType(ids) == CosArray) {
    for (int i = 0; i < 2; ++i) {
      CosObj part = CosArrayGet(ids, i);
      // The parts are independent: one that is not a string is skipped and the other is still
      // read.
      if (CosObjGetType(part) != CosString) continue;
      ASInt32 length = 0;
      const char* bytes = CosStringValue(part, &length);
      fUniqueId[i].Assign(reinterpret_cast<const uint8_t*>(bytes), length);
    }
  }
  ReadText(dict, "DIPath", fPath);
  ReadText(dict, "Relative DIPath", fRelativePath);
  GText* texts[] = {&fProducer, &fCreator, &fAuthor, &fTitle, &fSubject, &fKeywords};
  for (int i = 0; i < 6; ++i) ReadText(dict, kTextKeys[i], *texts[i]);
  ReadText(dict, "PDF Profile Name", fProfileName);
  ReadText(dict, "PDF Profile Author", fProfileAuthor);
  ReadText(dict, "PDF Profile Company", fProfileCompany);
  ReadText(dict, "Creation Date", fCreationDate);
  ReadText(dict, "Modification Date", fModificationDate);
  if (fModificationDate.IsEmpty()) fModificationDate = fCreationDate;
  CosObj trapped = CosDictGet(dict, Key("Trapped"));
  if (CosObjGetType(trapped) == CosString) {
    GText text;
    CosObjToText(trapped, text);
    // A stored string other than "True" or "False" gives 1, which matches the "Unknown" that
    // WriteFileInfo writes.
    fTrapped = text == GText("True") ? 2 : text == GText("False") ? 0 : 1;
  }
}

void DocumentInfo::WriteFileInfo(CosDoc doc, CosObj target) const {
  // The dictionary is an indirect object, while the values made for it below are direct.
  CosObj dict = CosNewDict(doc, true, 2);
  CosDictPut(dict, Key("Major"), CosNewInteger(doc, false, fMajor));
  CosDictPut(dict, Key("Minor"), CosNewInteger(doc, false, fMinor));
  CosObj ids = CosNewArray(doc, false, 2);
  // Both identifiers are written even when empty, so each keeps its index for ReadFileInfo.
  for (int i = 0; i < 2; ++i)
    CosArrayInsert(ids, i,
                   CosNewString(doc, false, reinterpret_cast<const char*>(fUniqueId[i].Data()), fUniqueId[i].Length()));
  CosDictPut(dict, Key("UniqueID"), ids);
  PutString(doc, dict, "DIPath", fPath);
  PutIfAny(doc, dict, "Creation Date", fCreationDate);
  PutIfAny(doc, dict, "Modification Date", fModificationDate);
  const GText* texts[] = {&fProducer, &fCreator, &fAuthor, &fTitle, &fSubject, &fKeywords};
  for (int i = 0; i < 6; ++i) PutIfAny(doc, dict, kTextKeys[i], *texts[i]);
  PutString(doc, dict, "Trapped", GText(fTrapped == 2 ? "True" : fTrapped == 0 ? "False" : "Unknown"));
  PutIfAny(doc, dict, "PDF Profile Name", fProfileName);
  PutIfAny(doc, dict, "PDF Profile Author", fProfileAuthor);
  PutIfAny(doc, dict, "PDF Profile Company", fProfileCompany);
  PutIfAny(doc, dict, "Relative DIPath", fRelativePath);
  // Attached once it is filled; an earlier "FileInfo" entry of the target is replaced.
  CosDictPut(target, Key("FileInfo"), dict);
}

// Returns one bit for each field that is equal, not a yes or no: full agreement gives 0x3FFFF and
// full difference 0. Two empty fields count as equal.
uint32_t DocumentInfo::Equals(const DocumentInfo& other) const {
  auto same = [](const GBytes& a, const GBytes& b) {
    // The test for length 0 keeps memcmp from being handed the data pointer of an empty value.
    return a.Length() == b.Length() && (a.Length() == 0 || std::memcmp(a.Data(), b.Data(), a.Length()) == 0);
  };
  // The position in this list fixes the bit, and the list below must keep the same order: fPath at
  // 0 gives 4, fTitle at 6 gives 4 << 6, or 0x100. The nine texts end at 0x400, just under the bit
  // for fTrapped.
  const GText* mine[] = {&fPath,     &fCreationDate, &fModificationDate, &fProducer, &fCreator, &fAuthor,
                         &fTitle,    &fSubject,      &fKeywords};
  const GText* theirs[] = {&other.fPath,    &other.fCreationDate, &other.fModificationDate,
                           &other.fProducer, &other.fCreator,      &other.fAuthor,
                           &other.fTitle,    &other.fSubject,      &other.fKeywords};
  uint32_t bits = 0;
  if (same(fUniqueId[0], other.fUniqueId[0])) bits |= 1u;
  if (same(fUniqueId[1], other.fUniqueId[1])) bits |= 2u;
  for (int i = 0; i < 9; ++i)
    if (*mine[i] == *theirs[i]) bits |= 4u << i;
  if (fTrapped == other.fTrapped) bits |= 0x800u;
  if (fProfileName == other.fProfileName) bits |= 0x1000u;
  if (fProfileAuthor == other.fProfileAuthor) bits |= 0x2000u;
  if (fProfileCompany == other.fProfileCompany) bits |= 0x4000u;
  if (fMajor == other.fMajor) bits |= 0x8000u;
  if (fMinor == other.fMinor) bits |= 0x10000u;
  if (fRelativePath == other.fRelativePath) bits |= 0x20000u;
  return bits;
}
