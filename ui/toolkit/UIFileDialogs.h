// The platform's file choosers as the toolkit offers them.
#pragma once

#include "foundation/base/GText.h"

class GFile;
class GFileType;

// Shows the save dialog titled with the text, proposing the name, offering
// the file type (its text and extension; null: all files). True when the
// user confirmed; out is then the chosen file.
bool ChooseFileToSave(GFile& out, const GText& title, const GText& defaultName, const GFileType* type);
// Shows the open dialog titled with the text, starting from the proposed
// file, offering the file type (null: all files). True when the user chose a
// file; out is then that file.
bool ShowOpenFileDialog(GFile& out, const GText& title, const GFile& start, const GFileType* type);
