/*
 * Decides which text runs and paths paint nothing and hands them to the removal steps of the base
 * class, which do the deleting. The walk calls one Visit method for each element; the tests keep
 * no state between elements, so their order does not matter.
 */
#include "operations/fixes/XAVRemoveInvisibleObjects.h"

#include "foundation/base/GLocalizedText.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVChangeBases.h"
#include "operations/framework/XAVReportEntry.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XATextRun.h"

namespace {
constexpr uint32_t kNameText = 405215;
constexpr uint32_t kResultText = 308434;
// Neither filled nor stroked.
constexpr int32_t kInvisibleRenderMode = 3;

class RemoveInvisibleObjectsRegistration : public GModule {
 public:
  RemoveInvisibleObjectsRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVRemoveInvisibleObjects",
                      [] { return static_cast<XAVOperation*>(new XAVRemoveInvisibleObjects); });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {kNameText, "Remove Invisible Objects"},
        {113139, "Removed invisible objects"},
        {kResultText, "Invisible object removed (%1x)"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RemoveInvisibleObjectsRegistration gRegistration;
}  // namespace

XAVRemoveInvisibleObjects::XAVRemoveInvisibleObjects() { SetTypeCode(kRemoveInvisibleObjectsCode); }

void XAVRemoveInvisibleObjects::GetName(GText& out) const { CopyLocalizedText(kNameText, out); }

void XAVRemoveInvisibleObjects::VisitText(XAElement& element) {
  auto* run = dynamic_cast<XATextRun*>(&element);
  // Only mode 3 matches. Mode 7 paints nothing either, but it adds the text to the clipping path
  // and so affects what is drawn later; such a run stays.
  if (run != nullptr && run->GetRenderMode() == kInvisibleRenderMode) RemoveTextRun(element);
}

void XAVRemoveInvisibleObjects::VisitPath(XAElement& path) {
  // Without a host element there is no paint operator to ask for, so the path stays.
  if (path.GetHostElement() == nullptr) return;
  // The operator is a set of fill and stroke flags; zero means none is set, and a single flag
  // keeps the path.
  if (PDEPathGetPaintOp(path.GetHostElement()) == 0) RemovePath(path);
}

bool XAVRemoveInvisibleObjects::Report(XACosDict& record, ReportWriter& writer) {
  return ReportChangeCount(record, writer, kResultText);
}
