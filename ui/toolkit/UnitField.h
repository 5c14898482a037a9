// Lengths in the user's measurement unit. The program keeps every length in
// points; dialogs show and take them in one of five units, the program-wide
// one (preference 2 of the section "General") or a field's own.
#pragma once

#include <cstdint>

class GText;
class UIPanel;

// A length control of a dialog bound to a unit.
class UnitField {
 public:
  // Without own unit the field follows and sets the program-wide unit.
  explicit UnitField(UIPanel* dialog = nullptr, bool ownUnit = false) : fDialog(dialog), fOwnUnit(ownUnit) {}

  // Points per unit: 0 points, 1 picas, 2 inches, 3 centimetres,
  // 4 millimetres; any other index gives the factor of unit 0.
  static double FactorOf(int32_t unit);

  // An index outside 0 to 4 becomes 0.
  void SetUnit(int32_t unit);
  int32_t GetUnit() const;
  void UnitAbbreviation(GText& out) const;
  double Factor() const;
  // Sets the control's text to the unit's abbreviation.
  void SetUnitLabel(int32_t id);
  // Shows a length in points in the control in the unit, with one more
  // decimal for units of more than 3 points; with the label, the control
  // after it shows the abbreviation.
  void SetPoints(int32_t id, double points, int32_t precision, bool withLabel);
  // The control's number as points (0 without a dialog).
  double GetPoints(int32_t id) const;
  // A length as text in the program-wide unit: 7.0866 points, 1 decimal and
  // millimetres give "2.5 mm".
  static void FormatValue(GText& out, double points, int32_t decimals);

  // A length in points as the program-wide unit's number, and back.
  static double FromPoints(double points);
  static double ToPoints(double value);

 private:
  UIPanel* fDialog;
  int32_t fUnit = 0;
  bool fOwnUnit;
};

// The unit's abbreviation ("pt", "pi", "in", "cm", "mm").
void UnitAbbreviation(GText& out, int32_t unit);
// The program-wide unit; an index outside 0 to 4 is stored as 0.
int32_t GetGlobalUnit();
void SetGlobalUnit(int32_t unit);
void GlobalUnitAbbreviation(GText& out);
double GlobalUnitFactor();
// The decimals a length in points is shown with in the program-wide unit:
// one more for the units of more than 3 points.
int32_t GlobalUnitDecimals(int32_t decimals);
// Lengths as text in the program-wide unit, for descriptions: one value;
// "(a, b) unit"; and "(a, c, b, d) unit" for four values in that order.
void FormatNumberAsText(GText& out, double points, int32_t decimals);
void FormatValueList(GText& out, double a, double b, int32_t decimals);
void FormatValueListEx(GText& out, double a, double b, double c, double d, int32_t decimals);
