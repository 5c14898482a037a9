// Change Annotations' Print Setting: sets or clears the Print flag (0x4 of
// the annotation flags) of each selected annotation, keeping the other
// flags. Undo gives the annotation its old flags back.
#pragma once

#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kChangeAnnotationsPrintSettingCode = 3181;

class XAVChangeAnnotationsPrintSetting : public XAVAnnotationChange {
 public:
  explicit XAVChangeAnnotationsPrintSetting(bool print = true);
  XAVChangeAnnotationsPrintSetting(const XAVChangeAnnotationsPrintSetting& other) = default;
  XAVOperation* Clone() const override { return new XAVChangeAnnotationsPrintSetting(*this); }

  bool GetPrint() const { return fPrint; }
  void SetPrint(bool print) { fPrint = print; }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  int32_t GetListCategory() const override { return 3; }
  uint32_t GetObjectMask() const override { return kAnnotationKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& editor) const override;
  void FromEditor(UIDialog& editor, int32_t control) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  void VisitAnnotation(XANode& annotation) override;
  void UndoAnnotation(XANode&) override {}
  void RedoAnnotation(XANode&) override {}
  void UndoChange() override;
  void RedoChange() override;
  // The flags live in the annotation's dictionary.
  bool ChangesPageContent() const override { return false; }

  // Sets or clears the flag; true when the flags changed.
  bool ApplyNewValue(XANode& annotation) override;
  void WriteReportEntry(XANode& annotation, XARecordDatabase* report) override;

  int32_t GetOldFlags() const { return fOldFlags; }

 private:
  XANode* FindAnnotation() const;

  bool fPrint;
  int32_t fAnnotationIndex = -1;
  int32_t fOldFlags = 0;
  // Whether the dictionary had flags of its own ("F"): undo leaves none
  // where there were none.
  bool fHadFlags = true;
};
