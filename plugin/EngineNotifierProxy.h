// The shell's engine notifier: forwards the document-version questions to
// entries 15 and 16 of the certification plug-in's private table.
#pragma once

#include "binding/EngineNotifier.h"

class EngineNotifierProxy final : public EngineNotifier {
 public:
  bool GetDocumentVersion(PDDoc doc, int32_t& major, int32_t& minor) override;
  bool SetDocumentVersion(PDDoc doc, int32_t major, int32_t minor) override;
  bool RefreshDocumentVersion(PDDoc doc) override;
};
