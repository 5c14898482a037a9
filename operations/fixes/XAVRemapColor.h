// Remap Color: the fill and stroke colours (and on request the overprint) of
// the selected elements are changed by an ordered list of rules. A rule's
// From side says which colours it matches (a colour space, one colour, a
// colour range, a special colour, or all other colours), its To side what
// becomes of them (kept, replaced by a colour, converted to a space) and its
// overprint choice. The last rule is the fall-back rule, applied only to a
// colour no other rule matched.
//
// The fix changes nothing itself: for every matched colour it runs the
// standard actions (Change Color, Convert Color, Remap DeviceN Color Space,
// Change Overprint) on the element, and each change is remembered, reported
// and undone by the action that made it.
#pragma once

#include <memory>
#include <vector>

#include "color/XAColor.h"
#include "operations/framework/XAVChangeBases.h"

// One colour remapping rule.
class XARemapRule {
 public:
  enum FromKind : int32_t { kFromSpace = 1000, kFromColor = 1001, kFromRange = 1002, kFromSpecial = 1003, kFromAllOther = 1004 };
  enum ToKind : int32_t { kToKeep = 2000, kToColor = 2001, kToSpace = 2002 };
  enum Special : int32_t { kSpecialGray = 3000, kSpecialBlack = 3001 };
  enum Overprint : int32_t { kOverprintOff = 0, kOverprintKeep = 1, kOverprintOn = 2 };
  // The family code that stands for Separation, DeviceN and NChannel alike.
  static constexpr int32_t kSpotSpace = 8;

  // The defaults of a new rule.
  XARemapRule() = default;
  XARemapRule(const XARemapRule& other) { CopyConstruct(other); }
  XARemapRule& operator=(const XARemapRule& other) {
    if (this != &other) CopyConstruct(other);
    return *this;
  }
  // Copies every field, the two colours included.
  void CopyConstruct(const XARemapRule& other);

  int32_t fromKind = kFromSpace;
  XAColor fromColor{-1.0};
  int32_t rangeSpace = 3;
  // (low, high) in percent per component.
  double ranges[8] = {0, 100, 0, 100, 0, 100, 0, 100};
  int32_t special = kSpecialBlack;
  int32_t fromSpace = 2;
  int32_t toKind = kToKeep;
  XAColor toColor{-1.0};
  int32_t toSpace = 3;
  int32_t overprint = kOverprintKeep;
};

// The rule dialog of the palettes and dialogs layer, registered there at
// start-up: edits the rule and answers true on OK. Without one the rule
// stays as it was, as after Cancel.
using XAColorRemapRuleDialog = bool (*)(XARemapRule& rule);
void SetColorRemapRuleDialog(XAColorRemapRuleDialog dialog);
bool RunColorRemapRuleDialog(XARemapRule& rule);

class XAVRemapColor : public XAVGraphicChange {
 public:
  // Files the layout and the texts of the rule dialog with the toolkit;
  // the fix's module does it when the operation library starts.
  static void RegisterDialogTables();
  // Stored rule lists longer than this are cut to it.
  static constexpr int32_t kMaxStoredRules = 1000;

  // One rule: All Other Colors, Keep, overprint Keep.
  XAVRemapColor();
  // Copies of the rules, in order; the list ends with the caller's own
  // fall-back rule (an empty list gets the default one).
  explicit XAVRemapColor(const std::vector<XARemapRule>& rules);
  XAVRemapColor(const XAVRemapColor& other);
  XAVOperation* Clone() const override { return new XAVRemapColor(*this); }

  void GetName(GText& out) const override;
  uint32_t GetObjectMask() const override { return 0x9C400; }

  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  // Without the repository name, or when the repository has no such
  // element, the rules stay as they are. A colour the container lacks is
  // read as none.
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;

  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

  // The element changes go through the built actions; nothing of this
  // fix's own is recorded.
  bool ApplyNewValue(XANode& element) override;

  int32_t CountRules() const { return static_cast<int32_t>(fRules.size()); }
  const XARemapRule& GetRule(int32_t i) const { return *fRules[static_cast<size_t>(i)]; }
  XARemapRule& GetRule(int32_t i) { return *fRules[static_cast<size_t>(i)]; }
  // Puts the rule just before the fall-back rule.
  void InsertRule(const XARemapRule& rule);
  // Adds, before the fall-back rule, a Color Space rule per colour-space
  // family and a Color rule per distinct colour found on the current page
  // (pageOnly) or in the current document; nothing without an ordinary
  // current document.
  void AnalyzeColors(bool pageOnly);
  int32_t GetSelectedRule() const { return fSelected; }

  // The list line of a rule: from text, tab, to text, tab, overprint text.
  static GText DescribeRule(const XARemapRule& rule);
  // The text of the From side (from) or the To side (!from).
  static GText DescribeRuleSide(const XARemapRule& rule, bool from);

  // The rules on the fill (fill) or the stroke of the element.
  void ApplyRulesToPaint(XAElement& element, bool fill);
  void ApplyRulesToImage(XAElement& element);
  // One rule on the colour: whether it matched; kept and overprintUntouched
  // tell what it did.
  bool ApplyRule(const XARemapRule& rule, const XAColor& color, bool fill, XAElement& element, bool& kept,
                 bool& overprintUntouched);
  // The tests of the Color Space and Special Color rules.
  static bool MatchesSpace(const XARemapRule& rule, const XAColor& color);
  static bool MatchesSpecial(const XARemapRule& rule, const XAColor& color);

 private:
  bool MatchesColor(const XARemapRule& rule, bool fill, XAElement& element) const;
  bool MatchesRange(const XARemapRule& rule, const XAColor& color, bool fill, XAElement& element) const;
  void ApplyTarget(const XARemapRule& rule, bool fill, XAElement& element);
  // Runs the built action on the element.
  static void RunOn(XAVOperation& action, XAElement& element);

  std::vector<std::unique_ptr<XARemapRule>> fRules;
  int32_t fSelected = -1;
};
