// The colour settings of an edit command: for gray, RGB, CMYK and Lab a
// source and a destination choice, each "(None)", "(Default)", a profile
// named by text, or an ICC-based colour whose space stands for the profile.
// A colour choice carries its family's placeholder name as its text; the
// conversion recognises the placeholder and takes the colour's space.
#pragma once

#include <cstdint>

#include "color/OptionValues.h"

class XAColor;

// The placeholder names of the families; the converters take them as
// profile pseudo-paths that stand for the chosen colours' spaces.
inline constexpr const char kPseudoPathGray[] = "(Tarlemo_ICCBasedDeviceGray)";
inline constexpr const char kPseudoPathRGB[] = "(Tarlemo_ICCBasedDeviceRGB)";
inline constexpr const char kPseudoPathCMYK[] = "(Tarlemo_ICCBasedDeviceCMYK)";
inline constexpr const char kPseudoPathLab[] = "(Tarlemo_ICCBasedLab)";

// The placeholder name of a family (0 gray, 1 RGB, 2 CMYK, 3 Lab).
const GText& ICCPlaceholderName(int32_t family);
// The family whose placeholder the name or path is (exact bytes), or -1.
int32_t ICCPlaceholderFamily(const GText& name);
int32_t ICCPlaceholderFamily(const char* path);

class XAColorSettings : public OptionValues {
 public:
  XAColorSettings();
  // Deletes the colours it holds.
  ~XAColorSettings() override;

  // A valid colour whose base family is ICC-based makes the option explicit
  // with the family's placeholder and is kept as a copy; any other colour
  // leaves the option without a colour and its text and state as they were.
  virtual void SetSourceColorGray(const XAColor& color) { SetColor(0, color); }
  virtual void SetSourceColorRGB(const XAColor& color) { SetColor(2, color); }
  virtual void SetSourceColorCMYK(const XAColor& color) { SetColor(4, color); }
  virtual void SetSourceColorLab(const XAColor& color) { SetColor(6, color); }
  virtual void SetDestinationColorGray(const XAColor& color) { SetColor(1, color); }
  virtual void SetDestinationColorRGB(const XAColor& color) { SetColor(3, color); }
  virtual void SetDestinationColorCMYK(const XAColor& color) { SetColor(5, color); }
  virtual void SetDestinationColorLab(const XAColor& color) { SetColor(7, color); }
  // The colour the option holds, or null; the settings keep it.
  virtual const XAColor* GetSourceColorGray() const { return fColors[0]; }
  virtual const XAColor* GetSourceColorRGB() const { return fColors[2]; }
  virtual const XAColor* GetSourceColorCMYK() const { return fColors[4]; }
  virtual const XAColor* GetSourceColorLab() const { return fColors[6]; }
  virtual const XAColor* GetDestinationColorGray() const { return fColors[1]; }
  virtual const XAColor* GetDestinationColorRGB() const { return fColors[3]; }
  virtual const XAColor* GetDestinationColorCMYK() const { return fColors[5]; }
  virtual const XAColor* GetDestinationColorLab() const { return fColors[7]; }

  // By family (0 gray, 1 RGB, 2 CMYK, 3 Lab), through the operations above.
  void SetSourceColor(int32_t family, const XAColor& color);
  void SetDestinationColor(int32_t family, const XAColor& color);
  const XAColor* GetSourceColor(int32_t family) const;
  const XAColor* GetDestinationColor(int32_t family) const;

 private:
  void SetColor(int32_t option, const XAColor& color);

  XAColor* fColors[kOptionCount];
};
