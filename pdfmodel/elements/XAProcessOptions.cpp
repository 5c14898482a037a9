/*
 * Looks up numbered options in a table owned by an engine module, which registers itself during
 * static initialisation. The module's Init creates the table and Exit deletes it; a lookup outside
 * that span finds no table and answers 0.
 */
#include "pdfmodel/elements/XAProcessOptions.h"

#include "foundation/base/GArray.h"
#include "pdfmodel/cos/XAEngine.h"

namespace {

struct ProcessOption {
  int32_t id;
  int32_t unused;  // a word that lookups do not read
  int32_t value;
};

class ProcessOptionsModule : public GModule {
 public:
  void Init() override {
    // Deleting first lets Init run twice without leaking a table.
    delete fTable;
    fTable = new GArray<ProcessOption>();
    SetStarted(true);
  }
  void Exit() override {
    delete fTable;
    fTable = nullptr;
    SetStarted(false);
  }
  const GArray<ProcessOption>* Table() const { return fTable; }

 private:
  GArray<ProcessOption>* fTable = nullptr;
};

ProcessOptionsModule gProcessOptions;

struct ProcessOptionsRegistration {
  ProcessOptionsRegistration() { RegisterEngineModule(&gProcessOptions); }
} gProcessOptionsRegistration;

}  // namespace

int32_t GetProcessOption(int32_t id) {
  const GArray<ProcessOption>* table = gProcessOptions.Table();
  if (table == nullptr) return 0;
  // Searching from the end makes the latest of several entries with one id win.
  for (int i = table->Count() - 1; i >= 0; --i) {
    if ((*table)[i].id == id) return (*table)[i].value;
  }
  return 0;
}
