/*
 * Forwards the tag and properties dictionary of a marked-content point straight to the host
 * object, keeping no copy, so reads reflect the host's current state.
 */
#include "pdfmodel/elements/XAPlace.h"

bool XAPlace::GetPropertiesDict(CosObj& dict, bool& isInline) const {
  ASBool inlined = false;
  const bool has = PDEPlaceGetDict(fHost, &dict, &inlined) != 0;
  isInline = inlined != 0;
  return has;
}

void XAPlace::SetPropertiesDict(CosObj dict, bool isInline) { PDEPlaceSetDict(fHost, &dict, isInline); }
void XAPlace::SetTag(ASAtom tag) { PDEPlaceSetTag(fHost, tag); }
ASAtom XAPlace::GetTag() const { return PDEPlaceGetMCTag(fHost); }
