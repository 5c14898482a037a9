#include "panels/globalchange/GlobalChangePages.h"

#include "panels/GlobalChangePalette.h"
#include "panels/globalchange/GlobalChangeColorPage.h"
#include "panels/globalchange/GlobalChangeFontPage.h"
#include "panels/globalchange/GlobalChangeImagePage.h"
#include "panels/globalchange/GlobalChangePageBoxesPage.h"
#include "panels/globalchange/GlobalChangePositionPage.h"
#include "panels/globalchange/GlobalChangePrepressPage.h"
#include "panels/globalchange/GlobalChangeRemovePage.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
// A tab whose page offers no change yet: an empty view that is never
// complete, so that "Apply" and "Save as Action List" stay disabled.
class GlobalChangeEmptyPage : public GlobalChangePage {
 public:
  GlobalChangeEmptyPage(UIPanel& category, UIViewObject* view, int32_t definitionId, int32_t tab,
                        GlobalChangePalette& palette)
      : GlobalChangePage(category, view, definitionId, tab, palette) {}
  bool IsComplete() override { return false; }
  bool SupportsSelection() override { return false; }
  void BuildOperations(XAVActionSequence&) override {}
};

#define EMPTY_PAGE(id) {GLOBAL_CHANGE_PAGE_VIEW(id), 0}
constexpr int32_t kPageNumbersPage[] = EMPTY_PAGE(80900);
#undef EMPTY_PAGE
}  // namespace

std::vector<GlobalChangePage*> MakeObjectPages(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette) {
  return {new GlobalChangeColorPage(category, view, palette),
          new GlobalChangeFontPage(category, view, palette),
          new GlobalChangePrepressPage(category, view, palette),
          new GlobalChangeImagePage(category, view, palette)};
}

std::vector<GlobalChangePage*> MakePagePages(UIPanel& category, UIViewObject* view, GlobalChangePalette& palette) {
  return {new GlobalChangePositionPage(category, view, palette),
          new GlobalChangePageBoxesPage(category, view, palette),
          new GlobalChangeRemovePage(category, view, palette),
          new GlobalChangeEmptyPage(category, view, 80900, 4, palette)};
}

void RegisterGlobalChangePageLayouts() {
  for (const auto& layout : {kPageNumbersPage})
    RegisterDefinition(layout, static_cast<int32_t>(sizeof kPageNumbersPage / sizeof kPageNumbersPage[0]), nullptr);
  GlobalChangeColorPage::RegisterLayout();
  GlobalChangeFontPage::RegisterLayout();
  GlobalChangeImagePage::RegisterLayout();
  GlobalChangePrepressPage::RegisterLayout();
  GlobalChangePageBoxesPage::RegisterLayout();
  GlobalChangePositionPage::RegisterLayout();
  GlobalChangeRemovePage::RegisterLayout();
}
