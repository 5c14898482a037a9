// The pages of the Object panel's image pane that change image data: the
// resample page (its settings are user preferences), the compress page (its
// choices live with the page) and the remap spot colours page (the image's
// inks, each kept or given another ink). Each "Apply" is one undoable edit
// of the selected images.
#pragma once

#include <cstdint>

#include "panels/inspector/InkRemapList.h"
#include "panels/inspector/InspectorPanels.h"

class XAImage;

namespace InspectorImagePage {
// The selection is not empty and holds only images.
bool HasImages();
}  // namespace InspectorImagePage

class InspectorResamplePage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 79500, kMethod = 79502, kResolution = 79503, kOnlyAbove = 79509, kThreshold = 79506,
    kApply = 79508,
  };
  // The preference keys of the settings in the product's section.
  enum : int32_t { kMethodKey = 11, kResolutionKey = 12, kThresholdKey = 13, kOnlyAboveKey = 14 };
  InspectorResamplePage(UIPanel& pane, UIViewObject* paneView) : InspectorPage(pane, paneView, kDefinition) {}
  bool IsEnabled(int32_t tab) override { return tab == 2; }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;
};

class InspectorCompressPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 79800, kFilters = 79803, kCompression = 79805, kSettings = 79806, kAscii = 79808, kApply = 79809,
    kColorGroup = 79810, kColorMethod = 79812, kColorMethodNoJpeg = 79813, kColorQuality = 79814,
    kColorDepth = 79815, kGrayGroup = 79820, kGrayMethod = 79822, kGrayMethodNoJpeg = 79823,
    kGrayQuality = 79824, kGrayDepth = 79825, kMonoGroup = 79830, kMonoMethod = 79832,
  };
  InspectorCompressPage(UIPanel& pane, UIViewObject* paneView) : InspectorPage(pane, paneView, kDefinition) {}
  bool IsEnabled(int32_t tab) override { return tab == 4; }

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  // The choices of one of the colour and greyscale groups.
  struct Group {
    int32_t view, method, methodNoJpeg, quality, depth;
    int32_t chosenMethod = 0, chosenQuality = 2, chosenDepth = 1;
  };
  void ShowGroup(Group& group, bool jpegSuits);
  void ShowOptions(const Group& group);
  Group fColor{kColorGroup, kColorMethod, kColorMethodNoJpeg, kColorQuality, kColorDepth};
  Group fGray{kGrayGroup, kGrayMethod, kGrayMethodNoJpeg, kGrayQuality, kGrayDepth};
  int32_t fMonoMethod = 0;
  int32_t fAsciiFilter = 2;
};

class InspectorRemapSpotColorsPage : public InspectorPage {
 public:
  enum : int32_t {
    kDefinition = 79600, kList = 79602, kTargets = 79607, kFromDocument = 79608, kFromRepository = 79609,
    kKeep = 79604, kKeepAll = 79605, kApply = 79610,
  };
  InspectorRemapSpotColorsPage(UIPanel& pane, UIViewObject* paneView) : InspectorPage(pane, paneView, kDefinition) {}
  // Tab 3 with the Select Objects tool; forgets the image when none
  // qualifies, so that selecting it again rebuilds its list.
  bool IsEnabled(int32_t tab) override;

  // The one selected image, no image mask, whose colour's base is Gray,
  // CMYK, Separation or DeviceN; null otherwise.
  static XAImage* GetImage();

 protected:
  void Refresh() override;
  void OnControl(int32_t message) override;

 private:
  void BuildInkList(const XAImage& image);
  GText FormatEntry(int32_t index) const;
  // The source ink of the n-th kept entry (counted from 0); false when
  // there is none.
  bool KeptSource(int32_t n, XAInk& out) const;
  bool AnyRemapped() const;
  void Apply();
  const void* fImage = nullptr;  // the remembered image's host element
  InkRemapList fInks;
};

void RegisterImageEditPageLayouts();
