// Font folders: a folder is registered by scanning each of its files (not
// its subfolders); each fork of a file is told apart by its first bytes and
// its records go to the font source, the font metrics list, the CMap
// registry or the unknown-file table. Records start inactive until their
// folder is registered as a font location.
#pragma once

class GFile;

// False for a path that is no existing folder. A file that cannot be read
// or is corrupt is skipped; the scan goes on with the next one.
bool GFAddFontFolder(const GFile& folder);
// True when the file was scanned before or this scan registered something.
// Font exceptions of a corrupt file pass to the caller.
bool GFScanFontFile(const GFile& file);
// Switches the records of the folder on or off.
void GFRegisterFontLocation(const GFile& folder, bool active);
