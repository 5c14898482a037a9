/*
 * Single steps of the plug-in's start and shutdown: the toolkit with its extra controls, the
 * interface language, the page box templates, and the closing of panels and toolbars.
 */
#include "plugin/StartupSteps.h"

#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GPrefs.h"
#include "panels/ActionListPanel.h"
#include "panels/ListToolbars.h"
#include "panels/ProfileControlPanel.h"
#include "plugin/services/CachedPrefs.h"
#include "plugin/services/CurrentTool.h"
#include "profiles/PageBoxTemplateList.h"
#include "session/StartupMemory.h"
#include "ui/toolkit/ColorField.h"
#include "ui/toolkit/PDFPreview.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
constexpr int32_t kInterfaceLanguageKey = 1;
// The language files' version and digit count, then the layout files'.
constexpr int32_t kResourceVersion = 5000;
constexpr int32_t kResourceDigits = 4;
}  // namespace

// The toolkit is initialised before the two control factories are registered with it, and it
// receives the name in the system encoding.
void StartUserInterface(const GText& shortName) {
  GBytes name;
  shortName.ConvertTo(name, GetSystemEncoding());
  InitUIToolkit(name.CStr());
  RegisterControlFactory(kClassColorField, &ColorField::Create);
  RegisterControlFactory(kClassPDFPreview, &PDFPreview::Create);
}

void LoadInterfaceLanguage(const GFile& pluginFolder) {
  GBytes section;
  CachedPrefs::GeneralSection(section);
  const GText language(GPrefs::Get(section, kInterfaceLanguageKey));
  CheckStartupMemory(language, pluginFolder, kResourceVersion, kResourceDigits, kResourceVersion, kResourceDigits,
                     -1, -1, -1);
}

void StartPageBoxTemplates() {
  // The refresher is in place before the list loads, and it redraws the page views only while the
  // page box tool is active.
  PageBoxTemplateList::SetViewRefresher([] {
    if (IsToolKindActive(kToolPageBox)) RefreshAllPageViews(false);
  });
  auto* list = new PageBoxTemplateList();
  list->Load();
  // Published only once loaded, so whoever asks for the instance does not meet a half-filled list.
  PageBoxTemplateList::SetInstance(list);
}

void ShutDownPanelsAndToolbars() {
  ActionListPanel::Instance();
  ActionListPanel::Shutdown();
  if (ProfileControlPanel* panel = GetProfileControlPanel()) {
    // The panel is closed before it gives up the database it shows.
    panel->Close();
    panel->ReleaseDatabase();
  }
  ActionListsToolbarShutdown();
  ProfilesToolbarShutdown();
}
