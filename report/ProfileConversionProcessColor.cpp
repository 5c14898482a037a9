// Builders of the current numbering for colour management and the
// process, screen and spot colour categories: the colour remappings that convert colours and the colour
// type checks.
#include <vector>

#include "color/XAColor.h"
#include "operations/checks/XAVCheckColorType.h"
#include "operations/checks/XAVCheckNumberOfSeparations.h"
#include "operations/checks/XAVCheckSpotColorAmbiguity.h"
#include "operations/checks/XAVCheckSpotColors.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "operations/checks/XAVDocumentPropertyChecks.h"
#include "operations/fixes/XAVColorManagement.h"
#include "operations/fixes/XAVRemapColor.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "operations/framework/XAVActionSequence.h"
#include "profiles/JobProfile.h"
#include "report/ProfileConversion.h"
#include "report/ProfileConversionContext.h"

namespace {
// Space codes for the remap rules. They are not the kind numbers of XAVCheckColorType: key 11001
// converts spaces 5 and 4 here but is checked with kinds 7 and 8.
constexpr int32_t kGray = 1, kRGB = 2, kCMYK = 3, kCalGray = 4, kCalRGB = 5, kLab = 6, kICC = 7;
constexpr int32_t kSeparation = XARemapRule::kSpotSpace;

// Sets only the source and leaves the target at the rule's default, which keeps the colour.
// Convert starts from this rule and adds the target.
XARemapRule Keep(int32_t space) {
  XARemapRule rule;
  rule.fromSpace = space;
  return rule;
}

XARemapRule Convert(int32_t space, int32_t toSpace) {
  XARemapRule rule = Keep(space);
  rule.toKind = XARemapRule::kToSpace;
  rule.toSpace = toSpace;
  return rule;
}

// Matches colours by a special class, such as gray or black, instead of by their space. The two
// helpers below add a target to it.
XARemapRule Special(int32_t special) {
  XARemapRule rule;
  rule.fromKind = XARemapRule::kFromSpecial;
  rule.special = special;
  return rule;
}

XARemapRule SpecialToColor(int32_t special, const XAColor& color) {
  XARemapRule rule = Special(special);
  rule.toKind = XARemapRule::kToColor;
  rule.toColor = color;
  return rule;
}

XARemapRule SpecialToSpace(int32_t special, int32_t space) {
  XARemapRule rule = Special(special);
  rule.toKind = XARemapRule::kToSpace;
  rule.toSpace = space;
  return rule;
}

// Uses the rules exactly as given. It adds neither a selection nor a closing rule for other
// colours, so the caller must provide both, unlike with AddRemapColorOperation.
void AppendRemap(ProfileConversionContext& c, const std::vector<XARemapRule>& rules) {
  auto* remap = new XAVRemapColor(rules);
  remap->SetEnabled(c.LogFixes());
  c.Out().Sequence().Append(remap);
}

void AppendCheck(ProfileConversionContext& c, XAVOperation* check, int32_t reportKey) {
  check->SetSeverity(c.Sev(reportKey));
  c.Out().Sequence().Append(check);
}

// The screen fixes: every colour to DeviceCMYK first, then grays and blacks
// apart, the two kept spaces kept and the rest to the screen space.
void AddScreenRemaps(ProfileConversionContext& c, int32_t keepA, int32_t keepB, int32_t screenSpace) {
  c.Out().SelectAll();
  // Spot colours are converted in an operation of their own, so the second operation already finds
  // them as CMYK and can send them on to the screen space.
  AppendRemap(c, {Convert(kSeparation, kCMYK)});
  // Has no source set and serves as the catch-all. It must stay last in the list, because an
  // earlier matching rule takes the colour first.
  XARemapRule rest;
  rest.toKind = XARemapRule::kToSpace;
  rest.toSpace = screenSpace;
  // The gray and black rules stand before the Keep rules so that they are tried first.
  // XAColor(0.0) has a single component and is black in gray.
  AppendRemap(c, {SpecialToSpace(XARemapRule::kSpecialGray, kGray),
                  SpecialToColor(XARemapRule::kSpecialBlack, XAColor(0.0)), Keep(keepA), Keep(keepB), rest});
}
}  // namespace

// Completes the rules with a closing one for all other colours and appends them as one operation
// behind its own selection. The vector is taken by reference and comes back empty.
void AddRemapColorOperation(XAVActionSequence& sequence, std::vector<XARemapRule>& rules, bool logFlag) {
  // With no rules nothing is appended, not even the selection, so callers may pass a list that no
  // key has filled.
  if (rules.empty()) return;
  sequence.Append(new XAVSelectionOperator(1));
  XARemapRule allOther;
  allOther.fromKind = XARemapRule::kFromAllOther;
  rules.push_back(allOther);
  auto* remap = new XAVRemapColor(rules);
  remap->SetEnabled(logFlag);
  sequence.Append(remap);
  // AddProcessColorFixes goes on to fill the same vector with push_back; without this the old
  // rules would end up in its next operation as well.
  rules.clear();
}

void AddProcessColorFixes(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.FixesEnabled()) return;
  // Read once and passed to every remap, as AddRemapColorOperation does not see the profile
  // context.
  const bool log = c.LogFixes();
  std::vector<XARemapRule> rules;
  if (c.Flag(11010) && c.Flag(11204)) {
    // Grays become the temporary separation, which the next rule converts
    // to black-only CMYK. DeviceGray is kept here: a Separation keep rule
    // would catch the temporary separation first and leave it as it is.
    XAColor temp;
    temp.MakeSeparation("Temp Space", 0, 0, 0, 1, 1);
    // The target kind is a space, and toColor names the separation to use in it, so both must be
    // set.
    XARemapRule toTemp = SpecialToSpace(XARemapRule::kSpecialGray, kSeparation);
    toTemp.toColor = temp;
    rules = {Keep(kRGB), Keep(kGray), toTemp, Convert(kSeparation, kCMYK)};
    AddRemapColorOperation(sequence, rules, log);
    // The second pass deals with the grays in RGB that the first one kept. CMYK is kept this time,
    // or the black-only grays just made would turn into DeviceGray.
    rules = {Keep(kCMYK), Keep(kGray), SpecialToSpace(XARemapRule::kSpecialGray, kGray)};
    AddRemapColorOperation(sequence, rules, log);
  }
  if (c.Flag(11011) && c.Flag(11205)) {
    // Works in two passes like the grays: black outside RGB and gray becomes CMYK 0, 0, 0, 1, then
    // black outside CMYK and gray becomes gray 0.0.
    rules = {Keep(kRGB), Keep(kGray), SpecialToColor(XARemapRule::kSpecialBlack, XAColor(0.0, 0.0, 0.0, 1.0))};
    AddRemapColorOperation(sequence, rules, log);
    rules = {Keep(kCMYK), Keep(kGray), SpecialToColor(XARemapRule::kSpecialBlack, XAColor(0.0))};
    AddRemapColorOperation(sequence, rules, log);
  }
  // The general conversions are gathered into a single operation after the gray and black passes.
  // Placed earlier, they would turn RGB grays and blacks into CMYK, which the second passes keep
  // and so would miss.
  if (c.Flag(11000) && c.Flag(11200)) rules.push_back(Convert(kRGB, kCMYK));
  // One pair of keys covers both calibrated spaces, so two rules are added.
  if (c.Flag(11001) && c.Flag(11201)) {
    rules.push_back(Convert(kCalRGB, kCMYK));
    rules.push_back(Convert(kCalGray, kCMYK));
  }
  if (c.Flag(11002) && c.Flag(11202)) rules.push_back(Convert(kLab, kCMYK));
  if (c.Flag(11003) && c.Flag(11203)) rules.push_back(Convert(kICC, kCMYK));
  AddRemapColorOperation(sequence, rules, log);
}

void AddScreenColorFixes(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.FixesEnabled()) return;
  // Each problem key pairs with its own fix key. If both pairs are on, the calibrated remaps
  // follow the device ones and work on their result.
  if (c.Flag(10000) && c.Flag(10200)) AddScreenRemaps(c, kRGB, kGray, kRGB);
  if (c.Flag(10001) && c.Flag(10201)) AddScreenRemaps(c, kCalRGB, kCalGray, kCalRGB);
}

void AddProcessColorChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  c.Out().SelectAll();
  struct Row {
    // One problem key with its report key and one or two colour kinds. A second of -1 means there
    // is no second check.
    int32_t problem, report, kind, second;
    bool ignoreProcess;
  };
  // Only 11001 has two kinds, 7 and 8, both reported under 11101. Only the first row sets
  // ignoreProcess.
  static constexpr Row kRows[] = {{11000, 11100, 0, -1, true},  {11001, 11101, 7, 8, false},
                                  {11002, 11102, 9, -1, false}, {11003, 11103, 10, -1, false},
                                  {11008, 11105, 11, -1, false}, {11009, 11106, 2, -1, false},
                                  {11010, 11107, 13, -1, false}, {11011, 11108, 14, -1, false}};
  for (const Row& r : kRows) {
    if (!c.Flag(r.problem)) continue;
    AppendCheck(c, new XAVCheckColorType(2, r.kind, true, r.ignoreProcess), r.report);
    if (r.second >= 0) AppendCheck(c, new XAVCheckColorType(2, r.second, true, r.ignoreProcess), r.report);
  }
  if (c.Flag(11004)) {
    // This comes after the colour type checks because the region narrows the selection for what
    // follows. With 11006 off, the select all from the top still applies.
    if (c.Flag(11006)) {
      int32_t box = 1;
      PageBoxToRegionBox(c.Int(11007), box);
      c.Append(SelectRegionItem(box, true, true, false));
    }
    c.Append(CheckMaximumCMYKInkCoverageItem(c.Int(11005), 2, c.Sev(11104)));
  }
}

void AddScreenColorChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  // The lists differ only in their first two kinds, 7 and 8 against 6 and 0. Every kind gets its
  // own check, so one key adds seven checks under one report key.
  static constexpr int32_t kGrayRGBKinds[] = {7, 8, 1, 9, 10, 11, 12};
  static constexpr int32_t kCalKinds[] = {6, 0, 1, 9, 10, 11, 12};
  if (c.Flag(10000)) {
    c.Out().SelectAll();
    for (int32_t kind : kGrayRGBKinds) AppendCheck(c, new XAVCheckColorType(2, kind, true, false), 10100);
  }
  if (c.Flag(10001)) {
    c.Out().SelectAll();
    for (int32_t kind : kCalKinds) AppendCheck(c, new XAVCheckColorType(2, kind, true, false), 10101);
  }
}

void AddSpotColorChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  // Narrows the selection to a page box, with box 1 as the fallback for an unknown setting. It
  // affects the checks appended after it until the next selection.
  auto restrict = [&](int32_t boxKey) {
    int32_t box = 1;
    PageBoxToRegionBox(c.Int(boxKey), box);
    c.Append(SelectRegionItem(box, true, true, false));
  };
  if (c.Flag(12000)) {
    // Both branches append a selection, since none has been made at this point.
    if (c.Flag(12001))
      restrict(12002);
    else
      c.Out().SelectAll();
    AppendCheck(c, new XAVCheckColorType(2, 12, true, true), 12100);
  }
  if (c.Flag(12003)) {
    restrict(12004);
    AppendCheck(c, new XAVCheckSpotColorByName(GBytes("All")), 12101);
  }
  // Starts again from everything, so the boxes used by the two checks above do not limit the ones
  // below.
  c.Out().SelectAll();
  if (c.Flag(12005)) AppendCheck(c, new XAVCheckSpotColorSuffix(c.Int(31015)), 12102);
  if (c.Flag(12016)) AppendCheck(c, new XAVCheckSpotColorAmbiguity(), 12104);
  if (c.Flag(12017)) AppendCheck(c, new XAVCheckSpotColorAlternative(), 12105);
  if (c.Flag(12007)) {
    // This restriction can stay in force because the separation check is the last one in the
    // function.
    if (c.Flag(12014)) restrict(12015);
    // The comparison names the problem; the check takes the requirement.
    static constexpr int32_t kModes[] = {5, 4, 3, 2, 1, 0};
    // The mode is 5 minus the comparison, so 0 gives 5 and 5 gives 0. A value out of range gives
    // 2, the same as comparison 3.
    const int32_t comparison = c.Int(12008);
    const int32_t mode = comparison >= 0 && comparison <= 5 ? kModes[comparison] : 2;
    // The custom names: the first key, then 12018 onwards up to the first
    // empty one.
    std::vector<GBytes> names;
    GBytes name = c.Profile().GetRawValue(12013);
    // The key advances after each read: the first pass stores 12013's name and reads 12018, the
    // next reads 12019. If 12013 is empty the list stays empty and the later keys are not looked
    // at, so names must be stored without gaps.
    for (int32_t key = 12018; !name.IsEmpty(); ++key) {
      names.push_back(name);
      name = c.Profile().GetRawValue(key);
    }
    AppendCheck(c, new XAVCheckNumberOfSeparations(mode, c.Int(12009), c.Flag(12010), c.Flag(12011), c.Flag(12012),
                                                   names),
                12103);
  }
}

void AddColorManagementItem(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  c.Out().SelectAll();
  // Each slot's stored ICC profile goes through a temporary file, which the
  // operation reads at once; the file is deleted in any case.
  auto* management = new XAVColorManagement();
  GFile folder = GetFolder(-2);
  for (int32_t slot = 0; slot < XAVColorManagement::kSlotCount; ++slot) {
    GFile file;
    // If no temporary file can be made, only this slot is skipped and keeps its initial state; the
    // others are still tried.
    if (!folder.CreateUniqueFile(GText("CrProfile_XXX.icm"), nullptr, false, file)) continue;
    // The key is 9300 plus the slot, so slot 2 is read from 9302. A slot whose value cannot be
    // extracted gets no profile.
    if (profile.ExtractFileValue(9300 + slot, file)) management->SetSlotProfile(slot, file);
    if (file.Exists()) file.Delete();
  }
  // Colour management is set up whatever the general fix keys say.
  sequence.Append(management);
  // Only the presence check depends on a key. It follows the colour management operation in the
  // sequence.
  if (c.Flag(9000)) AppendCheck(c, new XAVCheckColorManagementPresence(), 9100);
}
