// Selections of annotations: by subtype, by the Print flag, and Link
// annotations by the kind of their external action. Only annotation nodes
// are ever selected.
#pragma once

#include <cstdint>

#include "operations/framework/XAVSelection.h"

// The subtype bit of the subtypes outside the known list.
inline constexpr uint32_t kCustomAnnotationBit = 0x40000000;

class XAVSelectAnnotations : public XAVSelectionBase2 {
 public:
  // A mask of annotation subtype bits; the prototype takes every one.
  explicit XAVSelectAnnotations(uint32_t mask = 0xFFFFFFFFu);
  XAVSelectAnnotations(const XAVSelectAnnotations& other);
  XAVOperation* Clone() const override { return new XAVSelectAnnotations(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 3; }
  // Key 1 the mask; the version list names the oldest reader that reads it
  // the same way. Masks of versions 1 and 2 get the bits those did not know
  // from the custom bit.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitAnnotation(XANode& annotation) override;
  uint32_t GetMask() const { return fMask; }
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  uint32_t fMask;
};

class XAVSelectAnnotationsByPrintSetting : public XAVSelectionBase2 {
 public:
  // With print, annotations whose Print flag is set; without, those whose
  // flag is clear.
  explicit XAVSelectAnnotationsByPrintSetting(bool print = true);
  // Inside a form it only clears every item's flag.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  XAVSelectAnnotationsByPrintSetting(const XAVSelectAnnotationsByPrintSetting& other);
  XAVOperation* Clone() const override { return new XAVSelectAnnotationsByPrintSetting(*this); }
  void GetName(GText& out) const override;
  // "Select Annotations if Set to Printing".
  void GetDescription(GText& out) const override;
  // Key 1 print.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitAnnotation(XANode& annotation) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  bool fPrint;
};

class XAVSelectExternalLinkAnnotations : public XAVSelectionBase2 {
 public:
  // 1 "GoToR", 2 "Launch", 4 "URI".
  explicit XAVSelectExternalLinkAnnotations(int32_t actions = 7);
  XAVSelectExternalLinkAnnotations(const XAVSelectExternalLinkAnnotations& other);
  XAVOperation* Clone() const override { return new XAVSelectExternalLinkAnnotations(*this); }
  void GetName(GText& out) const override;
  // Key 1 the action mask.
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void VisitAnnotation(XANode& annotation) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

 private:
  int32_t fActions;
};
