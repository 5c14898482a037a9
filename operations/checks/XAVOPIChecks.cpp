/*
 * Finds placed forms and XObjects whose OPI version is not allowed or whose OPI file cannot be
 * found, and reports them. Both checks get their elements through OPIElement, write records in
 * ReportObject and read them back in Report. The version check groups its hits by setting:
 * gReportedOPITypes and gLastReportedIndex are shared by all its instances and mirror the order of
 * the records, so BeginRun has to clear them before a new run. The path check keeps no state
 * between objects.
 */
#include "operations/checks/XAVOPIChecks.h"

#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "foundation/system/GFile.h"
#include "operations/checks/XAVCheckScope.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVItemWrapper.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr int32_t kAllowedKey = 16;
// Holds a number in the records of the type check, the versions found, but a text in those of the
// path check, the file name.
constexpr int32_t kFoundKey = 17;

// The texts serve both checks. 300519 to 300521 must stay consecutive, as Report adds the setting
// to 300518 to find the version name.
const GStringTableEntry kTexts[] = {
    {410490, "Check OPI Type"},
    {400455, "Check OPI Path"},
    {472100, "OPI types allowed:"},
    {472101, "None"},
    {472102, "1.3"},
    {472103, "2.0"},
    {472104, "1.3 or 2.0"},
    {111190, "OPI is not of the specified type"},
    {111205, "OPI path is incorrect"},
    {301122, "OPI is not %1"},
    {308507, "OPI is used"},
    {300518, "No OPI"},
    {300519, "OPI 1.3"},
    {300520, "OPI 2.0"},
    {300521, "OPI 1.3/2.0"},
    {301140, "OPI path %1 is not correct"},
};
// A new check starts with setting 1, OPI 1.3 only. This registration also brings the texts of the
// path check, which registers none itself.
XAVCheckRegistration gType("XAVCheckOPIType",
                           [] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVCheckOPIType(1, 2))); },
                           kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The path check comes with the job ticket prototypes.
class OPIPathRegistration : public GModule {
 public:
  OPIPathRegistration() {
    // The constructor of the static object below does the registering, so the maker is in place
    // before Init, which only marks the module as started.
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kJobTicket, "XAVCheckOPIPath",
                      [] { return static_cast<XAVOperation*>(new XAVItemWrapper(new XAVCheckOPIPath(2))); });
  }
  void Init() override { SetStarted(true); }
  void Exit() override { SetStarted(false); }
};
OPIPathRegistration gPath;

// The settings recorded in this run, in the order of their records, and the
// one used last (-1 none).
std::vector<int32_t> gReportedOPITypes;
int32_t gLastReportedIndex = -1;

// The forms and XObjects with an OPI 1.3 or 2.0 dictionary.
XAElement* OPIElement(XANode& node) {
  // Both ReportObject methods treat the null result as "nothing to check". The kind is tested
  // first, so AsElement is asked only of forms and XObjects.
  if (!node.IsKindOf(kFormKind) && !node.IsKindOf(kXObjectKind)) return nullptr;
  auto* element = node.AsElement();
  return element != nullptr && element->HasOPI() ? element : nullptr;
}

bool IsDict(CosObj obj) { return CosObjGetType(obj) == CosDict; }

std::string StringOf(CosObj obj) {
  // Anything but a string gives an empty result, which also covers a dictionary entry that is
  // absent, since CosDictGet then returns a null object.
  if (CosObjGetType(obj) != CosString) return {};
  ASInt32 n = 0;
  const char* bytes = CosStringValue(obj, &n);
  return bytes != nullptr ? std::string(bytes, static_cast<size_t>(n)) : std::string();
}

// The forms of one file specification: the string form, then the "F",
// "DOS", "Mac" and "Unix" entries of the dictionary form.
struct FileSpecForms {
  // Position 0 is the string form, 1 to 4 are "F", "DOS", "Mac" and "Unix". All five stay empty
  // when the specification is neither a string nor a dictionary.
  std::string forms[5];
  explicit FileSpecForms(CosObj spec) {
    if (CosObjGetType(spec) == CosString) {
      forms[0] = StringOf(spec);
    } else if (IsDict(spec)) {
      const char* const keys[] = {"F", "DOS", "Mac", "Unix"};
      for (int i = 0; i < 4; ++i) forms[i + 1] = StringOf(CosDictGet(spec, ASAtomFromString(keys[i])));
    }
  }
  // The path to look for: the dictionary's "F", else its "DOS", else the
  // string form (a plain string names the file as well).
  std::string TestedPath() const { return !forms[1].empty() ? forms[1] : !forms[2].empty() ? forms[2] : forms[0]; }
  std::string Displayed() const {
    // Looks at all five forms, more than TestedPath does. A dictionary with only a "Unix" entry
    // has no tested path and counts as a hit, yet its name can still be shown.
    for (const std::string& form : forms)
      if (!form.empty()) return form;
    return "?";
  }
};

bool PathIsGood(const std::string& path) {
  // An OPI dictionary without a usable file name therefore counts as a bad path.
  if (path.empty()) return false;
  GFile file;
  file.SetNativePath(GText(GBytes(path.c_str()), GetSystemEncoding()));
  return file.IsFilePath() && file.Exists();
}

// The part after the last backslash, else colon, else slash.
std::string DisplayName(const std::string& path) {
  // The kinds of separator are tried in turn, and the first kind present decides, not the
  // rightmost separator. "C:\jobs\logo.eps" is cut at the last backslash and gives "logo.eps"; the
  // colon is not considered.
  for (char separator : {'\\', ':', '/'}) {
    const size_t at = path.rfind(separator);
    if (at != std::string::npos) return path.substr(at + 1);
  }
  return path;
}
}  // namespace

// ---- OPI type ------------------------------------------------------------------

XAVCheckOPIType::XAVCheckOPIType(int32_t allowedOPIType, int32_t level)
    : XAVLightCheck(level), fAllowedOPIType(allowedOPIType) {
  SetTypeCode(kCheckOPITypeCode);
}

void XAVCheckOPIType::GetName(GText& out) const { out = CheckText(410490); }

void XAVCheckOPIType::BeginRun() {
  // Both must be reset together, since the index points into the list.
  gReportedOPITypes.clear();
  gLastReportedIndex = -1;
}
void XAVCheckOPIType::EndRun() { BeginRun(); }

void XAVCheckOPIType::WriteSettings(XAVPropertyDictionary& store, XARepositoryDocument*) const {
  // Key 1 is shared with ReadSettings and has to stay the same for stored checks to keep their
  // setting.
  store.SetInt(1, fAllowedOPIType);
}

void XAVCheckOPIType::ReadSettings(const XAVPropertyDictionary& store, XARepositoryDocument*) {
  store.GetInt(1, fAllowedOPIType);
}

void XAVCheckOPIType::ReportObject(XANode& node, XARecordDatabase* records) {
  XAElement* element = OPIElement(node);
  if (element == nullptr) return;
  CosObj opi13, opi20;
  element->GetOPIDicts(opi13, opi20);
  // Bit 1 stands for a 1.3 dictionary and bit 2 for a 2.0 one, so an element with both gives 3.
  // The values 0 to 2 agree with the numbering of the setting, which allows the plain comparison
  // below.
  const int32_t v = (IsDict(opi13) ? 1 : 0) | (IsDict(opi20) ? 2 : 0);
  bool hit = false;
  // Settings 0 to 2 demand an exact match: with setting 1, an element carrying both versions has v
  // = 3 and is a hit. Setting 3 accepts either or both and hits only when neither entry is a
  // dictionary. Any other setting never hits.
  if (fAllowedOPIType >= 0 && fAllowedOPIType <= 2) hit = v != fAllowedOPIType;
  if (fAllowedOPIType == 3) hit = v == 0;
  if (!hit) return;
  const auto count = static_cast<int32_t>(gReportedOPITypes.size());
  if (gLastReportedIndex >= count) gLastReportedIndex = -1;
  // Searches only when the last record used belongs to another setting. With settings {1, 0}
  // recorded, last index 1 and setting 1, the loop passes position 1 and stops at 0. If nothing
  // matches, the index stays -1 and a new record follows.
  if (gLastReportedIndex != -1 && gReportedOPITypes[static_cast<size_t>(gLastReportedIndex)] != fAllowedOPIType) {
    gLastReportedIndex = -1;
    for (int32_t i = count; i-- > 0;)
      if (gReportedOPITypes[static_cast<size_t>(i)] == fAllowedOPIType) {
        gLastReportedIndex = i;
        break;
      }
  }
  // Only the object is added here, so the record keeps the found versions of its first hit.
  if (gLastReportedIndex != -1) {
    XACosDict record = XACosDict::OpenChildAt(records, kCheckOPITypeCode, gLastReportedIndex);
    WriteEntry(node, record, true);
    return;
  }
  // The count from before the push is the position of the new entry. List and record must grow
  // together, because OpenChildAt later uses this position.
  gLastReportedIndex = count;
  gReportedOPITypes.push_back(fAllowedOPIType);
  XACosDict record = XACosDict::OpenChild(records, kCheckOPITypeCode, true);
  WriteEntry(node, record, true);
  record.SetInt(kAllowedKey, fAllowedOPIType);
  record.SetInt(kFoundKey, v);
}

bool XAVCheckOPIType::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckOPITypeCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckOPITypeCode, i);
    int32_t allowed = 0;
    record.GetInt(kAllowedKey, allowed);
    GText message;
    if (allowed == 0) {
      message = CheckText(308507);
    } else {
      message = CheckText(301122);
      // Setting 2 picks text 300520, "OPI 2.0". The range test keeps other numbers from selecting
      // an unrelated text; they fill the placeholder with an empty one.
      message.Format1(allowed >= 1 && allowed <= 3 ? CheckText(300518 + static_cast<uint32_t>(allowed)) : GText());
    }
    AddObjectResult(writer, record, message);
    // One record that is not a warning makes the result false; no records leave it true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

// ---- OPI path ------------------------------------------------------------------

XAVCheckOPIPath::XAVCheckOPIPath(int32_t level) : XAVLightCheck(level) { SetTypeCode(kCheckOPIPathCode); }

void XAVCheckOPIPath::GetName(GText& out) const { out = CheckText(400455); }

void XAVCheckOPIPath::ReportObject(XANode& node, XARecordDatabase* records) {
  XAElement* element = OPIElement(node);
  if (element == nullptr) return;
  CosObj opi13, opi20;
  element->GetOPIDicts(opi13, opi20);
  const bool has13 = IsDict(opi13), has20 = IsDict(opi20);
  // A missing version is passed as a null object and leaves its forms empty. The flags has13 and
  // has20 then keep that empty path from counting as bad.
  const FileSpecForms forms13(has13 ? CosDictGet(opi13, ASAtomFromString("F")) : CosNewNull());
  const FileSpecForms forms20(has20 ? CosDictGet(opi20, ASAtomFromString("F")) : CosNewNull());
  // One bad path is enough, and an element gets a single record even when both versions fail.
  const bool bad = (has13 && !PathIsGood(forms13.TestedPath())) || (has20 && !PathIsGood(forms20.TestedPath()));
  if (!bad) return;
  const std::string shown = (has13 && !has20 ? forms13 : forms20).Displayed();
  XACosDict record = XACosDict::OpenChild(records, kCheckOPIPathCode, true);
  WriteEntry(node, record, true);
  // Only the file name is kept, without its folders, and it is converted with the same system
  // encoding that PathIsGood uses.
  record.SetText(kFoundKey, GText(GBytes(DisplayName(shown).c_str()), GetSystemEncoding()));
}

bool XAVCheckOPIPath::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckOPIPathCode);
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckOPIPathCode, i);
    GText name;
    record.GetText(kFoundKey, name);
    GText message = CheckText(301140);
    message.Format1(name);
    XAObjectRef ref;
    FirstObjectRef(record, ref);
    // The count is fixed at 1 because each hit has its own record. The page number is stored from
    // 0 and shown from 1.
    writer.AddCountedTextResult(SeverityTextOf(record), message, 1, 1, ref.page + 1, ref);
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}
