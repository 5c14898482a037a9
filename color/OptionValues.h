// Colour-management options: for each of gray, RGB, CMYK and Lab a source
// and a destination option, each a state (0 None, 1 Default, 2 explicit)
// and a text. Option 2f is the source and 2f + 1 the destination of family f
// (0 gray, 1 RGB, 2 CMYK, 3 Lab).
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

enum : int32_t {
  kOptionStateNone = 0,
  kOptionStateDefault = 1,
  kOptionStateExplicit = 2,
};

enum : int32_t {
  kOptionFamilyGray = 0,
  kOptionFamilyRGB = 1,
  kOptionFamilyCMYK = 2,
  kOptionFamilyLab = 3,
};

inline constexpr int32_t kOptionCount = 8;

// The texts of the None and Default states.
const GText& OptionNoneText();
const GText& OptionDefaultText();

class OptionValues {
 public:
  // Every option None with the text "(None)".
  OptionValues();
  OptionValues(const OptionValues&) = delete;
  OptionValues& operator=(const OptionValues&) = delete;
  virtual ~OptionValues();

  // 2 when any option is explicit, else 1 when any is Default, else 0.
  virtual int32_t GetOverallState() const;
  // Each option explicit when its text is not empty, else Default.
  virtual void StatesFromTexts();
  virtual void SetAllNone();
  virtual void SetAllDefault();

  // "(None)" or an empty text makes the option None and "(Default)" makes
  // it Default, both keeping the stored text; any other text makes it
  // explicit with that text.
  virtual void SetSourceTextGray(const GText& text) { SetText(0, text); }
  virtual void SetSourceTextRGB(const GText& text) { SetText(2, text); }
  virtual void SetSourceTextCMYK(const GText& text) { SetText(4, text); }
  virtual void SetSourceTextLab(const GText& text) { SetText(6, text); }
  virtual void SetDestinationTextGray(const GText& text) { SetText(1, text); }
  virtual void SetDestinationTextRGB(const GText& text) { SetText(3, text); }
  virtual void SetDestinationTextCMYK(const GText& text) { SetText(5, text); }
  virtual void SetDestinationTextLab(const GText& text) { SetText(7, text); }
  // "(None)" for None, "(Default)" for Default, else the stored text.
  virtual GText GetSourceTextGray() const { return GetText(0); }
  virtual GText GetSourceTextRGB() const { return GetText(2); }
  virtual GText GetSourceTextCMYK() const { return GetText(4); }
  virtual GText GetSourceTextLab() const { return GetText(6); }
  virtual GText GetDestinationTextGray() const { return GetText(1); }
  virtual GText GetDestinationTextRGB() const { return GetText(3); }
  virtual GText GetDestinationTextCMYK() const { return GetText(5); }
  virtual GText GetDestinationTextLab() const { return GetText(7); }
  virtual int32_t GetSourceStateGray() const { return fStates[0]; }
  virtual int32_t GetSourceStateRGB() const { return fStates[2]; }
  virtual int32_t GetSourceStateCMYK() const { return fStates[4]; }
  virtual int32_t GetSourceStateLab() const { return fStates[6]; }
  virtual int32_t GetDestinationStateGray() const { return fStates[1]; }
  virtual int32_t GetDestinationStateRGB() const { return fStates[3]; }
  virtual int32_t GetDestinationStateCMYK() const { return fStates[5]; }
  virtual int32_t GetDestinationStateLab() const { return fStates[7]; }

  // By family (0 gray, 1 RGB, 2 CMYK, 3 Lab), through the operations above.
  void SetSourceText(int32_t family, const GText& text);
  void SetDestinationText(int32_t family, const GText& text);
  GText GetSourceText(int32_t family) const;
  GText GetDestinationText(int32_t family) const;
  int32_t GetSourceState(int32_t family) const;
  int32_t GetDestinationState(int32_t family) const;

 protected:
  void SetText(int32_t option, const GText& text);
  GText GetText(int32_t option) const;

  int32_t fStates[kOptionCount];
  GText fTexts[kOptionCount];
};
