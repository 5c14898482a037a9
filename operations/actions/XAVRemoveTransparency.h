// Remove Transparency: neutralises the transparency entries of the
// graphics states of transparent paths, text runs, shadings and images and
// of every form, removes the transparency group of pages, forms and
// annotation appearances and the soft mask of images. What it replaces is
// kept as the document's own objects, which undo puts back. Three
// conditions can restrict it to
// elements that use fill or stroke overprint or a spot colour; pages, forms
// and annotations are then left alone.
#pragma once

#include <utility>
#include <vector>

#include "operations/framework/XAVChangeBases.h"
#include "operations/framework/XAVKeptExtGState.h"
#include "platform/hostapi/Cos.h"

// A Cos enumeration callback: appends every entry value that is a stream to
// the list of Cos objects (a std::vector<CosObj>) given as client data, and
// always goes on.
ASBool CollectAppearanceStreams(CosObj key, CosObj value, void* streams);

inline constexpr int32_t kRemoveTransparencyCode = 3133;

class XAVRemoveTransparency : public XAVPageChange,
                              public XAVAnnotationChange,
                              public XAVFormChange,
                              public XAVTextRunChange,
                              public XAVPathChange,
                              public XAVShadingChange,
                              public XAVImageChange {
 public:
  XAVRemoveTransparency(bool onlyFillOverprint = false, bool onlyStrokeOverprint = false, bool onlySpotColor = false);
  // The copy keeps the saved objects: the source forgets them (see Clone).
  XAVRemoveTransparency(const XAVRemoveTransparency& other);
  ~XAVRemoveTransparency() override;
  XAVOperation* Clone() const override;

  void GetName(GText& out) const override;
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The three conditions' check boxes.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  uint32_t GetObjectMask() const override {
    return kPageKind | kPathKind | kTextRunKind | kImageKind | kFormKind | kShadingElementKind | kAnnotationKind;
  }
  bool TakePathWhole(XAElement&) const override { return true; }
  // Pages by their index, annotations by their index on the page, elements
  // by their location.
  void UndoChange() override;
  void RedoChange() override;

  void SaveOldValue(XANode&) override {}
  bool ApplyNewValue(XANode& node) override;
  void WriteReportEntry(XANode& node, XARecordDatabase* report) override;
  void RestoreOldValue(XANode& node) override;
  void ReapplyNewValue(XANode& node) override { ApplyNewValue(node); }

 private:
  bool AnyCondition() const { return fOnlyFillOverprint || fOnlyStrokeOverprint || fOnlySpotColor; }
  bool PassesConditions(XAElement& element) const;
  // With the test only a transparent state is neutralised; without it
  // every element gets a neutral one.
  bool NeutralizeExtGState(XAElement& element, bool withTest);
  bool RemovePageGroup(XANode& page);
  bool RemoveFromForm(XAElement& form);
  bool RemoveFromImage(XAElement& image);
  bool RemoveAppearanceGroups(XANode& annotation);
  void ReleaseSaved();

  bool fOnlyFillOverprint;
  bool fOnlyStrokeOverprint;
  bool fOnlySpotColor;
  // What the last change took away, kept as the document's own objects
  // for undo to put back: the element's ExtGState, the group of the page or
  // form, the image's soft mask (null objects for none), and the groups
  // taken out of the annotation's appearance streams, each with its stream.
  XAVKeptExtGState fSavedExtGState;
  CosObj fSavedGroup{};
  CosObj fSavedSoftMask{};
  std::vector<std::pair<CosObj, CosObj>> fSavedAppearanceGroups;
  // The form stream whose group was removed: the host writes a changed
  // form as a new stream, so undo puts the group back into this one too.
  CosObj fGroupOwner{};
  uint32_t fElementKind = 0;
};
