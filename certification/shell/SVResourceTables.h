// The certification plug-in's compiled-in texts and layouts, registered in
// two steps of its start: the basic tables before anything else needs a
// text, the dialogs' definitions and tables once the UI toolkit runs.
#pragma once

// The file, folder and marker names ("Neutral"; the preference folder and
// databases are the main plug-in's, the temporary folder the workflow's own)
// the start-up memory message and the menu and command texts.
void RegisterBasicStringTables();
// Every dialog's and pane's layout and text table, and the edit log's texts.
// Needs the started UI toolkit.
void RegisterWorkflowDialogs();
