// The start hook of a selection source file: registers the file's texts when
// the operation library starts and the makers of its prototypes, which the
// catalogue places among the selections. Constructors touch it to mark the
// file's module used.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "operations/framework/OperationLibrary.h"

class XAVSelectionRegistration : public GModule {
 public:
  // The makers are added in the given order (the order of the class's
  // prototypes).
  XAVSelectionRegistration(const char* className, std::initializer_list<OperationMaker> makers,
                           const GStringTableEntry* texts, int32_t count,
                           OperationGroup group = OperationGroup::kSelections, SharedTextsRegistrar shared = nullptr);
  void Init() override;
  void Exit() override { SetStarted(false); }

 private:
  const GStringTableEntry* fTexts;
  int32_t fCount;
  SharedTextsRegistrar fShared;
};
