// Builders of the current numbering for the document-level categories: the
// document's format, its information entries and its security.
#include "operations/fixes/XAVOptimizeDocumentStructure.h"
#include "operations/framework/XAVActionSequence.h"
#include "profiles/JobProfile.h"
#include "report/ProfileConversion.h"
#include "report/ProfileConversionContext.h"

namespace {
// The version code of a profile's version choice: PDF 1.2 to 1.6, or
// Acrobat 3.0 to 7.0; any other choice reads as the newest.
int32_t VersionCode(bool pdfVersions, int32_t choice) {
  // Both tables are indexed by the choice, 0 to 4. Choice 2, for example, gives 8 for a PDF
  // version and 4 for an Acrobat version. The fallbacks 11 and 12 repeat the last entries, so a
  // table that grows needs its fallback and the range test changed too.
  static constexpr int32_t kPDF[] = {6, 7, 8, 9, 11};
  static constexpr int32_t kAcrobat[] = {2, 3, 4, 10, 12};
  if (choice < 0 || choice > 4) return pdfVersions ? 11 : 12;
  return pdfVersions ? kPDF[choice] : kAcrobat[choice];
}

// The limit mode of a profile comparison; other values give the fallback.
int32_t LimitMode(int32_t comparison, int32_t fallback) {
  // Indexed by the comparison, and not a plain reversal: 0 gives 5, 1 gives 6, then 2 to 5 give 4
  // down to 1.
  static constexpr int32_t kModes[] = {5, 6, 4, 3, 2, 1};
  return comparison >= 0 && comparison <= 5 ? kModes[comparison] : fallback;
}

// Adds the fix first and the checks after it, so unlike most items of this category the checks are
// there whether or not the fix is. Either part handles one version condition, or two when 3004 is
// set.
void AddVersionItem(ProfileConversionContext& c) {
  if (!c.Flag(3000)) return;
  const bool pdfVersions = c.Int(3001) == 1;
  const int32_t first = VersionCode(pdfVersions, c.Int(3003));
  const int32_t firstMode = LimitMode(c.Int(3002), 1);
  const bool second = c.Flag(3004);
  const int32_t other = VersionCode(pdfVersions, c.Int(3006));
  const int32_t otherMode = LimitMode(c.Int(3005), 1);
  const int32_t fixValue = c.Int(31209);
  // A damaged fix value asks for no version the fix knows: no fix then.
  if (c.FixesEnabled() && c.Flag(31208) && fixValue >= 0 && fixValue <= 4) {
    // Selections combine in postfix order: both conditions are appended and Or then joins them, so
    // a document that matches either one gets the fix.
    c.Append(SelectByPDFVersionItem(first, firstMode));
    if (second) {
      c.Append(SelectByPDFVersionItem(other, otherMode));
      c.Out().Or();
    }
    // The stored choice 0 to 4 becomes the target 2 to 6; the range test above keeps other numbers
    // from reaching the fix.
    c.Fix(ChangePDFVersionItem(1, fixValue + 2));
  }
  // Starts again from everything, so that the checks are not tied to the selection made for the
  // fix.
  c.Out().SelectAll();
  c.Check(CheckPDFCompatibilityItem(first, firstMode), c.Sev(3100));
  if (second) c.Check(CheckPDFCompatibilityItem(other, otherMode), c.Sev(3100));
}

// The ASCII or binary problem value: 0 ASCII, 1 binary, -1 neither.
int32_t DataFormatChoice(const ProfileConversionContext& c) {
  const int32_t value = c.Int(3009);
  return value == 0 || value == 1 ? value : -1;
}

// Adds either the fix or the check, not both. The fix also has to respect the ASCII or binary
// choice of the data format item, which is why keys 3008, 3009 and 3201 are read here as well.
void AddCompressionItem(ProfileConversionContext& c) {
  if (!c.Flag(3007)) return;
  c.Out().SelectAll();
  if (c.FixesEnabled() && c.Flag(3200)) {
    // These defaults stand when the data format problem is off or not to be fixed. Otherwise value
    // 0 gives false and false, value 1 gives true and true, and a damaged value such as 5 comes
    // out as the defaults again.
    bool keepAscii = true, asciiAlways = false;
    if (c.Flag(3008) && c.Flag(3201)) {
      const int32_t value = c.Int(3009);
      keepAscii = value != 0;
      asciiAlways = value == 1;
    }
    // The fix keeps its flags in its constructor alone, so it is made here.
    auto* fix = new XAVOptimizeDocumentStructure(keepAscii, asciiAlways, c.Flag(35000));
    // Does by hand what the context's Fix does for an operation: the log choice goes into the
    // enabled flag, and the sequence takes over the object.
    fix->SetEnabled(c.LogFixes());
    c.Out().Sequence().Append(fix);
    return;
  }
  c.Check(CheckModernCompressionItem(c.Flag(35000) ? 1 : 0), c.Sev(3101));
}

void AddDataFormatItem(ProfileConversionContext& c) {
  if (!c.Flag(3008)) return;
  c.Out().SelectAll();
  // A damaged value ends the item here, with neither fix nor check. Past this point the choice is
  // 0 or 1, so the two-way tests below cover every case.
  const int32_t choice = DataFormatChoice(c);
  if (choice < 0) return;
  if (c.FixesEnabled() && c.Flag(3201)) {
    c.Fix(ChangeDocumentEncodingItem(choice == 0 ? 112 : 111));
    return;
  }
  c.Check(CheckDataFormatItem(choice == 0 ? 1 : 2), c.Sev(3102));
}

void AddBindingItem(ProfileConversionContext& c) {
  if (!c.Flag(3012)) return;
  c.Out().SelectAll();
  // Setting 1 stands for binding 2, and any other value for binding 1. The fix numbers its edges
  // differently: binding 2 is selected and changed to 0, binding 1 is selected and changed to 1.
  const int32_t binding = c.Int(3013) == 1 ? 2 : 1;
  if (c.FixesEnabled() && c.Flag(3202)) {
    // The documents bound on the problem edge get the other one.
    c.Append(SelectByBindingItem(binding));
    c.Fix(ChangeBindingItem(binding == 1 ? 1 : 0));
    return;
  }
  c.Check(CheckBindingItem(binding), c.Sev(3105));
}

void AddTrapItem(ProfileConversionContext& c) {
  if (!c.Flag(3014)) return;
  struct State {
    int32_t key, state;
  };
  // Pairs a problem key with the trapped state it reports. The states are not in key order: 3016
  // is state 3 and 3017 is state 2.
  static constexpr State kStates[] = {{3015, 1}, {3016, 3}, {3017, 2}};
  // The state the fix writes, or 0 when no fix is added. No table entry has state 0, so in that
  // case no flagged state is left out of the checks below.
  int32_t fixed = 0;
  if (c.FixesEnabled() && c.Flag(3203)) {
    int32_t selected = 0;
    for (const State& s : kStates) {
      if (!c.Flag(s.key)) continue;
      c.Append(SelectByTrappedFlagItem(s.state));
      // Or follows from the second selection on. Three flagged states give A, B, Or, C, Or, which
      // leaves one joined selection for the fix.
      if (++selected > 1) c.Out().Or();
    }
    static constexpr int32_t kFixStates[] = {1, 3, 2};
    const int32_t value = c.Int(3204);
    // Without a selected state the fix would have no scope of its own, and a value outside 0 to 2
    // would read past the table.
    if (selected > 0 && value >= 0 && value <= 2) {
      fixed = kFixStates[value];
      c.Fix(ChangeTrappedFlagItem(fixed, false));
    }
  }
  // The state just written is left out of the checks, since the fixed documents would be reported
  // for it. With all three flags on and value 1, fixed is 3, and states 1 and 2 are still checked.
  c.Out().SelectAll();
  for (const State& s : kStates)
    if (c.Flag(s.key) && s.state != fixed) c.Check(CheckDocumentFlagsItem(3, s.state), c.Sev(3106));
}

void AddSimpleDocumentCheck(ProfileConversionContext& c, int32_t problem, const ProfileItem& check, int32_t report) {
  if (!c.Flag(problem)) return;
  c.Out().SelectAll();
  c.Check(check, c.Sev(report));
}

// One information entry: five setting keys and the key of the replacement text, then the entry's
// number twice. Selections and checks use field while the change uses changeField, and the two
// numberings part: the fourth row of kFields is 4 and 5, the creator 6 and 4.
struct InfoField {
  int32_t problem, comparison, value, report, fix, fixValue, field, changeField;
};
constexpr InfoField kTitle{4000, 4001, 4002, 4100, 4200, 4201, 1, 1};
constexpr InfoField kFields[] = {kTitle,
                                 {4003, 4004, 4005, 4101, 4202, 4203, 2, 2},
                                 {4006, 4007, 4008, 4102, 4204, 4205, 3, 3},
                                 {4009, 4010, 4011, 4103, 4206, 4207, 4, 5}};
// The 0 for fixValue is a placeholder, as AddProducerItem writes a fixed text and does not read
// that key. The 0 for changeField, however, is passed to the fix.
constexpr InfoField kProducer{4012, 4013, 4014, 4104, 4208, 0, 5, 0};
constexpr InfoField kCreator{4015, 4016, 4017, 4105, 4209, 4210, 6, 4};

// The comparison "is" (0) or "is not" (1); a damaged value builds nothing.
bool InfoModes(const ProfileConversionContext& c, const InfoField& f, int32_t& checkMode, int32_t& selectMode) {
  // Checks and selections number the same comparison one apart: "is" gives check mode 3 and select
  // mode 4, "is not" gives 4 and 5. Both outputs stay untouched when the result is false.
  const int32_t comparison = c.Int(f.comparison);
  if (comparison != 0 && comparison != 1) return false;
  checkMode = comparison == 0 ? 3 : 4;
  selectMode = comparison == 0 ? 4 : 5;
  return true;
}

void AddInfoFieldItem(ProfileConversionContext& c, const InfoField& f) {
  if (!c.Flag(f.problem)) return;
  c.Out().SelectAll();
  int32_t checkMode = 0, selectMode = 0;
  if (!InfoModes(c, f, checkMode, selectMode)) return;
  const GText text = c.Profile().GetValue(f.value);
  // The fix replaces the check: documents that meet the comparison get the text kept under
  // fixValue, and nothing is reported under the severity key.
  if (c.FixesEnabled() && c.Flag(f.fix)) {
    c.Append(SelectByDocumentInfoItem(f.field, selectMode, text));
    c.Fix(ChangeDocumentInfoItem(f.changeField, false, c.Profile().GetValue(f.fixValue)));
    return;
  }
  c.Check(CheckInfoFieldItem(f.field, checkMode, text), c.Sev(f.report));
}

// Differs from AddInfoFieldItem in that the fix does not end the item. It deals with one special
// case, so the profile's own comparison still has to be checked afterwards.
void AddProducerItem(ProfileConversionContext& c) {
  const InfoField& f = kProducer;
  if (!c.Flag(f.problem)) return;
  c.Out().SelectAll();
  int32_t checkMode = 0, selectMode = 0;
  if (!InfoModes(c, f, checkMode, selectMode)) return;
  if (c.FixesEnabled() && c.Flag(f.fix)) {
    // An empty producer gets "Unknown", whatever the comparison.
    c.Append(SelectByDocumentInfoItem(f.field, 3, GText()));
    c.Fix(ChangeDocumentInfoItem(f.changeField, false, GText("Unknown")));
  }
  // Leaves the narrow selection made for the fix, so the check covers more than the documents that
  // had an empty producer.
  c.Out().SelectAll();
  c.Check(CheckInfoFieldItem(f.field, checkMode, c.Profile().GetValue(f.value)), c.Sev(f.report));
}

void AddModificationDateItem(ProfileConversionContext& c) {
  if (!c.Flag(4018)) return;
  c.Out().SelectAll();
  if (c.FixesEnabled() && c.Flag(4211))
    c.Fix(PlainFixItem(3111));
  else
    c.Check(PlainCheckItem(3110), c.Sev(4106));
}

void AddSecurityMethodChecks(ProfileConversionContext& c) {
  if (!c.Flag(5000)) return;
  c.Out().SelectAll();
  struct Method {
    int32_t key, method;
    bool mustBe;
  };
  // Method 0 occurs twice with opposite demands, under 5001 and 5004. Every flagged row adds its
  // own check, and all of them share severity key 5100.
  static constexpr Method kMethods[] = {{5001, 0, false}, {5002, 1, false},  {5003, 2, false},
                                        {34000, 8, false}, {34001, 10, false}, {5004, 0, true}};
  for (const Method& m : kMethods)
    if (c.Flag(m.key)) c.Check(CheckDocumentSecurityItem(m.method, m.mustBe), c.Sev(5100));
}

void AddPermissionChecks(ProfileConversionContext& c) {
  c.Out().SelectAll();
  // For these first two permissions any value other than 1 counts as false, so a check is added
  // even for a damaged value. The table below is stricter and skips a value that is neither 0 nor
  // 1.
  if (c.Flag(5005)) c.Check(CheckDocumentPermissionsItem(1, c.Int(5006) == 1), c.Sev(5101));
  if (c.Flag(5007)) c.Check(CheckDocumentPermissionsItem(2, c.Int(5008) == 1), c.Sev(5102));
  struct Permission {
    int32_t problem, value, report, permission;
  };
  static constexpr Permission kOthers[] = {{5013, 5014, 5105, 4}, {5009, 5010, 5103, 5}, {5015, 5016, 5106, 6},
                                           {5017, 5018, 5107, 7}, {5011, 5012, 5104, 8}, {5019, 5020, 5108, 9}};
  for (const Permission& p : kOthers) {
    if (!c.Flag(p.problem)) continue;
    c.Out().SelectAll();
    const int32_t value = c.Int(p.value);
    if (value == 0 || value == 1) c.Check(CheckDocumentPermissionsItem(p.permission, value == 1), c.Sev(p.report));
  }
}
}  // namespace

// The steps share one context, and so one appender, but make their own selections and do not build
// on an earlier step's scope. The order of calls is the order of the items in the sequence.
void AddDocFormatItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  AddVersionItem(c);
  AddCompressionItem(c);
  AddDataFormatItem(c);
  AddSimpleDocumentCheck(c, 3010, CheckDocumentFlagsItem(2, 1), 3103);
  AddSimpleDocumentCheck(c, 3011, CheckDocumentFlagsItem(1, 0), 3104);
  AddBindingItem(c);
  AddTrapItem(c);
  AddSimpleDocumentCheck(c, 3018, PlainCheckItem(3183), 3107);
}

void AddDocInfoItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  for (const InfoField& f : kFields) AddInfoFieldItem(c, f);
  AddProducerItem(c);
  // Kept out of kFields because the producer, which needs its own routine, comes between the other
  // fields and this one in key order.
  AddInfoFieldItem(c, kCreator);
  AddModificationDateItem(c);
}

void AddSecurityItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  AddSecurityMethodChecks(c);
  AddPermissionChecks(c);
}
