// The built-in string tables the plug-in registers at import, in order: file
// and folder names ("Neutral"), the out-of-memory message ("enUS"), the host
// atom names ("Neutral") and titles ("enUS") of menu items, tools and
// toolbars, the undo and redo captions, the editing warnings and selection
// summaries, the Help menu's names and titles, and the font-embedding error.
// An id a language already holds keeps its first text.
#pragma once

void RegisterBuiltinStringTables();
