// An ink: one of the four process inks, one colourant of a spot colour, or
// no ink. A small value that names the ink and makes a colour painting with
// it; it owns a copy of its spot colour.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"

class XAColor;

enum XAInkType : int32_t {
  kInkNone = 0,
  kInkCyan = -1,
  kInkMagenta = -2,
  kInkYellow = -3,
  kInkBlack = -4,
  // k >= 1: the k-th colourant of the ink's colour.
};

class XAInk {
 public:
  // The colour's first colourant.
  explicit XAInk(const XAColor& color);
  XAInk(const XAColor& color, int32_t type);
  XAInk(const XAInk& other);
  XAInk& operator=(const XAInk& other);
  ~XAInk();

  int32_t GetType() const { return fType; }
  const XAColor* GetColor() const { return fColor; }
  // "None", "Cyan", "Magenta", "Yellow", "Black" or the colourant's name;
  // empty for a colourant the colour does not have.
  GBytes GetName() const;
  // Assigns a colour painting with the ink: DeviceGray 0 for no ink, a
  // Separation of the process ink at tint 1, or the whole spot colour.
  void MakeColor(XAColor& out) const;

 private:
  XAColor* fColor = nullptr;
  int32_t fType = kInkNone;
};
