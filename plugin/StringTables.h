// The built-in string tables the plug-in registers at import, before any
// command can run, in order: file and folder names, the about box's credits
// and the out-of-memory message, the host atom names and titles of menu
// items, tools and toolbars with the commands' texts, the undo and redo
// captions, the editing warnings and selection summaries, the Help menu's
// names and titles, and the font-embedding error.
// An id a language already holds keeps its first text.
#pragma once

void RegisterBuiltinStringTables();
