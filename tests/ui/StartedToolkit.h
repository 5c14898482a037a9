// A test with the foundation and the UI toolkit started under a temporary
// root, and helpers that parse layout text as a layout file.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GStream.h"
#include "foundation/system/GTextReader.h"
#include "tests/foundation/system/StartedFoundation.h"
#include "ui/toolkit/BobReader.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIToolkit.h"

class StartedToolkit : public StartedFoundation {
 protected:
  void SetUp() override {
    StartedFoundation::SetUp();
    ASSERT_TRUE(InitUIToolkit(""));
  }
  void TearDown() override {
    SetCurrentLanguage(GText("enUS"));
    while (GetUIToolkitStartCount() > 0) TermUIToolkit();
    StartedFoundation::TearDown();
  }

  // Parses the bytes as one layout file.
  static void Parse(const std::string& bytes) {
    GBytes data(bytes.data(), static_cast<int32_t>(bytes.size()));
    GMemoryStream stream(&data);
    GTextReader reader(&stream, nullptr);
    ParseBobFile(reader, GText("test.bob"), GTextArray());
  }

  // The words of the definition found for the id; empty when none is found.
  static std::vector<int32_t> Words(int32_t id) {
    const UIDefinitionWords found = FindDefinitionWords(id);
    return std::vector<int32_t>(found.words, found.words + found.length);
  }
};
