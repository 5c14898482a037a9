// The Object panel's "Text" tab: the font of the selected text runs (name,
// double-byte, type, embedding, font program), their point size and
// character and word spacing, and for paragraph text its alignment, else
// the split into words or characters. Size, spacing and alignment changes
// are one edit each; "Font Picker" opens the font picker live.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"

class InspectorFontPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 71400, kFontBox = 71401, kName = 71403, kSize = 71405, kFontPicker = 71407, kType = 71412,
    kEmbedding = 71414, kProgram = 71415, kCharSpacing = 71422, kWordSpacing = 71425, kSplitGroup = 71440,
    kSplitWords = 71431, kSplitCharacters = 71432, kParagraphGroup = 71450, kAlignment = 71462,
  };
  InspectorFontPage(UIPanel& panel, UIViewObject* panelView);
  bool IsEnabled(int32_t tab) override { return tab == 3; }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;
};

void RegisterFontPageLayout();
