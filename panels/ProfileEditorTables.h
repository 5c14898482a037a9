// The data of the PDF Profile editor's pages: for each page its list
// position, title, view and enabling key, the bindings its constructor makes
// (in that order, which the enabling cascade relies on) and its view's
// layout; and the editor's texts.
#pragma once

#include <cstdint>
#include <iterator>

#include "foundation/base/GLocalizedText.h"

enum class BindingKind : uint8_t {
  kCheckRow,  // a problem row: check box on the key, report radio buttons
  kCheckBox,
  kFixCheckBox,
  kTextField,
  kNativeTextField,
  kIntegerField,
  kRealField,
  kMeasureField,
  kRadioButton,
  kChoice,
  kRulesOnly,  // a caption, list or button: enable rules only
};

struct PageEnableRule {
  int32_t key;
  int32_t value;
};

struct PageBinding {
  BindingKind kind;
  int32_t control;
  int32_t key;
  // A radio button's value, a choice's offset, a problem row's report key.
  int32_t value;
  // A problem row's information and error radio buttons.
  int32_t radio1, radio2;
  // Switched off with all fixes (marked as a fix control).
  bool fixControl;
  // Rules with key 0 are unused.
  PageEnableRule rules[2];
  // A pop-up's items, joined by "|"; null when the page fills it itself.
  const char* items;
};

struct ProfilePageTable {
  int32_t position;
  int32_t titleId;
  int32_t view;
  int32_t enablingKey;
  const PageBinding* bindings;
  int32_t bindingCount;
  const int32_t* layout;
  int32_t layoutLength;
};

extern const ProfilePageTable kProfileDocumentPages[];
extern const int32_t kProfileDocumentPageCount;
extern const ProfilePageTable kProfileColorPages[];
extern const int32_t kProfileColorPageCount;
extern const ProfilePageTable kProfileRenderingPages[];
extern const int32_t kProfileRenderingPageCount;
extern const ProfilePageTable kProfileImagePages[];
extern const int32_t kProfileImagePageCount;

extern const GStringTableEntry kProfileEditorTexts[];
extern const int32_t kProfileEditorTextCount;
