// Lets a light operation stand wherever the root interface is expected: in
// the prototype registry, in sequences and, with the location of the element
// a clone changed, among an edit's recorded changes. Owns its light
// operation.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVLightOperation.h"
#include "operations/framework/XAVOperation.h"

class XAVItemWrapper : public XAVOperation {
 public:
  // Takes the light operation.
  explicit XAVItemWrapper(XAVLightOperation* inner) : fInner(inner) {}
  // A recorded change: the lists are copied.
  XAVItemWrapper(XAVLightOperation* inner, int32_t changePage, const GArray<int32_t>& a, const GArray<int32_t>& b,
                 const GArray<int32_t>& c);
  XAVItemWrapper(const XAVItemWrapper& other);
  ~XAVItemWrapper() override { delete fInner; }

  // The process-wide selection flag stack, made when the operation library
  // starts and freed when it stops; null in between.
  static XAVFlagStack* GetFlagStack();
  static void CreateFlagStack();
  static void FreeFlagStack();

  XAVLightOperation* GetInner() const { return fInner; }

  XAVOperation* Clone() const override { return new XAVItemWrapper(*this); }
  void VisitAnnotation(XANode& annotation) override;
  void VisitLayer(XAElement& layer) override;
  void VisitItem(XANode& node) override;
  int32_t GetTypeCode() const override { return fInner->GetTypeCode(); }
  void SetTypeCode(int32_t code) override { fInner->SetTypeCode(code); }
  void GetName(GText& out) const override { fInner->GetName(out); }
  void GetDescription(GText& out) const override { fInner->GetDescription(out); }
  // The light kinds as root kinds.
  int32_t GetKind() const override;
  int32_t GetListCategory() const override { return fInner->GetListCategory(); }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override { fInner->GetEditorTable(out); }
  void ToEditor(UIDialog& dialog) const override { fInner->ToEditor(dialog); }
  void FromEditor(UIDialog& dialog, int32_t step) override { fInner->FromEditor(dialog, step); }
  // Every kind but whole paths and texts: the walk hands over their parts.
  uint32_t GetObjectMask() const override { return 0xFFFFDBFF; }
  void UndoChange() override { Replay(true); }
  void RedoChange() override { Replay(false); }
  int32_t GetChangePage() const override { return fChangePage; }
  int32_t GetTargetIndexA(int32_t level) const override { return At(fIndexListA, level); }
  int32_t GetTargetIndexB(int32_t level) const override { return At(fIndexListB, level); }
  int32_t GetTargetIndexC(int32_t level) const override { return At(fIndexListC, level); }
  int32_t GetTargetDepth() const override { return fIndexListA.Count(); }
  XAVFormDependence GetFormDependence() const override {
    return fInner->GetKind() == kLightAction ? XAVFormDependence::kEveryUse : fInner->GetFormDependence();
  }
  void BeginRun() override { fInner->BeginRun(); }
  void EndRun() override { fInner->EndRun(); }
  bool IsEnabled() const override { return fInner->IsEnabled(); }
  void SetEnabled(bool on) override { fInner->SetEnabled(on); }
  bool Report(XACosDict& record, ReportWriter& writer) override { return fInner->Report(record, writer); }
  int32_t GetSeverity() const override;
  void SetSeverity(int32_t level) override;
  // Both wrapped operations actions: the light take-over of settings.
  virtual bool TakeSettingsFrom(const XAVItemWrapper& other);

 private:
  static int32_t At(const GArray<int32_t>& list, int32_t level) {
    return level >= 0 && level < list.Count() ? list[level] : -1;
  }
  XAVLightCheck* InnerCheck() const;
  void VisitAction(XANode& node);
  // Finds the changed element again and undoes (or applies again) the
  // change, redrawing it on a shown page.
  void Replay(bool undo);

  XAVLightOperation* fInner;
  int32_t fChangePage = -1;
  GArray<int32_t> fIndexListA, fIndexListB, fIndexListC;
};
