// Steps of init and unload that join several subsystems: the UI toolkit with
// the plug-in's control classes, the interface language, the page box
// templates, and the panels and list toolbars that unload shuts down first.
#pragma once

class GFile;
class GText;

// The UI toolkit started with the short product name, and the control
// factories of the colour field and the PDF preview.
void StartUserInterface(const GText& shortName);
// The interface language of preference 1 of section "General" (empty: the
// host's), its language files loaded from the plug-in folder with the memory
// check.
void LoadInterfaceLanguage(const GFile& pluginFolder);
// The page box template list, nothing selected, loaded from the template
// folder and published.
void StartPageBoxTemplates();
// The Action List control panel (made when it was never used), then the PDF
// Profile control panel; then the Action Lists and the Profiles toolbars.
void ShutDownPanelsAndToolbars();
