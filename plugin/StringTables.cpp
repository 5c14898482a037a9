#include "plugin/StringTables.h"

#include "foundation/base/GLocalizedText.h"
#include "plugin/AboutBox.h"
#include "plugin/EditCommands.h"
#include "plugin/ExtractICCProfile.h"
#include "plugin/HelpMenu.h"
#include "plugin/Menus.h"
#include "plugin/Toolbars.h"
#include "plugin/services/BuiltinStrings.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/PluginFolders.h"

namespace {
const GStringTableEntry kMessages[] = {
    {11004,
     "Please allocate more memory to Acrobat. It is recommended to allocate at least %2 MB to run %1. More may be "
     "needed if you run additional plugins."},
};

const GStringTableEntry kUndoCaptions[] = {
    {1200, "Can't Undo"}, {1201, "Can't Redo"}, {1202, "Undo "}, {1203, "Redo "},
};

const GStringTableEntry kEditingTexts[] = {
    {11000, "Document Corruption Warning"},
    {11001,
     "This document was incorrectly saved and contains a corrupted page. Do you want to correct this document?\n\n"
     "If you choose ok, you can still revert to the present state of the document by not saving it in Acrobat."},
    {11002, "Trapping Information"},
    {11003,
     "This page contains trapping information. It is recommended to edit a page before trapping. If you continue "
     "editing, the traps should be rechecked by a trapping application.\n\nDo you want to continue editing?"},
    {11010, "No Objects Selected"},
    {11019, " Selected"},
    {11020, "Editing a Text Line"},
    {11021, "Editing a Text Paragraph"},
    {11024, " [Doridiza Trap Element]"},
    {11050, "Editing with Subsetted Font"},
    {11051,
     "Characters you type may appear as spaces as you are editing with a subsetted font. Change the font first to "
     "avoid this (you can do this for your complete document with the Global Change panel.\n\nChoose Ok if you "
     "want to continue anyway."},
    {11060, "Undo failed"},
    {11061, "\nCan't perform undo due to internal error."},
    {11070, "Fatal Error"},
    {11071, "Fatal Error on Page %1.  Cannot find page content."},
    {11072, "Document security does not allow the page contents to be read"},
    {11073, "Document Security Warning"},
    {11074, "Error on Page %1.  The changes to the page content could not be saved."},
    {11075, "Error on Page %1.  Not every change could be made to the page content."},
    {11080, "Application Piece Information"},
    {11081, "This Document Contains PieceInfo from %1\nPress OK to continue editing or Cancel to abort."},
    {11090, "Font Licensing Restrictions"},
    {11091,
     "The licensing conditions for the font '%1' do not allow editing text as you do not have the font installed "
     "on your system.\n\nContact the font vendor of this font for more information."},
    {11094, "You do not have the font '%1' installed on your system. You are not able to edit this text."},
    {11095,
     "You are trying to edit text that uses the font '%1' which is not installed on your system. You are required "
     "to comply with applicable law and the terms of your license agreement. Did you obtain permission from your "
     "font vendor to edit this text?"},
};

const GStringTableEntry kFontEmbeddingTexts[] = {
    {79500, "Error Font Embedding"},
    {79501, "Font %1 can not be embedded."},
};

}  // namespace

// Each owner registers its own names ("Neutral") and texts ("enUS"); only
// the order within a language matters (its first text of an id stands).
void RegisterBuiltinStringTables() {
  // 1: file and folder names.
  RegisterFileNameTable();
  // 2: the about box's credits and version texts, the out-of-memory message.
  RegisterAboutCreditTexts();
  RegisterBuiltinTable("enUS", kMessages);
  // 3 and 4: the atom names and titles of menu items, tools and toolbars,
  // the selection server, the commands' alerts and dialog texts.
  RegisterMenuStrings();
  RegisterToolbarStrings();
  RegisterCommandGuardStrings();
  RegisterExtractICCStrings();
  // 5 and 6: undo and redo captions, editing warnings.
  RegisterBuiltinTable("enUS", kUndoCaptions);
  RegisterBuiltinTable("enUS", kEditingTexts);
  // 7 and 8: the Help menu's file names, addresses and alert.
  RegisterHelpStrings();
  // 9: the font-embedding error.
  RegisterBuiltinTable("enUS", kFontEmbeddingTexts);
  // The names the Edit menu's edits take in the undo history.
  RegisterEditCommandStrings();
}
