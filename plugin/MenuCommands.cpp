/*
 * Runs the File, Prefs and Window commands and builds new, empty documents. Each menu procedure
 * hands its body to Command, which checks for the certification plug-in and then runs the body,
 * all inside AtHost. The New command goes from the dialog to CreateNewDocument, which does its
 * page and window work inside a host frame.
 */
#include "plugin/MenuCommands.h"

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "panels/ImageMatchingPanel.h"
#include "panels/ListToolbars.h"
#include "panels/NewDocumentDialog.h"
#include "panels/PreferencesDialog.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "plugin/Menus.h"
#include "plugin/services/CommandGuards.h"

namespace {
constexpr int32_t kNewDocumentTitle = 7030;

const GStringTableEntry kCommandTexts[] = {{kNewDocumentTitle, "New Document"}};

// Runs a command body; nothing it throws passes back into the host.
template <class Body>
void Command(Body&& body) {
  // The gate runs inside AtHost as well, so an exception from its alert is also kept from the
  // host.
  AtHost([&] {
    if (RequireCertificationLink()) body();
  });
}
}  // namespace

bool RequireCertificationLink() { return RequireCertificationPlugin(); }

AVDoc CreateNewDocument(int32_t pages, double width, double height) {
  // The address of gEmptyText marks an id without a text, so the title is registered only while it
  // is missing.
  if (&GetLocalizedText(kNewDocumentTitle) == &gEmptyText)
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kCommandTexts, 1);
  PDDoc doc = PDDocCreate();
  AVDoc view = nullptr;
  // A host error leaves no half-made document behind.
  const ASInt32 error = RunInHostFrame([&] {
    ASFixedRect box;
    box.left = 0;
    box.bottom = 0;
    box.right = DoubleToFixed(width);
    box.top = DoubleToFixed(height);
    // Position -1 inserts before the first page; since the pages are all alike, their order does
    // not matter. Each created page comes with a reference that has to be released.
    for (int32_t i = 1; i <= pages; ++i) PDPageRelease(PDDocCreatePage(doc, -1, box));
    GBytes title;
    view = AVDocOpenFromPDDoc(doc, GetMenuText(title, kNewDocumentTitle).CStr());
    // The flag is added to the existing ones, so the others stay set.
    PDDocSetFlags(doc, PDDocGetFlags(doc) | PDDocNeedsSave);
  });
  // The view holds the document now; without one it goes away with ours.
  PDDocRelease(doc);
  return error == 0 ? view : nullptr;
}

void MenuNewDocument(void*) {
  Command([] {
    int32_t pages = 0;
    double width = 0, height = 0;
    // Without a confirmed dialog no document is made.
    if (RunNewDocumentDialog(pages, width, height)) CreateNewDocument(pages, width, height);
  });
}

void MenuPreferences(void*) { Command([] { ShowPreferencesDialog(); }); }
void MenuToggleInspector(void*) { Command([] { TogglePanel(kPanelInspector); }); }
void MenuToggleGlobalChange(void*) { Command([] { TogglePanel(kPanelGlobalChange); }); }
void MenuToggleProfilePanel(void*) { Command([] { TogglePanel(kPanelProfile); }); }
void MenuToggleActionListPanel(void*) { Command([] { TogglePanel(kPanelActionList); }); }
void MenuShowImageMatchingPanel(void*) { Command([] { ShowImageMatchingPanel(0); }); }

