// The name under which an operation editor's preview keeps its element in
// a repository document: text 5405 "KWEL:Tarlemo_PDFPreview", or that text
// followed by 0, 1, 2 ... while the name is taken.
#pragma once

#include "foundation/base/GBytes.h"

class XARepositoryDocument;

GBytes FreePreviewName(XARepositoryDocument* repository);
