/*
 * Finds a document's PDF/X output intent and decides whether it can be used.
 * RegisterOutputConditionStrings has to run first: it puts the identifiers and registry texts into
 * the string tables, and the count and the lookup then walk those texts by consecutive number
 * rather than the array. ReadPDFXOutputIntent reads the intent from the document's root and asks
 * IsKnownOutputCondition which further entries it must have.
 */
#include "operations/checks/PDFXOutputIntent.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "foundation/base/GEncoding.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/base/UnicodeEncoding.h"

namespace {
constexpr uint32_t kIdentifierBase = 500000;
// The ranges start 100 apart, so the table must stay below 100 rows. With 100, the walk over the
// identifiers would run straight on into the registry texts.
constexpr uint32_t kRegistryBase = 500100;

// The position in this array fixes the text number: "FOGRA1" is row 11 and so text 500011.
// Inserting a row shifts the numbers of those after it.
const char* const kIdentifiers[] = {
    "CGATS TR 001", "OF-COM-PO-P1-F60", "OF-COM-PO-P2-F60", "OF-COM-PO-P3-F60", "OF-COM-PO-P4-F60",
    "OF-COM-NE-P1-F60", "OF-COM-NE-P2-F60", "OF-COM-NE-P3-F60", "OF-COM-NE-P4-F60", "SC-GC2-CO-F30",
    "NW-NE F40", "FOGRA1", "FOGRA2", "FOGRA3", "FOGRA4", "FOGRA5", "FOGRA6", "FOGRA7", "FOGRA8", "FOGRA9",
    "FOGRA11", "FOGRA12", "FOGRA13", "FOGRA14", "FOGRA15", "FOGRA16", "FOGRA17", "FOGRA18", "FOGRA19",
    "FOGRA20", "FOGRA21", "FOGRA22", "FOGRA23", "FOGRA24", "FOGRA25", "FOGRA26", "FOGRA27", "FOGRA28",
    "FOGRA29", "FOGRA30", "FOGRA31", "FOGRA32", "FOGRA33", "FOGRA34", "FOGRA35", "FOGRA36", "FOGRA37",
    "FOGRA38", "IFRA22", "IFRA28", "IFRA26", "IFRA30", "JC200103", "JC200104", "JCN2002", "JCW2003",
};
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof kIdentifiers / sizeof kIdentifiers[0]);

// A text of the table; null when no table holds the id.
const GText* TableText(uint32_t id) {
  // A missing text is recognised by the address of gEmptyText, not by its content.
  const GText& text = GetLocalizedText(id);
  return &text == &gEmptyText ? nullptr : &text;
}

// A table text as PDF string bytes: the single-byte PDF text encoding (the
// table's texts are ASCII, which it holds).
GBytes PDFStringBytes(const GText& text) {
  GBytes bytes;
  GEncoding* pdfDoc = GetEncodingByName(GBytes("PDFDocEncoding"));
  text.ConvertTo(bytes, pdfDoc ? pdfDoc : ASCIIEncoding::Instance());
  return bytes;
}

GBytes StringBytes(CosObj string) {
  ASInt32 length = 0;
  const char* data = CosStringValue(string, &length);
  // The length is passed along because a PDF string may contain zero bytes. Null or zero-length
  // data gives empty bytes.
  return data && length > 0 ? GBytes(data, length) : GBytes();
}

bool IsName(CosObj obj, const char* name) {
  return CosObjGetType(obj) == CosName && CosNameValue(obj) == ASAtomFromString(name);
}
}  // namespace

void RegisterOutputConditionStrings() {
  // Identifiers fill the first half and registry texts the second; row 0 becomes 500000 and
  // 500100.
  GStringTableEntry entries[2 * kRowCount];
  for (int32_t i = 0; i < kRowCount; ++i) {
    entries[i] = {static_cast<int32_t>(kIdentifierBase) + i, kIdentifiers[i]};
    entries[kRowCount + i] = {static_cast<int32_t>(kRegistryBase) + i, kOutputConditionRegistry};
  }
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), entries, 2 * kRowCount);
}

int32_t CountOutputConditions() {
  int32_t n = 0;
  while (TableText(kIdentifierBase + static_cast<uint32_t>(n))) ++n;
  return n;
}

bool IsKnownOutputCondition(const GBytes& identifier) {
  const GBytes registry(kOutputConditionRegistry);
  // The loop has no bound of its own: it ends at a match or at the first row lacking either text.
  for (uint32_t i = 0;; ++i) {
    const GText* id = TableText(kIdentifierBase + i);
    const GText* reg = TableText(kRegistryBase + i);
    if (!id || !reg) return false;
    if (PDFStringBytes(*id) == identifier && PDFStringBytes(*reg) == registry) return true;
  }
}

bool ReadPDFXOutputIntent(CosDoc document, int32_t& count, GBytes& identifier, GBytes& registry,
                          CosObj& profile) {
  // The outputs are reset first, so that an early return leaves no values from an earlier call. A
  // false answer can still come with a count or an identifier.
  count = 0;
  identifier = GBytes();
  registry = GBytes();
  profile = CosNewNull();
  bool read = false;
  // Host errors of a damaged document end the reading: not usable.
  RunInHostFrame([&] {
    const CosObj intents = CosDictGet(CosDocGetRoot(document), ASAtomFromString("OutputIntents"));
    if (CosObjGetType(intents) != CosArray) return;
    CosObj intent = CosNewNull();
    const ASInt32 n = CosArrayLength(intents);
    for (ASInt32 i = 0; i < n; ++i) {
      const CosObj element = CosArrayGet(intents, i);
      if (CosObjGetType(element) == CosDict && IsName(CosDictGet(element, ASAtomFromString("S")), "GTS_PDFX")) {
        ++count;
        // Later matches overwrite earlier ones, which does no harm because the intent is used only
        // when count is 1.
        intent = element;
      }
    }
    if (count != 1) return;
    const CosObj id = CosDictGet(intent, ASAtomFromString("OutputConditionIdentifier"));
    if (CosObjGetType(id) != CosString) return;
    identifier = StringBytes(id);
    const CosObj reg = CosDictGet(intent, ASAtomFromString("RegistryName"));
    if (CosObjGetType(reg) == CosString) registry = StringBytes(reg);
    const ASAtom destKey = ASAtomFromString("DestOutputProfile");
    // An unregistered condition needs its own profile, while a registered one must name the
    // registry. "FOGRA27" without a RegistryName is therefore refused even if it carries a
    // profile.
    if (!IsKnownOutputCondition(identifier)) {
      if (!CosDictKnown(intent, destKey)) return;
    } else if (!(registry == GBytes(kOutputConditionRegistry))) {
      return;
    }
    profile = CosDictGet(intent, destKey);
    // Set last, so a host error at any earlier step leaves the answer false.
    read = true;
  });
  return read;
}
