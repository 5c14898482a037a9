/*
 * Opens documentation files in the host and web pages through the Windows shell for the Help
 * items. Menu procedures pass a text id or page name to small item functions, which keep
 * exceptions from the host. Documentation ids become localised file names under the plug-in's
 * documentation folder, while web items use either a registered address or one built from a page
 * name. RegisterHelpStrings has to run first, since file names, alert texts and fixed addresses
 * are all looked up by id.
 */
#include "plugin/HelpMenu.h"

#include <cstdio>
#include <cstring>

#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GPrefs.h"
#include "platform/win/WinShell.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CachedPrefs.h"
#include "ui/toolkit/UIAlert.h"

namespace {

constexpr int32_t kPluginFileKind = -6;
constexpr int32_t kFirstStartKey = 3;
constexpr int32_t kPreferenceStore = -2;

// The maker's site; the named pages live under its "/go/" folder.
constexpr const char* kMakerSite = "https://www.tarlemo.com";

const GStringTableEntry kHelpAddresses[] = {
    {3720, "https://www.tarlemo.com/"},
    {3721, "https://www.tarlemo.com/go/pdfprofilelibrary.htm"},
    {3722, "https://www.tarlemo.com/go/actionlistindex.htm"},
};

const GStringTableEntry kHelpTexts[] = {
    {kDocumentationMissingTextId, "Documentation missing"},
    {kDocumentationMissingMessageId, "The documentation file '%1' is missing"},
    {5304, "Dorvane Manual.pdf"},
    {5305, "Dorvane Read Me.pdf"},
    {5306, "Dorvane License.pdf"},
    {5307, "Documentation"},
    {5308, "Dorvane QuickTour.pdf"},
    {5309, "Dorvane QuickReference.pdf"},
};

void SystemBytes(const GText& text, GBytes& out) { text.ConvertTo(out, GetSystemEncoding()); }

// Id 5304, for example, leads to "Dorvane Manual.pdf" in the "Documentation" folder next to the
// plug-in. Both names come from the string table, so a translation of either one changes the path
// that is looked for.
void DocumentationFile(int32_t nameId, GFile& out) {
  out.SetFolderOf(GetFolder(kPluginFileKind));
  out.AppendFolder(GetLocalizedText(kDocumentationFolderTextId));
  out.SetFileName(GetLocalizedText(static_cast<uint32_t>(nameId)));
}

void OpenAddress(const char* address) { ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL); }

void OpenAddressText(uint32_t id) {
  // The local buffer keeps the converted bytes alive until the shell call returns.
  GBytes address;
  SystemBytes(GetLocalizedText(id), address);
  OpenAddress(address.CStr());
}

void OpenNamedPage(const char* pageName) {
  char address[256];
  GetHelpPageAddress(pageName, address, sizeof address);
  OpenAddress(address);
}
}  // namespace

// The host calls the items' procedures: nothing they throw passes back.
namespace {
void OpenDocumentationItem(int32_t nameId) {
  // A fallback of 0 means no second try: a missing file leads straight to the alert.
  AtHost([nameId] { OpenDocumentation(nameId, 0); });
}
void OpenNamedPageItem(const char* pageName) {
  AtHost([pageName] { OpenNamedPage(pageName); });
}
void OpenAddressItem(uint32_t id) {
  AtHost([id] { OpenAddressText(id); });
}
}  // namespace

void MenuGetLatestVersion(void*) { OpenNamedPageItem("latestversion"); }
void MenuManual(void*) { OpenDocumentationItem(kManualTextId); }
void MenuReadMe(void*) { OpenDocumentationItem(kReadMeTextId); }
void MenuLicenseAgreement(void*) { OpenDocumentationItem(kLicenseTextId); }
void MenuOnlineDocumentation(void*) { OpenNamedPageItem("documentation"); }
void MenuQuickReference(void*) { OpenDocumentationItem(kQuickReferenceTextId); }
void MenuQuickTour(void*) { OpenDocumentationItem(kQuickTourTextId); }
void MenuHomePage(void*) { OpenAddressItem(3720); }
void MenuProfileLibrary(void*) { OpenAddressItem(3721); }
void MenuActionListLibrary(void*) { OpenAddressItem(3722); }
void MenuKnowledgeBase(void*) { OpenNamedPageItem("knowledgebase"); }
void MenuReportProblem(void*) { OpenNamedPageItem("reportaproblem"); }

void RegisterHelpStrings() {
  // The addresses are registered as "Neutral" because they do not depend on the language, unlike
  // the file names and alert texts.
  RegisterBuiltinTable("Neutral", kHelpAddresses);
  RegisterBuiltinTable("enUS", kHelpTexts);
}

void GetHelpPageAddress(const char* pageName, char* out, size_t size) {
  // snprintf cuts a long address to the given size and still ends it with a zero; a null page name
  // counts as empty.
  std::snprintf(out, size, "%s/go/%s.htm", kMakerSite, pageName ? pageName : "");
}

bool OpenDocumentation(int32_t nameId, int32_t fallbackId) {
  GFile file;
  DocumentationFile(nameId, file);
  // The file object is reused for the fallback, so from here on it may name the second document.
  if (!file.Exists() && fallbackId != 0) DocumentationFile(fallbackId, file);
  if (!file.Exists()) {
    // Looked up again from the first id, so the alert names the document that was asked for and
    // not the fallback.
    const GText& name = GetLocalizedText(static_cast<uint32_t>(nameId));
    ShowAlert(kDocumentationMissingTextId, kDocumentationMissingMessageId, 3, kAlertOK, 0, 0, GBytes(), 0, &name);
    return false;
  }
  GText native;
  file.GetNativePath(native);
  GBytes path;
  SystemBytes(native, path);
  ASFileSys fileSys = ASGetDefaultFileSys();
  ASPathName pathName = ASFileSysCreatePathName(fileSys, ASAtomFromString("Cstring"), path.CStr(), nullptr);
  // The file was found, which is all the answer reports, so this still counts as true.
  if (!pathName) return true;
  // An error of the host while opening ends the attempt without a message.
  RunInHostFrame([&] {
    AVDoc doc = AVDocOpenFromFile(pathName, fileSys, nullptr);
    // The zoom is a 16.16 fixed-point number: 0x10000 is 1.0, or 100 percent. A document without a
    // page view is left as it opened.
    if (AVPageView view = doc ? AVDocGetPageView(doc) : nullptr) AVPageViewZoomTo(view, 1, 0x10000);
  });
  // Stands after the host frame, so the path is released even when opening raised an error.
  ASFileSysReleasePath(fileSys, pathName);
  return true;
}

void OpenDocumentationOnFirstStart() {
  GBytes section;
  CachedPrefs::GeneralSection(section);
  // A stored 2 or more means that the first start is over.
  if (GPrefs::Get(section, kFirstStartKey).ToInteger() > 1) return;
  // Recorded before opening, so a missing or unreadable document does not bring the attempt back
  // at each start.
  GPrefs::Set(kPreferenceStore, section, kFirstStartKey, GText("2"));
  // If both files are missing, the alert names the Quick Tour.
  OpenDocumentation(kQuickTourTextId, kManualTextId);
}

AVExecuteProc HelpItemExecuteProc(int32_t nameId) {
  // The ids are those of the item names in the menu string table. AddHelpMenuItems asks for its
  // separators too (3050, 3057, 3069), and these get null.
  switch (nameId) {
    case 3049: return &MenuGetLatestVersion;
    case 3051: return &MenuManual;
    case 3052: return &MenuReadMe;
    case 3053: return &MenuLicenseAgreement;
    case 3054: return &MenuOnlineDocumentation;
    case 3055: return &MenuQuickReference;
    case 3056: return &MenuQuickTour;
    case 3066: return &MenuHomePage;
    case 3067: return &MenuProfileLibrary;
    case 3068: return &MenuActionListLibrary;
    case 3070: return &MenuKnowledgeBase;
    case 3061: return &MenuReportProblem;
    default: return nullptr;
  }
}
