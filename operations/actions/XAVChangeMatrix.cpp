#include "operations/actions/XAVChangeMatrix.h"

#include <algorithm>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "foundation/base/XARect.h"
#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
constexpr int32_t kMatrixKey = 1, kEditCodeKey = 2;
constexpr int32_t kGeneralEditCode = 1002;
constexpr uint32_t kTransformNameText = 311004, kChangeMatrixText = 410355;

// The name text of a tool's edit code; 0 for the general transform.
uint32_t ToolNameText(int32_t editCode) {
  switch (editCode) {
    case 1065: return 311000;
    case 1066: return 311001;
    case 1068: return 311002;
    case 1069: return 311003;
    default: return 0;
  }
}

class ChangeMatrixRegistration : public GModule {
 public:
  ChangeMatrixRegistration() {
    RegisterEditModuleHook(this);
    AddOperationMaker(OperationGroup::kActionsAndFixes, "XAVChangeMatrix", [] {
      static constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
      return static_cast<XAVOperation*>(new XAVChangeMatrix(kIdentity, 0, kGeneralEditCode));
    });
  }
  void Init() override {
    static const GStringTableEntry kTexts[] = {
        {311000, "Move Selection"},   {311001, "Scale Selection"},     {311002, "Rotate Selection"},
        {311003, "Shear Selection"},  {311004, "Transform Selection"}, {410355, "Change Matrix"},
        {111002, "Position and/or shape was adjusted"},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                        static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
ChangeMatrixRegistration gRegistration;
}  // namespace

XAVChangeMatrix::XAVChangeMatrix(const double matrix[6], int32_t mode, int32_t value) : fMode(mode), fValue(value) {
  for (int i = 0; i < 6; ++i) fMatrix[i] = matrix[i];
  SetTypeCode(1002);
}

bool XAVChangeMatrix::ApplyNewValue(XANode& node) {
  auto* element = dynamic_cast<XAElement*>(&node);
  static constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
  if (element == nullptr || std::equal(fMatrix, fMatrix + 6, kIdentity)) return false;
  // The answer of the element tells about its patterns only; the element
  // itself has moved.
  element->ConcatMatrix(fMatrix);
  return true;
}

void XAVChangeMatrix::RestoreOldValue(XANode& node) {
  auto* element = dynamic_cast<XAElement*>(&node);
  if (element == nullptr) return;
  XAMatrix inverse = XAMatrix::FromArray(fMatrix);
  inverse.Invert();
  double m[6];
  inverse.ToArray(m);
  element->ConcatMatrix(m);
}

void XAVChangeMatrix::GetName(GText& out) const {
  const uint32_t tool = ToolNameText(fValue);
  CopyLocalizedText(tool != 0 ? tool : kTransformNameText, out);
}

void XAVChangeMatrix::GetDescription(GText& out) const {
  const uint32_t tool = ToolNameText(fValue);
  CopyLocalizedText(tool != 0 ? tool : kChangeMatrixText, out);
}

void XAVChangeMatrix::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetMatrix(kMatrixKey, fMatrix);
  dict.SetInt(kEditCodeKey, fValue);
}

void XAVChangeMatrix::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  double matrix[6];
  if (dict.GetMatrix(kMatrixKey, matrix)) std::copy(matrix, matrix + 6, fMatrix);
  if (!dict.GetInt(kEditCodeKey, fValue)) fValue = kGeneralEditCode;
}
