// Builders of the current numbering for image compression, annotations,
// document metadata, PDF/X and the later extension categories.
#include "color/XAColor.h"
#include "foundation/base/GText.h"
#include "operations/checks/XAVCheckPDFXOutputIntent.h"
#include "operations/fixes/XAVChangeDefaultColorSpaces.h"
#include "operations/fixes/XAVChangePDFXOutputIntent.h"
#include "operations/selections/XAVSelectPDFXOutputIntent.h"
#include "profiles/JobProfile.h"
#include "report/ProfileConversion.h"
#include "report/ProfileConversionContext.h"

namespace {
// Ties a setting flag to the annotation kinds it stands for; one flag may bring several bits.
struct AnnotationMask {
  int32_t key;
  int32_t mask;
};
// No bit occurs in both this table and the next, so the two masks can be ORed into one without a
// kind being counted under both. Keep it so when adding an entry.
constexpr AnnotationMask kType1Masks[] = {{28001, 0x1}, {28002, 0x395FF0}, {28003, 0x2}};
constexpr AnnotationMask kType2Masks[] = {{28008, 0x100000C}, {28009, 0x8000},  {28010, 0x20000},
                                          {28011, 0x2000},    {34010, 0x800000}, {34011, 0x400000},
                                          {28012, 0x40000000}};
// Every annotation kind that the PDF/X items look at.
constexpr int32_t kPDFXAnnotations = 0x4FFF7FFF;
constexpr int32_t kExternalLinks = 7;
constexpr const char* kPDFXProfileFile = "pdfxProfile_XXX.icm";

// An output condition of the PDF/X items: the version, what is tested (or
// written), the condition texts and the profile's colour (invalid: none).
struct PDFXCondition {
  bool pdfx1a = false;
  bool useCharacterization = false;
  bool useProfile = false;
  GText identifier, registry, colorSpace;
  XAColor color{-1.0};
};

// Fits any operation with a SetCondition of this shape. Returning the operation in its own type
// lets the call be nested in Append, Check or Fix, so the selection, fix and check get their
// arguments in one agreed order.
template <class Operation>
Operation* WithCondition(Operation* op, const PDFXCondition& c) {
  op->SetCondition(c.pdfx1a, c.useCharacterization, c.useProfile, c.identifier, c.registry, c.colorSpace, c.color);
  return op;
}

// The array is taken by reference so that its length is deduced. Flags 28001 and 28003 together
// give 0x1 | 0x2 = 0x3; a result of 0 means that no kind is flagged, and callers must test for it
// before building an item.
template <size_t N>
int32_t MaskOf(const ProfileConversionContext& c, const AnnotationMask (&masks)[N]) {
  int32_t mask = 0;
  for (const AnnotationMask& m : masks)
    if (c.Flag(m.key)) mask |= m.mask;
  return mask;
}

int32_t RegionBoxOf(const ProfileConversionContext& c, int32_t key) {
  // Box 1 stands unless PageBoxToRegionBox writes another one for the setting.
  int32_t box = 1;
  PageBoxToRegionBox(c.Int(key), box);
  return box;
}
}  // namespace

void AddLossyCompressionCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(26013)) return;
  c.Out().SelectAll();
  c.Check(CheckImageCompressionItem(8, 2, c.Real(26014)), c.Sev(26102));
}

// Gathers the flagged annotation kinds into a mask and tries to report both groups in one check.
// With 28001 and 28009 flagged, no restriction and equal severities, the mask is 0x1 | 0x8000 =
// 0x8001 in a single check.
void AddAnnotationChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  int32_t mask = 0;
  if (c.Flag(28000)) mask = MaskOf(c, kType1Masks);
  const bool restricted = c.Flag(28004);
  // The first kind gets a check of its own when it is restricted to a box or
  // reported at another severity; else it joins the second kind's check.
  if (mask != 0 && (restricted || c.Sev(28101) != c.Sev(28100))) {
    if (restricted)
      c.Append(SelectRegionItem(RegionBoxOf(c, 28006), c.Int(28005) == 0, true, true));
    else
      c.Out().SelectAll();
    c.Check(CheckAnnotationsTypeItem(mask), c.Sev(28100));
    // Already reported above, so these kinds must not turn up again in the check of the second
    // group.
    mask = 0;
  }
  if (c.Flag(28007)) mask |= MaskOf(c, kType2Masks);
  // The mask may hold first-group kinds alone, when 28007 is off. Severity 28101 is right for them
  // too, because they get this far only if both severities are equal.
  if (mask != 0) {
    c.Out().SelectAll();
    c.Check(CheckAnnotationsTypeItem(mask), c.Sev(28101));
  }
  if (c.Flag(28013)) {
    const bool printing = c.Int(28014) == 0;
    c.Append(SelectAnnotationsByPrintSettingItem(printing));
    c.Check(CheckAnnotationsPrintSettingItem(printing), c.Sev(28102));
  }
  if (c.Flag(28015)) {
    c.Out().SelectAll();
    c.Check(CheckExternalLinkAnnotationsItem(kExternalLinks), c.Sev(28103));
  }
}

void AddAnnotationFixes(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.FixesEnabled()) return;
  int32_t mask = 0;
  const bool restricted = c.Flag(28004);
  // Moving needs a box to move against, so 28201 counts only together with the restriction.
  // Without a restriction this condition therefore means removal, which is what happens to the
  // kinds left in the mask further down.
  if (c.Flag(28000) && (c.Flag(28200) || (restricted && c.Flag(28201)))) {
    mask = MaskOf(c, kType1Masks);
    if (mask != 0 && restricted) {
      const bool inside = c.Int(28005) == 0;
      const int32_t box = RegionBoxOf(c, 28006);
      c.Append(SelectRegionItem(box, inside, true, true));
      c.Append(SelectAnnotationsItem(mask));
      // Joins the region and the kinds, so that just the flagged annotations on the chosen side of
      // the box are touched.
      c.Out().And();
      // Removal wins when both fixes are asked for. The move gets the opposite side: annotations
      // selected inside the box are passed with false, those outside with true.
      if (c.Flag(28200))
        c.Fix(RemoveSelectionItem());
      else
        c.Fix(MoveObjectsPageBoxItem(box, !inside));
      // Without this the removal below, which knows no region, would delete the same kinds
      // wherever they are on the page.
      mask = 0;
    }
  }
  if (c.Flag(28007) && c.Flag(28202)) mask |= MaskOf(c, kType2Masks);
  if (mask != 0) {
    c.Append(SelectAnnotationsItem(mask));
    c.Fix(RemoveSelectionItem());
  }
  if (c.Flag(28013)) {
    const bool printing = c.Int(28014) == 0;
    // Again removal goes before change. The change passes the opposite of the selected print
    // setting, so annotations found as printing are given the non-printing value.
    if (c.Flag(28203)) {
      c.Append(SelectAnnotationsByPrintSettingItem(printing));
      c.Fix(RemoveSelectionItem());
    } else if (c.Flag(28204)) {
      c.Append(SelectAnnotationsByPrintSettingItem(printing));
      c.Fix(ChangeAnnotationsPrintSettingItem(!printing));
    }
  }
  if (c.Flag(28015) && c.Flag(28205)) {
    c.Append(SelectExternalLinkAnnotationsItem(kExternalLinks));
    c.Fix(RemoveSelectionItem());
  }
}

void AddMetadataFixes(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(1026) || !c.FixesEnabled()) return;
  // A fix needs its problem flagged as well; a fix key left on under a problem that is switched
  // off does nothing.
  auto on = [&](int32_t problem, int32_t fix) { return c.Flag(problem) && c.Flag(fix); };
  c.Out().SelectAll();
  if (on(29000, 29200)) c.Fix(PlainFixItem(3163));
  // Three problems share one removal item. With 29001 and 29003 to be fixed, parts is 0x2 | 0x4 =
  // 0x6.
  int32_t parts = 0;
  if (on(29001, 29201)) parts |= 0x2;
  if (on(29002, 29202)) parts |= 0x20;
  if (on(29003, 29203)) parts |= 0x4;
  if (parts != 0) c.Fix(RemoveMetaInformationItem(parts));
  if (on(29004, 29204)) c.Fix(PlainFixItem(3187));
  if (on(29005, 29205)) c.Fix(PlainFixItem(3160));
  if (on(31012, 31207)) c.Fix(PlainFixItem(3204));
  if (on(31017, 31210)) c.Fix(PlainFixItem(3212));
}

void AddMetadataChecks(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(1026)) return;
  c.Out().SelectAll();
  // Contents 0 to 3 follow their keys: content 2 is flagged by 29002 and takes its severity from
  // 29102. Key 29004 breaks the run with a check of its own, so content 4 belongs to 29005.
  for (int32_t content = 0; content < 4; ++content)
    if (c.Flag(29000 + content)) c.Check(CheckDocumentContainsItem(content), c.Sev(29100 + content));
  if (c.Flag(29004)) c.Check(PlainCheckItem(3154), c.Sev(29104));
  if (c.Flag(29005)) c.Check(CheckDocumentContainsItem(4), c.Sev(29105));
  if (c.Flag(31012)) c.Check(PlainCheckItem(3203), c.Sev(31101));
  if (c.Flag(31017)) c.Check(PlainCheckItem(3211), c.Sev(31104));
}

void AddPDFXGeneralItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (c.Flag(31000)) {
    if (c.FixesEnabled() && c.Flag(30200)) {
      // The fix works on this one kind of object, which is why everything is selected again before
      // the check.
      c.Out().SelectKind(0x40000);
      c.Fix(RemoveSelectionItem());
    }
    c.Out().SelectAll();
    // This item takes its severity as a parameter, hence Append and not Check.
    c.Append(CheckInlinePSItem(c.Sev(30100)));
  }
  // Serves both the trapnet and the version key items below, which add no selection of their own.
  c.Out().SelectAll();
  if (c.Flag(31002)) c.Check(CheckPDFXTrapnetsItem(c.Int(31004) == 1), c.Sev(30102));
  if (c.Flag(31003)) {
    const bool pdfx3 = c.Int(30004) != 0;
    // Fix and check are given the same version, and the check comes after the fix in the sequence.
    if (c.FixesEnabled() && c.Flag(30205)) c.Fix(ChangePDFXVersionKeyItem(pdfx3));
    c.Check(CheckPDFXVersionKeyItem(pdfx3), c.Sev(30103));
  }
  if (c.Flag(31013)) {
    c.Out().SelectAll();
    c.Check(PlainCheckItem(3205), c.Sev(31102));
  }
  if (c.Flag(31014)) {
    c.Out().SelectAll();
    c.Check(PlainCheckItem(3208), c.Sev(31103));
  }
  if (c.Flag(31018)) {
    c.Append(SelectAnnotationsItem(kPDFXAnnotations));
    c.Check(PlainCheckItem(3210), c.Sev(31105));
  }
}

void AddPDFXAnnotationFix(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.FixesEnabled() || !c.Flag(31018) || !c.Flag(31211)) return;
  c.Append(SelectRegionItem(4, true, true, true, true));
  // The mask leaves out bit 0x8000, the kind that 28009 flags among the annotation items;
  // AddPDFXGeneralItems checks with this same mask.
  c.Append(SelectAnnotationsItem(kPDFXAnnotations));
  c.Out().And();
  if (c.Int(31212) != 0)
    c.Fix(MoveObjectsPageBoxItem(4, false, true));
  else
    c.Fix(RemoveSelectionItem());
}

// For the output intent, one condition drives the selection, the optional fix and the check. For
// the default colour spaces the same order holds: select, fix if asked for, then check.
void AddPDFXColorItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  const JobProfile& p = c.Profile();
  if (c.Flag(31001)) {
    PDFXCondition condition;
    condition.pdfx1a = c.Int(31005) == 0;
    condition.useCharacterization = c.Int(31008) != 0;
    condition.useProfile = c.Int(31006) != 0;
    // The texts are read just for setting 0. With another value the characterization still takes
    // part, but without texts from the profile; the colour below follows the same pattern with
    // 31007.
    if (condition.useCharacterization && c.Int(31009) == 0) {
      condition.identifier = p.GetValue(35004);
      condition.registry = p.GetValue(35005);
      condition.colorSpace = p.GetValue(35006);
    }
    if (condition.useProfile && c.Int(31007) == 0)
      LoadEmbeddedProfileColor(p, 31201, kPDFXProfileFile, condition.color);
    c.Append(WithCondition(new XAVSelectPDFXOutputIntent(), condition));
    const bool fixStandard = c.FixesEnabled() && c.Flag(31202);
    const bool fixICC = c.FixesEnabled() && c.Flag(31200);
    if (fixStandard || fixICC) {
      // Starts from the tested condition, so the fix reuses the texts and colour already read.
      // Only the two use flags are replaced, by what is to be written.
      PDFXCondition fix = condition;
      fix.useCharacterization = fixStandard;
      fix.useProfile = fixICC;
      // If the condition did not test a characterization there are no texts to reuse, and the fix
      // has its own under 35007 to 35009.
      if (fixStandard && !condition.useCharacterization) {
        fix.identifier = p.GetValue(35007);
        fix.registry = p.GetValue(35008);
        fix.colorSpace = p.GetValue(35009);
      }
      if (fixICC && !condition.useProfile) LoadEmbeddedProfileColor(p, 31201, kPDFXProfileFile, fix.color);
      c.Fix(WithCondition(new XAVChangePDFXOutputIntent(), fix));
    }
    // Takes the original condition and not the fix's copy, so what is reported does not depend on
    // what the fix was told to write.
    c.Check(WithCondition(new XAVCheckPDFXOutputIntent(), condition), c.Sev(30101));
  }
  if (c.Flag(31011)) {
    c.Append(SelectDefaultColorSpacesItem(true));
    if (c.FixesEnabled() && c.Flag(31203)) {
      // A model without a kept profile keeps no default space.
      XAColor gray(-1.0), rgb(-1.0), cmyk(-1.0);
      // One file name serves three loads because each call deletes its file before it returns. The
      // result tells whether the colour is valid, so a kept profile that yields no valid colour
      // also counts as none.
      const bool hasGray = LoadEmbeddedProfileColor(p, 31204, kPDFXProfileFile, gray);
      const bool hasRGB = LoadEmbeddedProfileColor(p, 31205, kPDFXProfileFile, rgb);
      const bool hasCMYK = LoadEmbeddedProfileColor(p, 31206, kPDFXProfileFile, cmyk);
      auto* fix = new XAVChangeDefaultColorSpaces();
      fix->SetDefaultColors(hasGray ? &gray : nullptr, hasRGB ? &rgb : nullptr, hasCMYK ? &cmyk : nullptr);
      c.Fix(fix);
    }
    c.Check(CheckDefaultColorSpacesItem(true), c.Sev(31100));
  }
}

void AddDocumentCompressionItems(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(33002)) return;
  c.Out().SelectAll();
  // The fix is optional and the check is not: when both are added they share the selection above,
  // fix first.
  if (c.FixesEnabled() && c.Flag(33103)) c.Fix(PlainFixItem(3243));
  c.Check(PlainCheckItem(3242), c.Sev(33101));
}

void AddLayersCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(33003)) return;
  c.Out().SelectAll();
  c.Check(PlainCheckItem(3244), c.Sev(33102));
}

void AddPageScalingCheck(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.Flag(34003)) return;
  c.Out().SelectAll();
  c.Check(PlainCheckItem(3306), c.Sev(34101));
}

void AddPageScalingFix(XAVActionSequence& sequence, const JobProfile& profile) {
  ProfileConversionContext c(sequence, profile);
  if (!c.FixesEnabled() || !c.Flag(34003) || !c.Flag(34201)) return;
  // Setting 0 passes true, any other value false. Unlike the check for the same problem key, this
  // fix is appended without a selection before it.
  c.Fix(PageScalingFactorItem(c.Int(34202) == 0));
}
