// A test that runs plughost over a plug-in folder of its own in a temporary
// folder: the staged main plug-in beside the certification plug-in
// (DV_CERTIFICATION_PLUGIN).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/e2e/PlugHostRun.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

class PlugHostFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "plughostrun-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    MakePlugInFolder(dir_ / "plug_ins", DV_CERTIFICATION_PLUGIN);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PlugHostResult Run(const std::string& script) { return RunScriptOver(dir_ / "plug_ins", script); }

  std::filesystem::path dir_;
};

// Writes entries ("\"38\" \"1\"\r\n" and so on) into the product's section of
// the user's preference store under a stand-in root, as the plug-in keeps
// them (UTF-16 with a byte order mark).
inline void WriteProductPreferences(const std::string& root, const std::string& entries) {
  const std::filesystem::path store =
      std::filesystem::path(root) / "User/AppData/Roaming/Tarlemo Prefs Folder/Dorvane.uprefs";
  std::filesystem::create_directories(store.parent_path());
  const std::string text = "#BEGINPREFS\r\n\r\n\"Dorvane\"\r\n#BEGINDICT\r\n" + entries + "#ENDDICT\r\n\r\n#ENDPREFS\r\n";
  std::string utf16 = "\xFF\xFE";
  for (char ch : text) utf16 += std::string{ch, '\0'};
  std::ofstream(store, std::ios::binary) << utf16;
}

// A saved file without its trailer's /ID, which every save makes anew, and
// without the page's /LastModified, which an edit sets and its Undo keeps;
// the cross-reference offsets that these move are left out with them.
inline std::string SavedBytes(const std::string& path) {
  std::string bytes = FileBytes(path);
  for (const char* entry : {"/ID [<", "/LastModified ("}) {
    const size_t at = bytes.find(entry);
    const size_t end = at == std::string::npos ? at : bytes.find(entry[1] == 'I' ? ">]" : ")", at);
    if (end != std::string::npos) bytes.erase(at, end + (entry[1] == 'I' ? 2 : 1) - at);
  }
  const size_t xref = bytes.rfind("\nxref\n");
  return xref == std::string::npos ? bytes : bytes.substr(0, xref);
}

// The file as qpdf writes it out in its fixed form (objects numbered in
// order), without what the host stamps on every save (the page's
// modification date and the document's, in its information dictionary and
// its XMP metadata, the file's ID) and the cross-reference table whose
// offsets follow from them.
inline std::string NormalizedObjects(const std::string& pdf) {
  std::string out = ToolOutput("qpdf --qdf --static-id --no-original-object-ids --object-streams=disable '" + pdf +
                               "' - 2>/dev/null");
  out = std::regex_replace(out, std::regex(R"(\n */LastModified \(D:[0-9Z'+-]*\))"), "");
  // A save that writes anything stamps its time in the information dictionary.
  out = std::regex_replace(out, std::regex(R"(\n */ModDate \(D:[0-9Z'+-]*\))"), "");
  EraseXmpSaveDates(out);
  const size_t xref = out.rfind("\nxref\n");
  return xref == std::string::npos ? out : out.substr(0, xref);
}
