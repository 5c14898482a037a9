// Fields that show a length in a measurement unit.
#pragma once

#include <cstdint>

class UnitField {
 public:
  // Points per unit: 0 points, 1 picas, 2 inches, 3 centimetres,
  // 4 millimetres; any other index gives the factor of unit 0.
  static double FactorOf(int32_t unit) {
    switch (unit) {
      case 1: return 12.0;
      case 2: return 72.0;
      case 3: return 28.346456692913385;
      case 4: return 2.834645669291339;
      default: return 1.0;
    }
  }
  // The program-wide unit the fields show their lengths in.
  static int32_t GetUnit() { return gUnit; }
  static void SetUnit(int32_t unit) { gUnit = unit >= 0 && unit <= 4 ? unit : 0; }
  // A length in points as the unit's number, and back.
  static double FromPoints(double points) { return points / FactorOf(gUnit); }
  static double ToPoints(double value) { return value * FactorOf(gUnit); }

 private:
  static inline int32_t gUnit = 0;
};
