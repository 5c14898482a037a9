// Builders of the current numbering for the page categories: page
// information, page size and page box layout. The operations are made with
// their constructors, so every parameter goes in as the class defines it.
#include <memory>
#include <vector>

#include "foundation/base/XARect.h"
#include "operations/actions/XAVChangePageBox.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/checks/XAVCheckPageBox.h"
#include "operations/checks/XAVCheckPageBoxLayout.h"
#include "operations/checks/XAVCheckPageFormat.h"
#include "operations/checks/XAVCheckPageOrientation.h"
#include "operations/checks/XAVCheckPageRegions.h"
#include "operations/checks/XAVPageCountChecks.h"
#include "operations/fixes/XAVChangeNumberOfPages.h"
#include "operations/fixes/XAVChangePageBoxLayout.h"
#include "operations/fixes/XAVChangePageFormat.h"
#include "operations/fixes/XAVChangePageOrientation.h"
#include "operations/fixes/XAVRemoveEmptyPage.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectRegion.h"
#include "profiles/JobProfile.h"
#include "report/ProfileConversion.h"
#include "report/ProfileConversionContext.h"

namespace {
// Passed both to the page format and page box fixes and to the format checks, so that a fix and
// its check measure with the same tolerance.
constexpr double kPageTolerance = 0.25;

// The page box code of a box setting, MediaBox for a value outside 0 to 4.
int32_t BoxOf(const ProfileConversionContext& c, int32_t key) {
  // The preset 1 is the fallback: it remains when PageBoxToRegionBox does not accept the setting.
  int32_t box = 1;
  PageBoxToRegionBox(c.Int(key), box);
  return box;
}

// The position code of a profile's position choice (0: not moved).
int32_t PositionOf(const ProfileConversionContext& c, int32_t key) {
  // The index is the profile's choice and the entry the operation's code, so choice 0 gives 4 and
  // choice 5 gives 6. The range test guards the array access.
  static constexpr int32_t kPositions[] = {4, 5, 2, 3, 1, 6};
  const int32_t choice = c.Int(key);
  return choice >= 0 && choice <= 5 ? kPositions[choice] : 0;
}

// The rectangle starts at the origin because only its width and height carry information; the
// position is passed separately.
XARect SizeRect(double width, double height) { return XARect{0, 0, width, height}; }

// The unnamed namespace gives this source file its own copy, so it does not clash with the helper
// of the same name in the other builders.
void AppendCheck(ProfileConversionContext& c, XAVOperation* check, int32_t reportKey) {
  check->SetSeverity(c.Sev(reportKey));
  c.Out().Sequence().Append(check);
}

void AppendFix(ProfileConversionContext& c, XAVOperation* fix) {
  fix->SetEnabled(c.LogFixes());
  c.Out().Sequence().Append(fix);
}

// A fix counts only while its problem key is on too. Turning a problem off therefore also turns
// off its fix, whatever the fix key says.
bool FixOn(const ProfileConversionContext& c, int32_t problem, int32_t fix) {
  return c.FixesEnabled() && c.Flag(problem) && c.Flag(fix);
}

void AddEmptyPagesFix(ProfileConversionContext& c) {
  if (!FixOn(c, 8000, 8200)) return;
  c.Out().SelectAll();
  // The box setting matters only when 8001 is on. Otherwise the fix gets -1 for the box, where the
  // matching check in AddEmptyPagesCheck gets 1.
  const bool outside = c.Flag(8001);
  AppendFix(c, new XAVRemoveEmptyPage(outside, outside ? BoxOf(c, 8002) : -1));
}

void AddNumberOfPagesFix(ProfileConversionContext& c) {
  if (!FixOn(c, 8003, 8201)) return;
  c.Out().SelectAll();
  // Choice 0 uses mode 1 with the number in 8203, choice 1 uses mode 2 with the number in 8204.
  // Any other choice gives mode 1 with 0.
  switch (c.Int(8202)) {
    case 0: AppendFix(c, new XAVChangeNumberOfPages(1, c.Int(8203))); break;
    case 1: AppendFix(c, new XAVChangeNumberOfPages(2, c.Int(8204))); break;
    default: AppendFix(c, new XAVChangeNumberOfPages(1, 0)); break;
  }
}

void AddEmptyPagesCheck(ProfileConversionContext& c) {
  if (!c.Flag(8000)) return;
  c.Out().SelectAll();
  if (c.Flag(8001))
    AppendCheck(c, new XAVCheckEmptyPages(true, BoxOf(c, 8002)), 8100);
  else
    AppendCheck(c, new XAVCheckEmptyPages(false, 1), 8100);
}

void AddNumberOfPagesCheck(ProfileConversionContext& c) {
  if (!c.Flag(8003)) return;
  c.Out().SelectAll();
  // Turns the stored comparison into the check's mode: 0 gives 5, 2 gives 4 and 5 gives 1.
  static constexpr int32_t kModes[] = {5, 6, 4, 3, 2, 1};
  // These values stand when 8004 holds an unknown choice, so a check is appended even then, with
  // mode 3 and value 0.
  int32_t mode = 3, value = 0;
  switch (c.Int(8004)) {
    case 0: {
      const int32_t comparison = c.Int(8005);
      mode = comparison >= 0 && comparison <= 5 ? kModes[comparison] : 3;
      value = c.Int(8006);
      break;
    }
    case 1: {
      // Value 0 gives mode 8 and 1 gives mode 7; both leave the number at 0, as it is not read
      // from the profile here.
      const int32_t oddEven = c.Int(8007);
      mode = oddEven == 0 ? 8 : oddEven == 1 ? 7 : 3;
      break;
    }
    case 2:
      mode = 9;
      value = c.Int(8008);
      break;
    default:
      break;
  }
  AppendCheck(c, new XAVCheckNumberOfPages(mode, value), 8101);
}

void AddOrientationFix(ProfileConversionContext& c) {
  if (!FixOn(c, 7002, 7306)) return;
  c.Out().SelectAll();
  // Code 567 is the result for an unknown radio value as well as for radio 1 with a nonzero 7308.
  // Radio 0 gives 569, and radio 1 with 7308 at 0 gives 568.
  int32_t code = 567;
  const int32_t radio = c.Int(7307);
  if (radio == 0) code = 569;
  if (radio == 1) code = c.Int(7308) == 0 ? 568 : 567;
  AppendFix(c, new XAVChangePageOrientation(code));
}

// Limits only the first dimension: its flag is true and the other pair is 0, 0. The limits come
// from 7007 and 7008, the same keys the check in AddPageSizeChecks reads.
void AddColumnsFix(ProfileConversionContext& c, int32_t box) {
  if (!FixOn(c, 7006, 7311)) return;
  c.Out().SelectAll();
  AppendFix(c, new XAVChangePageFormat(true, false, c.Real(7007), c.Real(7008), 0, 0, kPageTolerance, box));
}

// The mirror of AddColumnsFix, with the flags swapped and the limits in the second pair.
void AddRowsFix(ProfileConversionContext& c, int32_t box) {
  if (!FixOn(c, 7009, 7312)) return;
  c.Out().SelectAll();
  AppendFix(c, new XAVChangePageFormat(false, true, 0, 0, c.Real(7010), c.Real(7011), kPageTolerance, box));
}

// The scaling flag of the media size form: off only when the page scaling
// fix removes the scaling factor and scales the page itself.
bool ScalingFlag(const ProfileConversionContext& c) {
  // All four conditions are needed for false. If 34202 is 1, for example, the flag stays true even
  // with the three keys on.
  return !(c.Flag(1033) && c.Flag(34003) && c.Flag(34201) && c.Int(34202) == 0);
}

void AddSameSizeFix(ProfileConversionContext& c, int32_t box) {
  if (!FixOn(c, 7001, 7300)) return;
  c.Out().SelectAll();
  const int32_t position = PositionOf(c, 7305);
  // Radio 1 sets an explicit size from 7303 and 7304. Radio 0 uses the other constructor, with 1.0
  // or 2.0 as its first argument. Other values of 7301 or 7302 append no fix.
  const int32_t radio = c.Int(7301);
  if (radio == 1) {
    AppendFix(c, new XAVChangePageBox(box, SizeRect(c.Real(7303), c.Real(7304)), position, false, kPageTolerance,
                                      false));
  } else if (radio == 0) {
    const int32_t which = c.Int(7302);
    if (which == 0 || which == 1)
      AppendFix(c, new XAVChangePageBox(which == 0 ? 1.0 : 2.0, position, box, kPageTolerance, false, ScalingFlag(c)));
  }
}

// Uses the size in 7004 and 7005, which the check for 7003 compares with too. The closing flag is
// true here and false in the explicit size form of AddSameSizeFix.
void AddSizeFix(ProfileConversionContext& c, int32_t box) {
  if (!FixOn(c, 7003, 7309)) return;
  c.Out().SelectAll();
  AppendFix(c, new XAVChangePageBox(box, SizeRect(c.Real(7004), c.Real(7005)), PositionOf(c, 7310), false,
                                    kPageTolerance, true));
}

// Each check gets its own select all, so the blocks do not depend on each other or on a selection
// left by an earlier step.
void AddPageSizeChecks(ProfileConversionContext& c, int32_t box) {
  if (c.Flag(7002)) {
    c.Out().SelectAll();
    AppendCheck(c, new XAVCheckPageOrientation(971), 7201);
  }
  if (c.Flag(7006)) {
    c.Out().SelectAll();
    XAVPageFormat format{c.Real(7007), c.Real(7008), 0, 0, true, false, kPageTolerance, box};
    AppendCheck(c, new XAVCheckPageFormat(format), 7203);
  }
  if (c.Flag(7009)) {
    c.Out().SelectAll();
    XAVPageFormat format{0, 0, c.Real(7010), c.Real(7011), false, true, kPageTolerance, box};
    AppendCheck(c, new XAVCheckPageFormat(format), 7204);
  }
  if (c.Flag(7001)) {
    c.Out().SelectAll();
    AppendCheck(c, new XAVCheckPagesHaveSameSize(box), 7200);
  }
  if (c.Flag(7003)) {
    c.Out().SelectAll();
    AppendCheck(c, new XAVCheckPageBox(box, SizeRect(c.Real(7004), c.Real(7005)), true), 7202);
  }
}

// Appends select all and the fix; returns the check, which the caller
// appends last of all page operations.
std::unique_ptr<XAVOperation> AddPageBoxLayoutItem(ProfileConversionContext& c) {
  // A null result tells the caller that the item is off and that no check is to be appended.
  if (!c.Flag(6000)) return nullptr;
  c.Out().SelectAll();
  // The screen layout ignores the stored offsets and crop choice: it uses 777, zero offsets and
  // 7778. Otherwise 6003 and 6002 give the offsets, and 6004 gives 7778 for 1 and 7777 for the
  // rest.
  const bool screen = c.Int(6001) == 0;
  const int32_t layout = screen ? 777 : 778;
  const double mediaOffset = screen ? 0 : c.Real(6003);
  const double bleedOffset = screen ? 0 : c.Real(6002);
  const int32_t crop = screen || c.Int(6004) == 1 ? 7778 : 7777;
  // Built from the same four values as the fix below, so both describe one layout. The unique_ptr
  // owns the check until the caller hands it to the sequence.
  std::unique_ptr<XAVOperation> check(new XAVCheckPageBoxLayout(layout, mediaOffset, bleedOffset, crop));
  if (c.FixesEnabled() && c.Flag(6200)) {
    // The box order follows the keys 6201 to 6205. It always has five entries: a setting out of
    // range becomes box 1, and duplicates are kept.
    std::vector<int32_t> order;
    for (int32_t key = 6201; key <= 6205; ++key) order.push_back(BoxOf(c, key));
    AppendFix(c, new XAVChangePageBoxLayout(layout, mediaOffset, bleedOffset, crop, order));
  }
  return check;
}
}  // namespace

// Appends the fixes of all three categories first and their checks afterwards, so that the checks
// come after the changes in the sequence. Keep this order when adding a category; a check placed
// among the fixes would precede later changes.
void AddPageOperations(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  const bool info = c.Flag(1005), size = c.Flag(1004), layout = c.Flag(1003);
  // When the fix to a given size is on, the column, row and same size fixes are left out, since
  // that fix sets the page size itself. The orientation fix still runs.
  const bool skip = FixOn(c, 7003, 7309);
  // Read once and shared by the size fixes and checks, so they refer to the same page box.
  const int32_t box = BoxOf(c, 7000);
  if (info) {
    AddEmptyPagesFix(c);
    AddNumberOfPagesFix(c);
  }
  if (size) {
    AddOrientationFix(c);
    if (!skip) {
      AddColumnsFix(c, box);
      AddRowsFix(c, box);
      AddSameSizeFix(c, box);
    }
    AddSizeFix(c, box);
  }
  // Holds the layout check while the other checks are appended, and stays null when the category
  // or the item is off.
  std::unique_ptr<XAVOperation> layoutCheck;
  if (layout) layoutCheck = AddPageBoxLayoutItem(c);
  if (info) {
    AddEmptyPagesCheck(c);
    AddNumberOfPagesCheck(c);
  }
  if (size) AddPageSizeChecks(c, box);
  if (layoutCheck) {
    c.Out().SelectAll();
    // release() gives up ownership as the check passes into the sequence; with get() the
    // unique_ptr would delete an object the sequence still refers to.
    AppendCheck(c, layoutCheck.release(), 6100);
  }
}

void AddPageRegionItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (c.Flag(8009)) {
    c.Out().SelectAll();
    const int32_t box = BoxOf(c, 8010);
    // The removal stands before the check and uses the same box. The region selection must come
    // directly before XAVRemoveSelection, because it determines what is removed.
    if (c.FixesEnabled() && c.Flag(8205)) {
      c.Out().Sequence().Append(new XAVSelectRegion(box, false, false, false));
      AppendFix(c, new XAVRemoveSelection());
    }
    AppendCheck(c, new XAVCheckObjectOutsidePageBox(box, false), 8102);
  }
  if (c.Flag(8011)) {
    c.Out().SelectAll();
    const bool margins = c.Flag(8013);
    // With 8013 off all four margins are 0.0, even if the profile still stores numbers for them.
    auto margin = [&](int32_t key) { return margins ? c.Real(key) : 0.0; };
    AppendCheck(c,
                new XAVCheckPageSafeTypeZone(BoxOf(c, 8012), margin(8014), margin(8015), margin(8016), margin(8017),
                                             c.Flag(8018), c.Flag(8019)),
                8103);
  }
}
