/*
 * Turns a signed ink code into a name or a paintable colour: zero is no ink, -1 to -4 index the
 * process name table, and positive codes pick a colourant of the owned colour copy. Copying an ink
 * duplicates that colour, so two inks never share one. A failed allocation leaves it null, which
 * GetName and MakeColor both allow for.
 */
#include "color/XAInk.h"

#include <new>

#include "color/XAColor.h"

namespace {

const char* const kProcessInkNames[4] = {"Cyan", "Magenta", "Yellow", "Black"};

// A heap copy of the colour, or null when memory cannot be had.
XAColor* CopyOf(const XAColor* color) { return color ? new (std::nothrow) XAColor(*color) : nullptr; }

}  // namespace

XAInk::XAInk(const XAColor& color) : fColor(CopyOf(&color)), fType(1) {}

XAInk::XAInk(const XAColor& color, int32_t type) : fColor(CopyOf(&color)), fType(type) {}

XAInk::XAInk(const XAInk& other) : fColor(CopyOf(other.fColor)), fType(other.fType) {}

XAInk& XAInk::operator=(const XAInk& other) {
  // Without this check, self-assignment would delete the colour and then copy from the deleted
  // object.
  if (&other == this) return *this;
  DeleteOwnedColor(fColor);
  fColor = CopyOf(other.fColor);
  fType = other.fType;
  return *this;
}

XAInk::~XAInk() { DeleteOwnedColor(fColor); }

GBytes XAInk::GetName() const {
  if (fType == kInkNone) return GBytes("None");
  // The code is negated and shifted down by one: -3 gives index 2, Yellow.
  if (fType >= kInkBlack && fType <= kInkCyan) return GBytes(kProcessInkNames[-fType - 1]);
  if (fColor == nullptr || fType < 1) return GBytes();
  GBytesArray names;
  fColor->GetColorantNameList(names);
  return fType <= names.Count() ? names[fType - 1] : GBytes();
}

void XAInk::MakeColor(XAColor& out) const {
  if (fType >= kInkBlack && fType <= kInkCyan) {
    const int channel = -fType - 1;
    double values[4] = {0, 0, 0, 0};
    values[channel] = 1.0;
    out.MakeSeparation(kProcessInkNames[channel], values[0], values[1], values[2], values[3], 1.0);
    return;
  }
  // A spot ink whose colour is null falls through to the gray below.
  if (fType != kInkNone && fColor != nullptr) {
    out = *fColor;
    return;
  }
  out = XAColor(0.0);
}
