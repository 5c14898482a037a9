/*
 * Compares the rendering intent of page elements with a required one in one of four modes, and
 * reports the elements that break the rule. TestObject compares intents by name but records them
 * as codes 696 to 699, from which Report picks the message. A map shared by all instances
 * remembers which record belongs to a mode and intent, so hits of the same setting are collected
 * together; BeginRun and EndRun empty it. The editor half maps pop-up entries to masks, modes and
 * codes by their position in parallel tables.
 */
#include "operations/checks/XAVCheckRenderingIntent.h"

#include <cstddef>
#include <map>
#include <utility>

#include "foundation/base/UnicodeEncoding.h"
#include "operations/checks/CheckEditorControls.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAElement.h"
#include "ui/toolkit/BobKeywordTable.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"
#include "ui/toolkit/XAVEditorTable.h"

namespace {
// Record keys for the mode, the code found and the code required; Report relies on these and not
// on the fields of the check.
constexpr int32_t kModeKey = 16;
constexpr int32_t kFoundKey = 17;
constexpr int32_t kRequiredKey = 20;

// The order is binding: position i stands for code 696 + i, for text 300503 + i in messages and
// for text 405271 + i in the pop-up. Reordering one list alone would pair names with the wrong
// codes or texts.
const char* const kIntentNames[] = {"AbsoluteColorimetric", "RelativeColorimetric", "Perceptual", "Saturation"};

const GStringTableEntry kTexts[] = {
    {410510, "Check Rendering Intent"},
    {111154, "Rendering intent is incorrect"},
    {405281, "Paths"},
    {405282, "Text"},
    {405283, "Images"},
    {405284, "All rendering objects"},
    {405310, "Must use"},
    {405311, "Must use some rendering"},
    {405312, "Must not use"},
    {405313, "Must not use any rendering"},
    {405271, "Absolute Colorimetric"},
    {405272, "Relative Colorimetric"},
    {405273, "Perceptual"},
    {405274, "Saturation"},
    {405316, "Rendering"},
    {308453, "Object does not use %1 rendering intent"},
    {308454, "Object uses %1 rendering intent"},
    {308455, "Object doen not use any rendering intent"},
    {300503, "Absolute Colorimetric"},
    {300504, "Relative Colorimetric"},
    {300505, "Perceptual"},
    {300506, "Saturation"},
};
XAVCheckRegistration gRegistration("XAVCheckRenderingIntent", [] {
  return static_cast<XAVOperation*>(new XAVCheckRenderingIntent(kImageKind, kIntentAbsoluteColorimetric, kIntentMustUse));
}, kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));

// The record index of every setting (mode, intent) hit in this run.
std::map<std::pair<int16_t, int16_t>, int32_t> gRecords;

// The editor: the objects, the mode and the intent pop-ups with the
// intent's trailing caption. Its entries stand for these values.
constexpr int32_t kObjectsPopup = 1, kModePopup = 2, kIntentPopup = 3, kIntentCaption = 4;
constexpr uint32_t kObjectTexts = 405281;
constexpr uint32_t kModeTexts = 405310;
constexpr uint32_t kIntentTexts = 405271;
// Both arrays run parallel to their pop-up texts, 405281 to 405284 and 405310 to 405313. Entry 1
// of the objects, for example, is "Text" and gives the mask 0x4000.
constexpr int32_t kObjectMasks[] = {0x800, 0x4000, 0x8000, 0x4FFC00};
constexpr int32_t kModes[] = {kIntentMustUse, kIntentMustUseSome, kIntentMustNotUse, kIntentMustNotUseAny};
// The frames for the other platform are kept in the table, as every
// platform's editor shares it.
constexpr int32_t kOtherPlatform = 4;
constexpr int32_t kEditorWords[] = {
    kClassView, 500048, kEditorLanguageEnUS,  30, 4, 253, 35, 300, 300,
        31, 6, kBobLanguageAny, kOtherPlatform, 302, 35, 300, 300,  34, 1, 2,  1,
    kClassPopupMenu, kObjectsPopup,  30, 4, 0, 0, 150, 22,  7, 1, kObjectTexts,  0,
    kClassPopupMenu, kModePopup,  30, 4, 20, 31, 150, 22,  7, 1, kModeTexts,  0,
    kClassPopupMenu, kIntentPopup,  30, 4, 0, 62, 150, 22,  7, 1, kIntentTexts,  0,
    kClassCaption, kIntentCaption,  30, 4, 155, 65, 80, 16,  2, 1, 405316,  0,
    0};
constexpr XAVEditorTable kEditorTable = MakeEditorTable(kEditorWords);

// Finds the pop-up entry for a stored value. A value that is not in the table shows as entry 0,
// while the field itself stays unchanged until the user picks something.
template <size_t N>
int32_t EntryOf(const int32_t (&values)[N], int32_t value) {
  for (size_t i = 0; i < N; ++i)
    if (values[i] == value) return static_cast<int32_t>(i);
  return 0;
}

// The required intent matters only to the modes that name one.
void EnableIntent(UIDialog& dialog, int32_t mode) {
  const bool named = mode == kIntentMustUse || mode == kIntentMustNotUse;
  dialog.EnableControl(kIntentPopup, named);
  dialog.EnableControl(kIntentCaption, named);
}

// The inverse of IntentCode: 698 gives "Perceptual", and a code outside 696 to 699 gives an empty
// string, which callers use as the sign of an unknown code.
std::string NameOf(int32_t code) { return code >= 696 && code <= 699 ? kIntentNames[code - 696] : std::string(); }

std::string BytesOf(const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, ASCIIEncoding::Instance());
  // Built from the byte count, the string would include trailing zero bytes. They are removed
  // because std::string counts them in comparisons, and a name followed by one would not equal the
  // same name in kIntentNames.
  std::string s(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Length()));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// Puts the display name of an intent into a message: 308454 with code 697 takes text 300504 and
// becomes "Object uses Relative Colorimetric rendering intent".
GText WithIntent(uint32_t message, int32_t intent) {
  GText text = CheckText(message);
  if (intent >= 696 && intent <= 699) text.Format1(CheckText(300503 + static_cast<uint32_t>(intent - 696)));
  return text;
}
}  // namespace

// The match is exact and case-sensitive. Any other name, the empty one included, gives -1.
int32_t XAVCheckRenderingIntent::IntentCode(const std::string& name) {
  for (int32_t i = 0; i < 4; ++i)
    if (name == kIntentNames[i]) return 696 + i;
  return -1;
}

XAVCheckRenderingIntent::XAVCheckRenderingIntent(int32_t intentObjectKinds, int32_t requiredIntent, int32_t intentMode)
    : fIntentObjectKinds(intentObjectKinds),
      fRequiredIntent(requiredIntent),
      fIntentMode(intentMode),
      fRequiredIntentName(NameOf(requiredIntent)) {
  SetTypeCode(kCheckRenderingIntentCode);
}

// Keeps the name as given even if it has no code. TestObject compares names, so such an intent can
// still be required; only its code is then -1.
XAVCheckRenderingIntent::XAVCheckRenderingIntent(int32_t intentObjectKinds, const std::string& intentName,
                                                 int32_t intentMode)
    : fIntentObjectKinds(intentObjectKinds),
      fRequiredIntent(IntentCode(intentName)),
      fIntentMode(intentMode),
      fRequiredIntentName(intentName) {
  SetTypeCode(kCheckRenderingIntentCode);
}

void XAVCheckRenderingIntent::GetName(GText& out) const { out = CheckText(410510); }

void XAVCheckRenderingIntent::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fIntentMode);
  dict.SetInt(2, fRequiredIntent);
  dict.SetInt(3, fIntentObjectKinds);
}

void XAVCheckRenderingIntent::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fIntentMode);
  dict.GetInt(2, fRequiredIntent);
  dict.GetInt(3, fIntentObjectKinds);
  // The name is not stored, so it is derived again from the code: 699 gives "Saturation". A code
  // without a name leaves the previous name in place.
  const std::string name = NameOf(fRequiredIntent);
  if (!name.empty()) fRequiredIntentName = name;
}

// The indices hold only for the report in which they were counted, so they must not survive into
// another run. The map is shared, so this clears the entries of all instances.
void XAVCheckRenderingIntent::BeginRun() { gRecords.clear(); }
void XAVCheckRenderingIntent::EndRun() { gRecords.clear(); }

void XAVCheckRenderingIntent::TestObject(XANode& item, XARecordDatabase* report) {
  const uint32_t kind = item.GetKind();
  // All bits of the kind must lie in the mask, not just one. With mask 0x4000, a kind of 0x4000 is
  // tested, while 0x8000 or 0xC000 is passed over.
  if ((kind & static_cast<uint32_t>(fIntentObjectKinds)) != kind) return;
  auto* element = item.AsElement();
  // The intent is read from the graphics state, so elements without one are skipped before the
  // call, as are mapped ones.
  if (element == nullptr || !element->HasGState() || element->IsMapped()) return;
  GText intent;
  element->GetRenderingIntent(intent, true);
  const std::string found = BytesOf(intent);
  bool hit = false;
  // An element without an intent gives an empty name. With "Perceptual" required, that is a hit
  // for kIntentMustUse because it differs, and for kIntentMustUseSome, but not for
  // kIntentMustNotUseAny.
  switch (fIntentMode) {
    case kIntentMustUse: hit = found != fRequiredIntentName; break;
    case kIntentMustNotUse: hit = found == fRequiredIntentName; break;
    case kIntentMustUseSome: hit = found.empty(); break;
    case kIntentMustNotUseAny: hit = !found.empty(); break;
    default: break;
  }
  if (!hit) return;
  // The object kinds are not part of the key, so two checks that differ only in their kinds write
  // to the same record.
  const auto setting = std::make_pair(static_cast<int16_t>(fIntentMode), static_cast<int16_t>(fRequiredIntent));
  auto known = gRecords.find(setting);
  // A known setting reopens its record by index. In report data mode each hit gets a record of its
  // own instead, even if the setting is already known.
  XACosDict record = known != gRecords.end() && !IsReportDataMode()
                         ? XACosDict::OpenChildAt(report, kCheckRenderingIntentCode, known->second)
                         : XACosDict::OpenChild(report, kCheckRenderingIntentCode, true);
  // The record just opened is the last child, so its index is the count less one: the third record
  // gets index 2. Later hits leave the index alone, so it keeps pointing to the first record of
  // the setting.
  if (known == gRecords.end()) gRecords[setting] = record.CountChildren(kCheckRenderingIntentCode) - 1;
  WriteObjectEntry(record, *element, true);
  record.SetInt(kModeKey, fIntentMode);
  record.SetInt(kFoundKey, IntentCode(found));
  record.SetInt(kRequiredKey, fRequiredIntent);
}

bool XAVCheckRenderingIntent::Report(XACosDict& record, ReportWriter& writer) {
  bool result = true;
  const int32_t count = record.CountChildren(kCheckRenderingIntentCode);
  // Each setting has its own child record, and SelectChild moves the record to it before the keys
  // are read. The defaults are reset on every pass so that a missing key can't take over the value
  // of the previous child.
  for (int32_t i = 0; i < count; ++i) {
    record.SelectChild(kCheckRenderingIntentCode, i);
    int32_t mode = 0, found = -1, required = -1;
    record.GetInt(kModeKey, mode);
    record.GetInt(kFoundKey, found);
    record.GetInt(kRequiredKey, required);
    GText message;
    // A missed requirement names the intent that was required, since the object may have none; a
    // forbidden intent is named as it was found.
    if (mode == kIntentMustUse)
      message = WithIntent(308453, required);
    else if (mode == kIntentMustNotUse || mode == kIntentMustNotUseAny)
      message = WithIntent(308454, found);
    else if (mode == kIntentMustUseSome)
      message = CheckText(308455);
    AddObjectResult(writer, record, message);
    // The result is true only if every child is a warning record. One that is not makes it false
    // for good, and without children it stays true.
    result = IsWarningRecord(record) && result;
  }
  EndCheckReport(writer);
  return result;
}

void XAVCheckRenderingIntent::GetEditorTable(const XAVEditorTable** out) const {
  RegisterUIStringTable(kEditorTable);
  *out = &kEditorTable;
}

void XAVCheckRenderingIntent::ToEditor(UIDialog& dialog) const {
  SetPopupTexts(dialog, kObjectsPopup, kObjectTexts, 4);
  SetPopupTexts(dialog, kModePopup, kModeTexts, 4);
  SetPopupTexts(dialog, kIntentPopup, kIntentTexts, 4);
  dialog.SetControlValue(kObjectsPopup, EntryOf(kObjectMasks, fIntentObjectKinds));
  dialog.SetControlValue(kModePopup, EntryOf(kModes, fIntentMode));
  EnableIntent(dialog, fIntentMode);
  // Only codes 696 to 699 have an entry, numbered 0 to 3; for other codes the pop-up value is not
  // set.
  if (!NameOf(fRequiredIntent).empty()) dialog.SetControlValue(kIntentPopup, fRequiredIntent - 696);
}

// Handles only the control that changed. An entry outside 0 to 3 falls back to the first value of
// its table.
void XAVCheckRenderingIntent::FromEditor(UIDialog& dialog, int32_t control) {
  const int32_t entry = dialog.GetControlValue(control);
  const bool known = entry >= 0 && entry < 4;
  switch (control) {
    case kObjectsPopup:
      fIntentObjectKinds = known ? kObjectMasks[entry] : kObjectMasks[0];
      break;
    case kModePopup:
      fIntentMode = known ? kModes[entry] : kIntentMustUse;
      // The intent pop-up follows the mode at once, since two of the modes name no intent.
      EnableIntent(dialog, fIntentMode);
      break;
    case kIntentPopup:
      // Relies on the codes being consecutive in pop-up order, the reverse of the subtraction in
      // ToEditor. The name has to follow the code, as TestObject compares the name.
      fRequiredIntent = known ? kIntentAbsoluteColorimetric + entry : kIntentAbsoluteColorimetric;
      fRequiredIntentName = NameOf(fRequiredIntent);
      break;
    default:
      break;
  }
  dialog.Update();
}
