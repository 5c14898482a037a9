// Select Color's colours kept with its settings in a repository document
// through the panels' colour block, read back into a new selection, which
// then selects by them on a small page.
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVColorSelections.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "panels/UIColorEditor.h"
#include "session/XARepositoryDocument.h"
#include "tests/operations/selections/SelectionFixture.h"

namespace {

constexpr int32_t kFillKey = 0x7FFFFFF0;
constexpr int32_t kStrokeKey = 0x7FFFFFF1;

class SelectColorStoredTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    if (HasFatalFailure()) return;
    InstallOperationColorBlock();
    repository.Reset();
  }
  void TearDown() override {
    repository.Close();
    UninstallOperationColorBlock();
    SelectionTest::TearDown();
  }
  // The selected flags of the page's sub-paths after the selection ran.
  std::vector<bool> Selected(XAVOperation& select) {
    Run({&select});
    std::vector<bool> out;
    for (const Marked& m : Walk())
      if (m.kind == kSubPathKind) out.push_back(m.selected);
    XAVSelectionOperator pop(5);
    Run({&pop});
    return out;
  }
  XAVPropertyDictionary NewStore() { return XAVPropertyDictionary(CosNewDict(cos, false, 8)); }
  static std::string Name(const XAVPropertyDictionary& store, int32_t key) {
    GBytes name;
    if (!store.GetString(key, name) || name.CStr() == nullptr) return "";
    return name.CStr();
  }

  XARepositoryDocument repository;
};

TEST_F(SelectColorStoredTest, ColoursComeBackFromTheRepositoryWithTheirFlags) {
  const XAColor red(0.9, 0.1, 0.0), cyan(1.0, 0.0, 0.0, 0.0);
  const struct {
    const char* what;
    int32_t mode;
    const XAColor* fill;
    const XAColor* stroke;
  } cases[] = {
      {"both", 4, &red, &cyan},
      {"fill only", 2, &red, nullptr},
      {"stroke only", 3, nullptr, &cyan},
      {"none", 1, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const XAVSelectColor written(c.mode, c.fill, c.stroke, true);
    XAVPropertyDictionary store = NewStore();
    written.WriteProperties(store, &repository);
    // A name from the type code under the key of each set colour only.
    EXPECT_EQ(Name(store, kFillKey).rfind("2011", 0) == 0, c.fill != nullptr) << Name(store, kFillKey);
    EXPECT_EQ(Name(store, kStrokeKey).rfind("2011", 0) == 0, c.stroke != nullptr) << Name(store, kStrokeKey);

    // A selection that had both colours takes the stored state as it is.
    const XAColor gray(0.5);
    XAVSelectColor read(2, &gray, &gray, true);
    read.ReadProperties(store, &repository);
    EXPECT_EQ(read.GetMode(), c.mode);
    for (const auto& pair :
         {std::make_pair(c.fill, read.GetFillColor()), std::make_pair(c.stroke, read.GetStrokeColor())}) {
      ASSERT_EQ(pair.first != nullptr, pair.second != nullptr);
      if (pair.first == nullptr) continue;
      EXPECT_EQ(pair.second->GetFamily(), pair.first->GetFamily());
      EXPECT_TRUE(pair.second->Equals(*pair.first));
    }
  }
  // Writing again keeps the names the settings hold.
  const XAVSelectColor both(4, &red, &cyan, true);
  XAVPropertyDictionary store = NewStore();
  both.WriteProperties(store, &repository);
  const std::string fillName = Name(store, kFillKey);
  both.WriteProperties(store, &repository);
  EXPECT_EQ(Name(store, kFillKey), fillName);
}

TEST_F(SelectColorStoredTest, WithoutADocumentOnlyTheModeAndSourcesAreKept) {
  const XAColor red(0.9, 0.1, 0.0);
  XAVPropertyDictionary store = NewStore();
  XAVSelectColor(4, &red, &red, true).WriteProperties(store, nullptr);
  EXPECT_FALSE(store.Has(kFillKey));
  EXPECT_FALSE(store.Has(kStrokeKey));
  int32_t mode = 0;
  ASSERT_TRUE(store.GetInt(1, mode));
  EXPECT_EQ(mode, 4);
  // Read without a document the colours stay as they were.
  const XAColor gray(0.5);
  XAVSelectColor read(2, &gray, nullptr, true);
  read.ReadProperties(store, nullptr);
  ASSERT_NE(read.GetFillColor(), nullptr);
  EXPECT_TRUE(read.GetFillColor()->Equals(gray));
  EXPECT_EQ(read.GetStrokeColor(), nullptr);
}

TEST_F(SelectColorStoredTest, TheReadSelectionSelectsByItsStoredColours) {
  // A red fill, a red fill with a cyan stroke, a green fill.
  ASSERT_NE(OnePage("", "",
                    "0.9 0.1 0 rg 0 0 5 5 re f 0.9 0.1 0 rg 1 0 0 0 K 0 10 5 5 re B 0 1 0 rg 0 20 5 5 re f"),
            nullptr);
  const XAColor red(0.9, 0.1, 0.0), cyan(1.0, 0.0, 0.0, 0.0);
  const struct {
    XAVSelectColor written;
    std::vector<bool> bits;
  } cases[] = {
      {XAVSelectColor(2, &red, nullptr, true), {1, 1, 0}},
      {XAVSelectColor(3, nullptr, &cyan, true), {0, 1, 0}},
      {XAVSelectColor(4, &red, &cyan, true), {0, 1, 0}},
      // The stroke colour was never set: nothing is selected.
      {XAVSelectColor(4, &red, nullptr, true), {0, 0, 0}},
  };
  for (const auto& c : cases) {
    XAVPropertyDictionary store = NewStore();
    c.written.WriteProperties(store, &repository);
    XAVSelectColor read;
    read.ReadProperties(store, &repository);
    EXPECT_EQ(Selected(read), c.bits) << c.written.GetMode();
  }
}

}  // namespace
