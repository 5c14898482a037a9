// The Help submenu's procedures: the documentation files beside the plug-in,
// the maker's web pages, and the Quick Tour opened once after the first start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hostapi/AcroView.h"

// Texts of the documentation file names (localised) and of the alert.
enum : int32_t {
  kManualTextId = 5304,
  kReadMeTextId = 5305,
  kLicenseTextId = 5306,
  kDocumentationFolderTextId = 5307,
  kQuickTourTextId = 5308,
  kQuickReferenceTextId = 5309,
  kDocumentationMissingTextId = 3712,
  kDocumentationMissingMessageId = 3713,
};

// Registers the Help texts (file names, alert, fixed addresses).
void RegisterHelpStrings();

// Opens one documentation file of the "Documentation" folder beside the
// plug-in; a missing file falls back to the second name (0 for none), and
// when that is missing too an alert names the first. True when a file was
// found.
bool OpenDocumentation(int32_t nameId, int32_t fallbackId);

// Once the host has started: opens the Quick Tour (or the Manual) the first
// time only, recording the start in the "General" preferences.
void OpenDocumentationOnFirstStart();
// The same procedure under the name the start-up notification calls it by.
inline void ShowQuickTourOnFirstStart() { OpenDocumentationOnFirstStart(); }

// The address a Help web item opens: a fixed text or the maker's named page.
void GetHelpPageAddress(const char* pageName, char* out, size_t size);

// The Help items' execute procedures: documentation files and web pages.
void MenuGetLatestVersion(void* clientData);
void MenuManual(void* clientData);
void MenuReadMe(void* clientData);
void MenuLicenseAgreement(void* clientData);
void MenuOnlineDocumentation(void* clientData);
void MenuQuickReference(void* clientData);
void MenuQuickTour(void* clientData);
void MenuHomePage(void* clientData);
void MenuProfileLibrary(void* clientData);
void MenuActionListLibrary(void* clientData);
void MenuKnowledgeBase(void* clientData);
void MenuReportProblem(void* clientData);

// The execute procedure of a Help item by its name text id (3049...3070, 3061);
// null for separators and unknown ids.
AVExecuteProc HelpItemExecuteProc(int32_t nameId);
