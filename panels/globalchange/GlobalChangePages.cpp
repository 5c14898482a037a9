/*
 * Creates the page objects for the two categories of the palette and passes module-wide
 * registration and release on to the page classes.
 */
#include "panels/globalchange/GlobalChangePages.h"

#include "panels/GlobalChangePalette.h"
#include "panels/globalchange/GlobalChangeColorPage.h"
#include "panels/globalchange/GlobalChangeFontPage.h"
#include "panels/globalchange/GlobalChangeImagePage.h"
#include "panels/globalchange/GlobalChangePageBoxesPage.h"
#include "panels/globalchange/GlobalChangePageNumbersPage.h"
#include "panels/globalchange/GlobalChangePositionPage.h"
#include "panels/globalchange/GlobalChangePrepressPage.h"
#include "panels/globalchange/GlobalChangeRemovePage.h"

// The pages are made with plain new and returned as raw pointers. No reference to them is kept
// here, so their lifetime is settled outside these functions.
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
          new GlobalChangePageNumbersPage(category, view, palette)};
}

// A page names its view by a definition id, such as 80900 for Page Numbers, and this call
// registers the layout for that id. The order here is independent of the tab order.
void RegisterGlobalChangePageLayouts() {
  GlobalChangeColorPage::RegisterLayout();
  GlobalChangeFontPage::RegisterLayout();
  GlobalChangeImagePage::RegisterLayout();
  GlobalChangePrepressPage::RegisterLayout();
  GlobalChangePageBoxesPage::RegisterLayout();
  GlobalChangePositionPage::RegisterLayout();
  GlobalChangeRemovePage::RegisterLayout();
  GlobalChangePageNumbersPage::RegisterLayout();
}

// Page Numbers holds a heap-allocated action that must be dropped here; the position settings are
// plain values and need no such step.
void ReleaseGlobalChangePages() {
  GlobalChangeColorPage::ReleaseSettings();
  GlobalChangePageNumbersPage::ReleaseSettings();
}
