/*
 * Keeps the process-wide list of file types and looks them up by key, extension or index.
 * RegisterFileTypes loads the texts and then the built-in table; later, a search for an unknown
 * extension appends a new entry, named by the description service if one is installed. The list
 * owns its entries, so the pointers handed out hold until FreeFileTypes. Searches run from the
 * front, so the earliest of several matching entries wins.
 */
#include "foundation/system/GFileType.h"

#include "foundation/base/GArray.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GRegistryKey.h"
#include "platform/win/Windows.h"

namespace {

// The registry in order of registration; entries live until process exit
// (or FreeFileTypes).
GPtrArray& Registry() {
  static GPtrArray* registry = new GPtrArray;
  return *registry;
}

GFileTypeDescriptionService* gDescriptionService = nullptr;

const GStringTableEntry kFileTypeTexts[] = {
    {7000, "PDF Files"},
    {7001, "Tarlemo PDF Profiles"},
    {7002, "Tarlemo Brenquil Job Profiles"},
    {7003, "Tarlemo Ostrel Preflight Profiles"},
    {7004, "Tarlemo Action Lists"},
    {7005, "ICC Profile"},
    {7006, "Temporary File"},
    {7007, "Text document"},
    {7008, "Postscript document"},
    {7009, "QuarkXPress PDF Export Options"},
    {7010, "Joboptions"},
    {7011, "QuarkXPress Print Styles"},
    {7012, "InDesign PDF Styles"},
    {7013, "InDesign Printer Styles"},
    {7014, "Tarlemo Zothar Queue"},
    {7015, "PostScript Printer Definition"},
    {7016, "Executable files"},
};

struct BuiltInType {
  int32_t key;
  uint32_t textId;
  const char* extension;
  const char* creator;
  const char* type;
};

// The order matters: the first row becomes the default type when the registry was empty before, as
// GetDefaultFileType answers entry 0. Keys need not ascend, since Find compares each one. Several
// extensions may share a text, as icc, icm and pf do with 7005.
const BuiltInType kBuiltInTypes[] = {
    {1, 7000, "pdf", "CARO", "PDF "},
    {2, 7001, "vqz", "TwRk", "TwDv"},
    {3, 7002, "bnq", "TwBq", "TwBj"},
    {4, 7003, "gkx", "????", "TEXT"},
    {5, 7004, "tzw", "TwRk", "TwXm"},
    {6, 7005, "icc", "sync", "prof"},
    {7, 7005, "icm", "sync", "prof"},
    {8, 7005, "pf", "KCMM", "prof"},
    {9, 7006, "tmp", "????", "TEXT"},
    {12, 7010, "joboptions", "DSTL", "JOpt"},
    {14, 7007, "txt", "????", "TEXT"},
    {15, 7008, "ps", "LMAN", "TEXT"},
    {16, 7009, "qpo", "LMAN", "XQPO"},
    {17, 7011, "qpj", "XPR3", "XQPJ"},
    {18, 7012, "pdfs", "LMAN", "TEXT"},
    {19, 7013, "prst", "LMAN", "TEXT"},
    {20, 7014, "tzq", "TwZq", "TwYh"},
    {21, 7015, "ppd", "ALD5", "TEXT"},
    {10, 7016, "exe", "????", "APPL"},
};

// Exactly four bytes are taken, without a length check, so each code needs four characters; "PDF "
// keeps its trailing space for that reason.
GBytes FourBytes(const char* code) { return GBytes(code, 4); }

}  // namespace

GFileType::GFileType(const GText& name, const GText& extension, const GBytes& creator,
                     const GBytes& type, int32_t key)
    : fName(name), fExtension(extension), fCreator(creator), fType(type), fKey(key) {}

GFileType::GFileType(const GFileType& other)
    : fName(other.fName),
      fExtension(other.fExtension),
      fCreator(other.fCreator),
      fType(other.fType),
      fKey(other.fKey) {}

GFileType& GFileType::operator=(const GFileType& other) {
  if (&other != this) {
    fName = other.fName;
    fExtension = other.fExtension;
    fCreator = other.fCreator;
    fType = other.fType;
    fKey = other.fKey;
  }
  return *this;
}

GFileType* GFileType::Find(int32_t key) {
  for (void* entry : Registry()) {
    auto* type = static_cast<GFileType*>(entry);
    if (type->fKey == key) return type;
  }
  return nullptr;
}

GFileType* GFileType::FindByExtension(const GText& extension) {
  // Letter case is ignored, as file names are compared without it.
  for (void* entry : Registry()) {
    auto* type = static_cast<GFileType*>(entry);
    // An empty extension matches only a type whose own extension is empty.
    if (type->fExtension.IsEmpty() ? extension.IsEmpty()
                                   : (!extension.IsEmpty() &&
                                      GText::EqualsIgnoreCase(type->fExtension, extension))) {
      return type;
    }
  }
  GText description;
  // A failed lookup may already have put text into the description, for instance a registry value
  // of the wrong type, so it is cleared. Without a service the name is empty as well. Once
  // registered, the extension is found by the loop above and the service is not asked again.
  if (gDescriptionService && !gDescriptionService->GetDescription(extension, description)) {
    description.Clear();
  }
  return RegisterFileType(description, extension, FourBytes("????"), FourBytes("TEXT"), 0);
}

void RegisterFileTypes() {
  // The texts must be registered before the loop, which resolves each name through
  // GetLocalizedText and stores the result in the entry.
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kFileTypeTexts,
                      static_cast<int32_t>(sizeof(kFileTypeTexts) / sizeof(kFileTypeTexts[0])));
  for (const BuiltInType& t : kBuiltInTypes) {
    RegisterFileType(GetLocalizedText(t.textId), GText(t.extension), FourBytes(t.creator),
                     FourBytes(t.type), t.key);
  }
}

GFileType* RegisterFileType(const GText& name, const GText& extension, const GBytes& creator,
                            const GBytes& type, int32_t key) {
  // No check for duplicates is made: a second entry with the same key or extension is kept but
  // stays hidden behind the first in searches.
  auto* entry = new GFileType(name, extension, creator, type, key);
  Registry().Append(entry);
  return entry;
}

GFileType* GetDefaultFileType() {
  GPtrArray& registry = Registry();
  return registry.IsEmpty() ? nullptr : static_cast<GFileType*>(registry[0]);
}

void FreeFileTypes() {
  GPtrArray& registry = Registry();
  while (!registry.IsEmpty()) {
    // Taking entries from the end spares RemoveAt from moving the rest. The array itself remains,
    // so types can be registered again afterwards.
    delete static_cast<GFileType*>(registry[registry.Count() - 1]);
    registry.RemoveAt(registry.Count() - 1);
  }
}

int32_t CountFileTypes() { return Registry().Count(); }

GFileType* GetFileTypeAt(int32_t index) {
  GPtrArray& registry = Registry();
  return index >= 0 && index < registry.Count() ? static_cast<GFileType*>(registry[index]) : nullptr;
}

GFileTypeDescriptionService::~GFileTypeDescriptionService() = default;

namespace {

// The default value of a key under HKEY_CLASSES_ROOT, when it is a text.
bool ClassesDefaultText(const GText& path, GText& out) {
  GRegistryKey key(HKEY_CLASSES_ROOT, path, KEY_READ);
  if (!key.IsOpen()) return false;
  int32_t length = 100;
  DWORD type = REG_NONE;
  // The empty value name asks for the key's default value. Only REG_SZ counts; a REG_EXPAND_SZ
  // value answers false even though the query succeeded.
  return key.QueryText(GText(), out, length, type) && type == REG_SZ;
}

}  // namespace

bool GWinFileTypeDescriptionService::GetDescription(const GText& extension, GText& out) {
  GText className;
  // Two lookups are chained: for "txt", the default value of ".txt" names a class, and the default
  // value of that class's key is the description. If either is missing, the answer is false.
  if (!ClassesDefaultText(GText::Concat(GText("."), extension), className)) return false;
  return ClassesDefaultText(className, out);
}

void SetFileTypeDescriptionService(GFileTypeDescriptionService* service) {
  // Installing the same service again must do nothing, or the delete below would leave the pointer
  // dangling. The installed service is owned here and must come from new.
  if (service == gDescriptionService) return;
  delete gDescriptionService;
  gDescriptionService = service;
}

GFileTypeDescriptionService* GetFileTypeDescriptionService() { return gDescriptionService; }
