// The procedures of the File, Prefs and Window items: the New document
// command, the Preferences dialog, the panel and palette switches and the
// Image Matching panel. Each execute procedure passes the certification-link
// gate first; nothing it throws reaches the host.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroView.h"

// The gate in front of every command: true when the certification plug-in
// is there; otherwise its alert was shown and the command does nothing.
bool RequireCertificationLink();

void MenuNewDocument(void* clientData);
void MenuPreferences(void* clientData);
void MenuToggleInspector(void* clientData);
void MenuToggleGlobalChange(void* clientData);
void MenuToggleProfilePanel(void* clientData);
void MenuToggleActionListPanel(void* clientData);
void MenuShowImageMatchingPanel(void* clientData);

// Makes an empty host document of the number of pages (none below 1), each
// with the media box (0, 0, width, height) in points, and opens it in a
// window titled "New Document", marked as needing a save. Answers the view.
AVDoc CreateNewDocument(int32_t pages, double width, double height);

