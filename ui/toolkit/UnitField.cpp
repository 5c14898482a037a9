/*
 * Converts lengths between points and the unit shown to the user, and writes them as text. The
 * program-wide unit is read from the preferences on each use, so a change takes effect at the next
 * conversion without any notice being sent. A field either follows that unit or keeps its own,
 * while the text formatting looks at the program-wide one alone.
 */
#include "ui/toolkit/UnitField.h"

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/system/GPrefs.h"
#include "ui/toolkit/UIDialog.h"

namespace {
constexpr int32_t kGlobalUnitKey = 2;
const char* const kAbbreviations[] = {"pt", "pi", "in", "cm", "mm"};

// Keeps every index into kAbbreviations within its five entries: 7 or -1 becomes 0.
int32_t Valid(int32_t unit) { return unit >= 0 && unit <= 4 ? unit : 0; }

// The value in the unit, with one more decimal for the larger units.
void AppendValue(GText& out, double points, int32_t decimals) {
  const double factor = GlobalUnitFactor();
  GText number;
  number.SetNumber(points / factor, GlobalUnitDecimals(decimals));
  out.Append(number);
}
}  // namespace

double UnitField::FactorOf(int32_t unit) {
  switch (unit) {
    case 1: return 12.0;
    case 2: return 72.0;
    case 3: return 72.0 / 2.54;
    case 4: return 7.2 / 2.54;
    default: return 1.0;
  }
}

void UnitAbbreviation(GText& out, int32_t unit) { out = GText(kAbbreviations[Valid(unit)]); }

// The stored number comes back unchecked. A stray one still acts as points, since FactorOf falls
// to its default and UnitAbbreviation goes through Valid.
int32_t GetGlobalUnit() {
  return static_cast<int32_t>(GPrefs::Get(GBytes("General"), kGlobalUnitKey).ToInteger());
}

void SetGlobalUnit(int32_t unit) {
  GPrefs::Set(kUserPrefsStore, GBytes("General"), kGlobalUnitKey, GText(Valid(unit)));
}

void GlobalUnitAbbreviation(GText& out) { UnitAbbreviation(out, GetGlobalUnit()); }
double GlobalUnitFactor() { return UnitField::FactorOf(GetGlobalUnit()); }
int32_t GlobalUnitDecimals(int32_t decimals) { return GlobalUnitFactor() > 3 ? decimals + 1 : decimals; }

// Only the unit changes; the number in the control stays. Read GetPoints before and call SetPoints
// after, or a 1 entered as inches would be read as 1 centimetre.
void UnitField::SetUnit(int32_t unit) {
  if (fOwnUnit)
    fUnit = Valid(unit);
  else
    SetGlobalUnit(unit);
}

int32_t UnitField::GetUnit() const { return fOwnUnit ? fUnit : GetGlobalUnit(); }
void UnitField::UnitAbbreviation(GText& out) const { ::UnitAbbreviation(out, GetUnit()); }
double UnitField::Factor() const { return FactorOf(GetUnit()); }

void UnitField::SetUnitLabel(int32_t id) {
  if (!fDialog) return;
  GText label;
  UnitAbbreviation(label);
  fDialog->SetControlText(id, label);
}

// 72 points in inches with precision 2 show as 1 with three decimals, as 72 / 72 is 1 and the
// factor 72 exceeds 3; millimetres, at about 2.83 points, keep the precision.
void UnitField::SetPoints(int32_t id, double points, int32_t precision, bool withLabel) {
  if (!fDialog) return;
  if (withLabel) SetUnitLabel(id + 1);
  const double factor = Factor();
  fDialog->SetControlReal(id, points / factor, factor > 3 ? precision + 1 : precision);
}

double UnitField::GetPoints(int32_t id) const { return fDialog ? fDialog->GetControlReal(id) * Factor() : 0; }

void UnitField::FormatValue(GText& out, double points, int32_t decimals) {
  out = GText();
  AppendValue(out, points, decimals);
  GText unit;
  GlobalUnitAbbreviation(unit);
  out.Append(GText(" "));
  out.Append(unit);
}

double UnitField::FromPoints(double points) { return points / GlobalUnitFactor(); }
double UnitField::ToPoints(double value) { return value * GlobalUnitFactor(); }

void FormatNumberAsText(GText& out, double points, int32_t decimals) { UnitField::FormatValue(out, points, decimals); }

namespace {
void FormatList(GText& out, const double* values, int count, int32_t decimals) {
  out = GText("(");
  for (int i = 0; i < count; ++i) {
    if (i > 0) out.Append(GText(", "));
    AppendValue(out, values[i], decimals);
  }
  GText unit;
  GlobalUnitAbbreviation(unit);
  // The unit stands once, after the bracket, as all the values share it.
  out.Append(GText(") "));
  out.Append(unit);
}
}  // namespace

void FormatValueList(GText& out, double a, double b, int32_t decimals) {
  const double values[] = {a, b};
  FormatList(out, values, 2, decimals);
}

void FormatValueListEx(GText& out, double a, double b, double c, double d, int32_t decimals) {
  const double values[] = {a, c, b, d};
  FormatList(out, values, 4, decimals);
}
