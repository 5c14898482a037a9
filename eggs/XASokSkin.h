// The Sokoban game's skin: a repository document of named drawings
// ("Background", "Wall", "Target", "Ball", "Agent", "GameOver", "AllPlayed",
// "NoLevelsBack") that the game copies onto its page. It is written from the
// plug-in's embedded copy to "Sokskin.tmp" in the temporary folder when it
// is first used, and removed with that file when the game ends.
#pragma once

#include <memory>

#include "binding/PDFEditCalls.h"
#include "foundation/system/GFile.h"
#include "session/XARepositoryDocument.h"

class XASokSkin {
 public:
  // The skin, made on first use.
  static XASokSkin& Get();
  // Closes the skin's document and deletes its file; the next use makes it
  // anew.
  static void Destroy();

  // A copy of the named drawing for the caller to release, or null.
  PDEElement CopyOf(const char* name);

  XASokSkin(const XASokSkin&) = delete;
  XASokSkin& operator=(const XASokSkin&) = delete;
  ~XASokSkin();

 private:
  XASokSkin();

  GFile fFile;
  std::unique_ptr<XARepositoryDocument> fDocument;
};
