// Completion of extended graphics states: every element's ExtGState names
// all the parameters the checks compare (its own entries, completed from the
// defaults in force), kept in the scratch document, pooled and cached per
// source dictionary. A form's children inherit through the defaults.
#pragma once

#include "binding/PDFEditCalls.h"

struct ExtGStateDefaults {
  bool OP = false;
  bool op = false;
  ASInt32 OPM = 0;
  bool SA = false;
  CosObj BG2;
  CosObj UCR2;
  CosObj TR2;
  CosObj HT;
  bool AIS = false;
  CosObj BM;
  ASFixed ca = fixedOne;
  ASFixed CA = fixedOne;
  CosObj SMask;
  // Set while the children of a form that is no transparency group are
  // built: the alpha constants, blend mode, soft mask and alpha source in
  // force where the form is drawn hold inside it, so a completion leaves
  // out those its source does not state (a default there would override
  // them).
  bool transparencyInherited = false;
};

void CompleteExtGState(PDEGraphicState* gstate, ASInt32* changed);
// The completed dictionary of a source ExtGState dictionary (pooled, cached).
CosObj CompleteExtGStateDict(CosObj source);
void ClearExtGStateCache();
void ResetExtGStateDefaults();
void GetExtGStateDefaults(ExtGStateDefaults& out);
void SetExtGStateDefaults(const ExtGStateDefaults& in);
void ExtGStateDefaultsFromDict(CosObj dict, bool onlyDeviceParameters);
// Module start and stop of the Cos copy module.
void InitExtGStateDefaults();
void ExitExtGStateDefaults();
