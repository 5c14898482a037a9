// Reports objects of chosen kinds whose graphics state uses, or does not
// use, a rendering intent (or any). Every setting (mode, intent) has one
// record in a run, shared by all checks of that setting.
#pragma once

#include <string>

#include "operations/checks/XAVCheckScope.h"

inline constexpr int32_t kCheckRenderingIntentCode = 1154;
// Intents and modes.
inline constexpr int32_t kIntentAbsoluteColorimetric = 696;
inline constexpr int32_t kIntentMustUse = 6969;
inline constexpr int32_t kIntentMustNotUse = 6970;
inline constexpr int32_t kIntentMustUseSome = 6971;
inline constexpr int32_t kIntentMustNotUseAny = 6972;

class XAVCheckRenderingIntent : public XAVObjectCheckScope {
 public:
  // The elements' rendering intents, the inherited ones among them.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  XAVCheckRenderingIntent(int32_t intentObjectKinds, int32_t requiredIntent, int32_t intentMode);
  // An intent name that is none of the four gives the intent code -1.
  XAVCheckRenderingIntent(int32_t intentObjectKinds, const std::string& intentName, int32_t intentMode);
  XAVCheckRenderingIntent(const XAVCheckRenderingIntent& other) = default;

  XAVOperation* Clone() const override { return new XAVCheckRenderingIntent(*this); }
  void GetName(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  uint32_t GetObjectMask() const override { return static_cast<uint32_t>(fIntentObjectKinds); }
  void BeginRun() override;
  void EndRun() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;

  // 696 to 699 for the four intent names; -1 for any other.
  static int32_t IntentCode(const std::string& name);

  int32_t GetMode() const { return fIntentMode; }
  const std::string& GetRequiredIntentName() const { return fRequiredIntentName; }

 private:
  int32_t fIntentObjectKinds;
  int32_t fRequiredIntent;
  int32_t fIntentMode;
  std::string fRequiredIntentName;
};
