/*
 * Keeps eight colour-management options, each a state with a text beside it, and answers for them
 * by option, by family or as a whole. The state decides what a reader sees: the stored text shows
 * only while the option is explicit, and fixed words stand in for it otherwise. Setting a text
 * runs through SetText, which derives the state from the words, while the bulk setters change
 * states and leave the texts alone.
 */
#include "color/OptionValues.h"

const GText& OptionNoneText() {
  static const GText text("(None)");
  return text;
}

const GText& OptionDefaultText() {
  static const GText text("(Default)");
  return text;
}

OptionValues::OptionValues() {
  for (int32_t i = 0; i < kOptionCount; ++i) {
    fStates[i] = kOptionStateNone;
    fTexts[i] = OptionNoneText();
  }
}

OptionValues::~OptionValues() = default;

// An explicit option settles the answer at once, but a Default one is only remembered, because a
// later explicit option outranks it: 0, 1, 0, 2 gives 2, while 0, 1, 0, 0 gives 1.
int32_t OptionValues::GetOverallState() const {
  int32_t overall = kOptionStateNone;
  for (int32_t state : fStates) {
    if (state == kOptionStateExplicit) return kOptionStateExplicit;
    if (state == kOptionStateDefault) overall = kOptionStateDefault;
  }
  return overall;
}

void OptionValues::StatesFromTexts() {
  for (int32_t i = 0; i < kOptionCount; ++i)
    fStates[i] = fTexts[i].IsEmpty() ? kOptionStateDefault : kOptionStateExplicit;
}

void OptionValues::SetAllNone() {
  for (int32_t& state : fStates) state = kOptionStateNone;
}

void OptionValues::SetAllDefault() {
  for (int32_t& state : fStates) state = kOptionStateDefault;
}

// The option must be 0 to 7; it is not checked here. After "A" and then "(None)" the state is None
// but "A" is still stored, so StatesFromTexts would make the option explicit with "A" again.
void OptionValues::SetText(int32_t option, const GText& text) {
  if (text.IsEmpty() || text == OptionNoneText()) {
    fStates[option] = kOptionStateNone;
  } else if (text == OptionDefaultText()) {
    fStates[option] = kOptionStateDefault;
  } else {
    fStates[option] = kOptionStateExplicit;
    fTexts[option] = text;
  }
}

GText OptionValues::GetText(int32_t option) const {
  switch (fStates[option]) {
    case kOptionStateNone: return OptionNoneText();
    case kOptionStateDefault: return OptionDefaultText();
    default: return fTexts[option];
  }
}

// The family calls go through the virtual setters and getters, so a subclass that overrides one is
// reached this way too. Family 2 ends at option 4. An unknown family changes nothing when set and
// reads as an empty text or None.
void OptionValues::SetSourceText(int32_t family, const GText& text) {
  switch (family) {
    case kOptionFamilyGray: SetSourceTextGray(text); break;
    case kOptionFamilyRGB: SetSourceTextRGB(text); break;
    case kOptionFamilyCMYK: SetSourceTextCMYK(text); break;
    case kOptionFamilyLab: SetSourceTextLab(text); break;
    default: break;
  }
}

void OptionValues::SetDestinationText(int32_t family, const GText& text) {
  switch (family) {
    case kOptionFamilyGray: SetDestinationTextGray(text); break;
    case kOptionFamilyRGB: SetDestinationTextRGB(text); break;
    case kOptionFamilyCMYK: SetDestinationTextCMYK(text); break;
    case kOptionFamilyLab: SetDestinationTextLab(text); break;
    default: break;
  }
}

GText OptionValues::GetSourceText(int32_t family) const {
  switch (family) {
    case kOptionFamilyGray: return GetSourceTextGray();
    case kOptionFamilyRGB: return GetSourceTextRGB();
    case kOptionFamilyCMYK: return GetSourceTextCMYK();
    case kOptionFamilyLab: return GetSourceTextLab();
    default: return GText();
  }
}

GText OptionValues::GetDestinationText(int32_t family) const {
  switch (family) {
    case kOptionFamilyGray: return GetDestinationTextGray();
    case kOptionFamilyRGB: return GetDestinationTextRGB();
    case kOptionFamilyCMYK: return GetDestinationTextCMYK();
    case kOptionFamilyLab: return GetDestinationTextLab();
    default: return GText();
  }
}

int32_t OptionValues::GetSourceState(int32_t family) const {
  switch (family) {
    case kOptionFamilyGray: return GetSourceStateGray();
    case kOptionFamilyRGB: return GetSourceStateRGB();
    case kOptionFamilyCMYK: return GetSourceStateCMYK();
    case kOptionFamilyLab: return GetSourceStateLab();
    default: return kOptionStateNone;
  }
}

int32_t OptionValues::GetDestinationState(int32_t family) const {
  switch (family) {
    case kOptionFamilyGray: return GetDestinationStateGray();
    case kOptionFamilyRGB: return GetDestinationStateRGB();
    case kOptionFamilyCMYK: return GetDestinationStateCMYK();
    case kOptionFamilyLab: return GetDestinationStateLab();
    default: return kOptionStateNone;
  }
}
