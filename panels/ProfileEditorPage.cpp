/*
 * Moves values both ways between a page's controls and the profile's keys. The bindings made by a
 * page's constructor fill one map per kind of control; loading walks those maps, then applies the
 * enable rules, then lets the page set its own texts. A control message runs the other way: the
 * page's two handlers see it first, then the bindings store the value, and a refresh shows the
 * result. Enable rules are judged in the order they were added, so a driving control's rule must
 * come before those of the controls that depend on it.
 */
#include "panels/ProfileEditorPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/base/GLocalizedText.h"
#include "panels/ProfileEditor.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
// The colour fields of the Color Remap page's five rows and of the Spot
// Color Remap page's four rows hold percentages.
constexpr int32_t kPercentFields[] = {
    201813, 201815, 201817, 201819, 201826, 201828, 201830, 201832, 201841, 201843, 201845, 201847,
    201851, 201853, 201855, 201857, 201861, 201863, 201865, 201867, 203253, 203255, 203257, 203259,
    203268, 203270, 203272, 203274, 203283, 203285, 203287, 203289, 203298, 203300, 203302, 203304};
}  // namespace

ProfileEditorPage::ProfileEditorPage(UIViewObject* window, ProfileEditor& editor, int32_t definitionId,
                                     int32_t position, int32_t enablingKey)
    : UIPanel(&editor, window, definitionId, &editor),
      fUnit(this),
      fEditor(editor),
      fPosition(position),
      fEnablingKey(enablingKey) {
  // The limits are filed by control id whether or not this page has the control. Only integer and
  // real fields are read through ClampedText, so a limit has no effect on the other kinds.
  for (int32_t control : kPercentFields) fRanges[control] = {0.0, 100.0};
}

ProfileEditorPage::~ProfileEditorPage() = default;

bool ProfileEditorPage::IsShown() const { return GetRootView() && GetRootView()->IsVisible(); }

bool ProfileEditorPage::IsCategoryEnabled() { return fEnablingKey >= 0 && fEditor.GetBool(fEnablingKey); }

void ProfileEditorPage::SetCategoryEnabled(bool enabled) {
  if (fEnablingKey >= 0) fEditor.SetBool(fEnablingKey, enabled);
}

// The view stays built: every show loads it afresh from the profile, which
// is what building it again would give.
void ProfileEditorPage::Hide() { UIPanel::Hide(); }

void ProfileEditorPage::BindCheckBox(int32_t control, int32_t key) { BindTo(fCheckBoxes, control, key); }

void ProfileEditorPage::BindTextField(int32_t control, int32_t key) { BindTo(fTextFields, control, key); }

void ProfileEditorPage::BindNativeTextField(int32_t control, int32_t key) { BindTo(fNativeTextFields, control, key); }

void ProfileEditorPage::BindIntegerField(int32_t control, int32_t key) { BindTo(fIntegerFields, control, key); }

void ProfileEditorPage::BindRealField(int32_t control, int32_t key) { BindTo(fRealFields, control, key); }

void ProfileEditorPage::BindMeasureField(int32_t control, int32_t key) { BindTo(fMeasureFields, control, key); }

void ProfileEditorPage::BindRadioButton(int32_t control, int32_t key, int32_t value) {
  // The buttons of a group share a key, each with its own value; the last one bound becomes the
  // key's owner in ApplyEnableRules.
  fRadioButtons[control] = {key, value};
  Own(key, control);
}

void ProfileEditorPage::BindChoice(int32_t control, int32_t key, int32_t offset) {
  // The offset is the key value that item 0 stands for: with offset 1 a stored 3 selects item 2,
  // and StoreControl adds the 1 back.
  fChoices[control] = {key, offset};
  Own(key, control);
}

void ProfileEditorPage::BindFixCheckBox(int32_t control, int32_t key) {
  BindCheckBox(control, key);
  // The set matters only in ApplyEnableRules, which walks the rules: a fix check box without an
  // enable rule is not disabled when fixes are off.
  fFixCheckBoxes.insert(control);
}

void ProfileEditorPage::MarkFixControl(int32_t control) { fFixControls.insert(control); }

void ProfileEditorPage::AddEnableRule(int32_t control, int32_t key, int32_t value) {
  fRules.push_back({control, key, value});
}

void ProfileEditorPage::AddCheckRow(int32_t check, int32_t key, int32_t radio1, int32_t radio2, int32_t reportKey) {
  BindCheckBox(check, key);
  // This rule must precede the radio buttons' rules: with the category off and the problem key
  // still 1, their own condition holds, and only the check box already noted as disabled turns
  // them off.
  AddEnableRule(check, fEnablingKey, 1);
  BindRadioButton(radio1, reportKey, 0);
  BindRadioButton(radio2, reportKey, 1);
  AddEnableRule(radio1, key, 1);
  AddEnableRule(radio2, key, 1);
}

void ProfileEditorPage::UpdateControls() {
  if (!GetRootView()) return;
  for (const auto& [control, key] : fTextFields) SetControlText(control, fEditor.GetText(key));
  for (const auto& [control, key] : fIntegerFields) SetControlNumber(control, fEditor.GetInteger(key));
  for (const auto& [control, key] : fRealFields) SetControlText(control, GText(fEditor.GetReal(key), 2));
  // One decimal in the unit, two in units larger than 3 points; the unit's
  // name goes into the control after the field.
  for (const auto& [control, key] : fMeasureFields) fUnit.SetPoints(control, fEditor.GetReal(key), -1, true);
  for (const auto& [control, key] : fNativeTextFields)
    SetControlText(control, GText(fEditor.GetBytes(key), GetSystemEncoding()));
  for (const auto& [control, key] : fCheckBoxes) SetControlValue(control, fEditor.GetBool(key) ? 1 : 0);
  for (const auto& [control, binding] : fRadioButtons)
    SetControlValue(control, fEditor.GetInteger(binding.key) == binding.value ? 1 : 0);
  for (const auto& [control, binding] : fChoices)
    SetControlValue(control, fEditor.GetInteger(binding.key) - binding.value);
  ApplyEnableRules();
  // Last, because pages build labels from the control values just loaded and switch off controls
  // the rules have just enabled.
  UpdatePageTexts();
}

void ProfileEditorPage::ApplyEnableRules() {
  std::set<int32_t> disabled;
  const bool fixesEnabled = fEditor.AreFixesEnabled();
  for (const EnableRule& rule : fRules) {
    bool enable = true;
    if (!fixesEnabled && (fFixCheckBoxes.count(rule.control) || fFixControls.count(rule.control))) {
      enable = false;
    } else if (fEditor.GetInteger(rule.key) != rule.value) {
      enable = false;
    } else {
      // A control whose driving control is disabled follows it.
      const auto owner = fKeyOwners.find(rule.key);
      if (owner != fKeyOwners.end() && disabled.count(owner->second)) enable = false;
    }
    EnableControl(rule.control, enable);
    if (!enable) disabled.insert(rule.control);
  }
}

GText ProfileEditorPage::ClampedText(int32_t control) {
  GText text;
  GetControlText(control, text);
  const auto range = fRanges.find(control);
  if (range == fRanges.end()) return text;
  if (text.ToDouble() > range->second.maximum) text = GText(range->second.maximum, 2);
  // The negated test also catches NaN, which compares false with everything, so it becomes the
  // minimum. In a 0 to 100 field 150 becomes "100.00" and -5 becomes "0.00".
  if (!(text.ToDouble() >= range->second.minimum)) text = GText(range->second.minimum, 2);
  return text;
}

bool ProfileEditorPage::StoreControl(int32_t id) {
  if (auto it = fTextFields.find(id); it != fTextFields.end()) {
    GText text;
    GetControlText(id, text);
    fEditor.SetText(it->second, text);
  } else if (auto it = fNativeTextFields.find(id); it != fNativeTextFields.end()) {
    GText text;
    GetControlText(id, text);
    GBytes bytes;
    text.ConvertTo(bytes, GetSystemEncoding());
    fEditor.SetBytes(it->second, bytes);
  } else if (auto it = fIntegerFields.find(id); it != fIntegerFields.end()) {
    // A clamped "100.00" reads as 100; a number beyond what the key holds
    // is kept at its limit, and a text that is no number ("nan", "1e400")
    // is refused: the field shows the stored value again.
    const double value = ClampedText(id).ToDouble();
    // The limiting happens in double because converting an out-of-range double to int32_t is
    // undefined: 3e9 is stored as 2147483647, and 2.9 is cut to 2.
    if (std::isfinite(value))
      fEditor.SetInteger(it->second, static_cast<int32_t>(std::clamp<double>(value, INT32_MIN, INT32_MAX)));
  } else if (auto it = fRealFields.find(id); it != fRealFields.end()) {
    const double value = ClampedText(id).ToDouble();
    if (std::isfinite(value)) fEditor.SetReal(it->second, value);
  } else if (auto it = fMeasureFields.find(id); it != fMeasureFields.end()) {
    fEditor.SetReal(it->second, fUnit.GetPoints(id));
  } else if (auto it = fCheckBoxes.find(id); it != fCheckBoxes.end()) {
    fEditor.SetBool(it->second, IsControlChecked(id));
  } else if (auto it = fRadioButtons.find(id); it != fRadioButtons.end()) {
    // Only the button turned on stores its value.
    if (IsControlChecked(id)) fEditor.SetInteger(it->second.key, it->second.value);
  } else if (auto it = fChoices.find(id); it != fChoices.end()) {
    fEditor.SetInteger(it->second.key, GetControlValue(id) + it->second.value);
  } else {
    return false;
  }
  // True means a binding claimed the id, even when the number was refused or the radio button was
  // off, so OnControlEvent does not take it for a help text.
  return true;
}

void ProfileEditorPage::OnControlEvent(int32_t id, void* data) {
  const int32_t filtered = PreFilterEvent(id, data);
  if (filtered == 2) return;
  if (filtered != 0) {
    RefreshControls();
    return;
  }
  const int32_t handled = OnPageCommand(id);
  if (handled == 2) return;
  if (handled != 0) {
    RefreshControls();
    return;
  }
  const bool stored = StoreControl(id);
  if (id == ProfileEditor::kHelpExit) {
    fEditor.LeaveHelpItem();
  } else if (!stored && id >= kFirstHelpText && id <= kLastHelpText) {
    // Entering a help area changes no value, so the page is not reloaded. Other unbound messages
    // that get this far still end in a refresh.
    fEditor.ShowHelpSoon(id);
    return;
  }
  RefreshControls();
}
