#include "profiles/PageBoxTemplateList.h"

namespace {
PageBoxTemplateList* gInstance = nullptr;
}

void PageBoxTemplateList::Load() {
  ReadPageBoxTemplates(*this);
  if (Count() > 0) Select(0);
}

void PageBoxTemplateList::Select(int32_t index) {
  if (index < 0 || index >= Count()) {
    fCurrentIndex = -1;
    fSelected = false;
    return;
  }
  fCurrentIndex = index;
  fCurrent = fTemplates[static_cast<size_t>(index)];
  fSelected = true;
}

void PageBoxTemplateList::InsertAt(int32_t index, const PageBoxTemplate& entry) {
  if (index < 0) index = 0;
  if (index > Count()) index = Count();
  fTemplates.insert(fTemplates.begin() + index, entry);
}

void PageBoxTemplateList::SetInstance(PageBoxTemplateList* list) {
  if (list == gInstance) return;
  PageBoxTemplateList* old = gInstance;
  gInstance = list;
  delete old;
}

PageBoxTemplateList* PageBoxTemplateList::Instance() { return gInstance; }

// The template files' reader joins with the storage subsystem's dictionary
// blocks; until then the folder yields no templates.
void ReadPageBoxTemplates(PageBoxTemplateList&) {}
