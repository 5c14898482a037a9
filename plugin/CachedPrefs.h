// The preference sections of the main plug-in, by name.
#pragma once

#include "foundation/base/GBytes.h"

// The product's short name "Dorvane": also the preference section of the
// plug-in's own settings and of the remembered alert answers.
inline void ProductShortName(GBytes& out) { out = GBytes("Dorvane"); }

class CachedPrefs {
 public:
  static void GeneralSection(GBytes& out) { out = GBytes("General"); }
  static void SectionName(GBytes& out) { out = GBytes("CachedPrefs"); }
  static void ToolBarSection(GBytes& out) { out = GBytes("ToolBar"); }
  static void SelSimilarSection(GBytes& out) { out = GBytes("SelSimilar"); }
  static void CopyAttribsSection(GBytes& out) { out = GBytes("CopyAttribs"); }
  static void MutatorsSection(GBytes& out) { out = GBytes("Mutators"); }
};
