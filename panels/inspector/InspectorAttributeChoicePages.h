// The attribute-choice pages of the Copy and Paste Attributes and Select
// Similar Objects panels: 25 check boxes in four groups (stroke, fill, text,
// prepress) by which the user chooses the attributes that the tool pastes
// or compares. Each box has a pair of keys in the page's preference
// section: the even key, written by the tool, says whether the object it
// last picked has the attribute; the odd key holds the user's choice. The
// pages keep no copy of the keys, so the tools read the choices without
// them and they outlive the palette.
#pragma once

#include <cstdint>

#include "panels/inspector/InspectorPanels.h"

class InspectorAttributeChoicePage : public InspectorPage {
 public:
  // The control ids of the Copy and Paste page; the Select Similar page
  // adds kSelectSimilarOffset to each.
  enum : int32_t {
    kCopyDefinition = 74100, kSelectSimilarOffset = 200, kFirstBox = 74101, kCopyHint = 74155,
    kSelectButton = 74355,
  };
  ~InspectorAttributeChoicePage() override;
  bool IsEnabled(int32_t tab) override { return tab == 1; }

  // A key of the page's section read as an integer: set when not 0 (a
  // missing key is clear).
  bool ReadKey(int32_t key) const;
  // Writes 1 or 0 under the key in the user's preferences.
  void WriteKey(int32_t key, bool on) const;
  // The page's controls from the keys, then its view drawn again.
  void ShowKeys();

 protected:
  InspectorAttributeChoicePage(UIPanel& panel, UIViewObject* panelView, int32_t offset, const char* section,
                               InspectorAttributeChoicePage** current);
  // Every box from its key pair, group by group.
  void Refresh() override;
  // A box's new value under its chosen key, then the page anew.
  void OnControl(int32_t message) override;
  int32_t Id(int32_t copyPageId) const { return copyPageId + fOffset; }

 private:
  int32_t fOffset;
  const char* fSection;
  InspectorAttributeChoicePage** fCurrent;
};

class InspectorCopyAttributesPage : public InspectorAttributeChoicePage {
 public:
  InspectorCopyAttributesPage(InspectorCopyPastePanel& panel, UIViewObject* panelView);
  InspectorCopyPastePanel& GetPanel() const { return fPanel; }

 private:
  InspectorCopyPastePanel& fPanel;
};

class InspectorSelectSimilarPage : public InspectorAttributeChoicePage {
 public:
  InspectorSelectSimilarPage(InspectorSelectSimilarPanel& panel, UIViewObject* panelView);
  InspectorSelectSimilarPanel& GetPanel() const { return fPanel; }

 protected:
  // "Select similar objects" selects them in the current ordinary
  // document; the check boxes as on every choice page.
  void OnControl(int32_t message) override;

 private:
  InspectorSelectSimilarPanel& fPanel;
};

// The layouts and texts of both pages, and the receivers of the tools'
// calls (ShowCopiedAttributes, ShowSelectSimilarAttributes).
void RegisterAttributeChoicePageLayouts();
