// The main plug-in's items in the host's menus (File, Prefs, Edit, Window,
// Tools, plug-in help and about), built once at the end of initialisation and
// the held items released at unload. The toolbars are built alongside.
#pragma once

#include "foundation/base/GBytes.h"
#include "platform/hostapi/AcroView.h"

// Registers the item names ("Neutral") and titles ("enUS") used below.
void RegisterMenuStrings();

// The title of the window of a new document.
inline constexpr int32_t kNewDocumentTitleId = 7030;

// The localised text of a string id in the system code page.
GBytes& GetMenuText(GBytes& out, int32_t id);


void RegisterUI();
void UnregisterUI();

// Adds the item at the index and releases the caller's reference to it.
void AddMenuItemAt(AVMenu menu, AVMenuItem item, ASInt32 index);

void AddFileMenuItem();
void AddEditMenuItems();
void AddWindowMenuItems();
void AddHelpMenuItems();
void AddToolsMenuItems();

// Enable procedures the Undo and Redo toolbar buttons share with the menu.
ASBool MenuUndoEnabled(void* clientData);
ASBool MenuRedoEnabled(void* clientData);
void MenuUndo(void* clientData);
void MenuRedo(void* clientData);
