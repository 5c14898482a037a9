/*
 * Checks that the font module's Init puts its own CMap registry in place of the current one, that
 * this registry reads the CMap folder only on the first lookup, and that Exit leaves no registry
 * installed.
 */
#include "pdfmodel/resources/XAFontModule.h"

#include <filesystem>

#include "foundation/system/GFolderTable.h"
#include "fonts/GFCMap.h"
#include "fonts/GFCMapRegistry.h"
#include "tests/fonts/FontTestSupport.h"

namespace fs = std::filesystem;

class XAFontModuleTest : public FontFileTest {};

TEST_F(XAFontModuleTest, InstallsARegistryOverTheCMapFolderAndRemovesItAtExit) {
  const fs::path source = "/usr/share/poppler/cMap/Adobe-Japan1/Adobe-Japan1-UCS2";
  ASSERT_TRUE(fs::exists(source)) << "poppler-data is missing";
  fs::create_directories(dir_ / "CMap");
  fs::copy_file(source, dir_ / "CMap" / "Adobe-Japan1-UCS2");
  SetFolder(kCMapFolderKind, Native(dir_ / "CMap" / ""));

  // Kept only to compare addresses; it is not dereferenced after Init.
  GFCMapRegistry* before = GFCMapRegistry::Get();
  XAFontModule::Instance().Init();
  ASSERT_NE(GFCMapRegistry::Get(), nullptr);
  EXPECT_NE(GFCMapRegistry::Get(), before);
  // The folder is read when a CMap is first asked for, not at the start.
  EXPECT_EQ(GFCMapRegistry::Get()->Table().KeyCount(), 0);
  GFCMap* cmap = GFCMapRegistry::Get()->Find(GFNormalizeName(GText("Adobe-Japan1-UCS2")));
  ASSERT_NE(cmap, nullptr);
  EXPECT_EQ(cmap->GetKind(), GFCMap::kUnicode);
  // One key, for the single file copied into the folder.
  EXPECT_EQ(GFCMapRegistry::Get()->Table().KeyCount(), 1);
  XAFontModule::Instance().Exit();
  EXPECT_EQ(GFCMapRegistry::Get(), nullptr);
  // Drops the folder set above, so that it does not outlive the test.
  FreeFolderTable();
}
