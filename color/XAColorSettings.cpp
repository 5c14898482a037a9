/*
 * Holds up to eight owned colour copies, one source and one destination for each of the four
 * families. An option's number is twice its family, plus one for a destination. Storing a colour
 * also writes the family's placeholder text into the inherited option, and the placeholder
 * functions translate between that text and the family number.
 */
#include "color/XAColorSettings.h"

#include <cstring>

#include "color/XAColor.h"

namespace {
const char* const kPlaceholders[4] = {kPseudoPathGray, kPseudoPathRGB, kPseudoPathCMYK, kPseudoPathLab};
}  // namespace

const GText& ICCPlaceholderName(int32_t family) {
  static const GText names[4] = {GText(kPlaceholders[0]), GText(kPlaceholders[1]), GText(kPlaceholders[2]),
                                 GText(kPlaceholders[3])};
  // A family outside 0 to 3 gets the gray name instead of reading past the array. The names are
  // static, so the returned reference stays valid after the call.
  return names[family >= 0 && family < 4 ? family : 0];
}

int32_t ICCPlaceholderFamily(const GText& name) {
  for (int32_t f = 0; f < 4; ++f)
    if (name == ICCPlaceholderName(f)) return f;
  return -1;
}

int32_t ICCPlaceholderFamily(const char* path) {
  for (int32_t f = 0; f < 4; ++f)
    if (path != nullptr && std::strcmp(path, kPlaceholders[f]) == 0) return f;
  return -1;
}

// The empty braces set every slot to null, which matters because SetColor and the destructor pass
// slots on without looking at them first.
XAColorSettings::XAColorSettings() : fColors{} {}

XAColorSettings::~XAColorSettings() {
  for (XAColor*& color : fColors) DeleteOwnedColor(color);
}

void XAColorSettings::SetColor(int32_t option, const XAColor& color) {
  DeleteOwnedColor(fColors[option]);
  if (!color.IsValid() || color.GetBaseFamily(false) != kColorFamilyICCBased) return;
  // Option 5, for example, gives family 5 / 2 = 2, CMYK, and its odd number makes it a
  // destination.
  const int32_t family = option / 2;
  if (option % 2 == 0)
    SetSourceText(family, ICCPlaceholderName(family));
  else
    SetDestinationText(family, ICCPlaceholderName(family));
  fColors[option] = new XAColor(color);
}

// Goes through the virtual setters rather than SetColor, so an override in a derived class takes
// effect here too. An unknown family changes nothing.
void XAColorSettings::SetSourceColor(int32_t family, const XAColor& color) {
  switch (family) {
    case kOptionFamilyGray: SetSourceColorGray(color); break;
    case kOptionFamilyRGB: SetSourceColorRGB(color); break;
    case kOptionFamilyCMYK: SetSourceColorCMYK(color); break;
    case kOptionFamilyLab: SetSourceColorLab(color); break;
    default: break;
  }
}

void XAColorSettings::SetDestinationColor(int32_t family, const XAColor& color) {
  switch (family) {
    case kOptionFamilyGray: SetDestinationColorGray(color); break;
    case kOptionFamilyRGB: SetDestinationColorRGB(color); break;
    case kOptionFamilyCMYK: SetDestinationColorCMYK(color); break;
    case kOptionFamilyLab: SetDestinationColorLab(color); break;
    default: break;
  }
}

// Null means either an unknown family or a slot without a colour.
const XAColor* XAColorSettings::GetSourceColor(int32_t family) const {
  switch (family) {
    case kOptionFamilyGray: return GetSourceColorGray();
    case kOptionFamilyRGB: return GetSourceColorRGB();
    case kOptionFamilyCMYK: return GetSourceColorCMYK();
    case kOptionFamilyLab: return GetSourceColorLab();
    default: return nullptr;
  }
}

const XAColor* XAColorSettings::GetDestinationColor(int32_t family) const {
  switch (family) {
    case kOptionFamilyGray: return GetDestinationColorGray();
    case kOptionFamilyRGB: return GetDestinationColorRGB();
    case kOptionFamilyCMYK: return GetDestinationColorCMYK();
    case kOptionFamilyLab: return GetDestinationColorLab();
    default: return nullptr;
  }
}
