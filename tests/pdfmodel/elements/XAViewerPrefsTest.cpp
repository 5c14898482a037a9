/*
 * Checks how the reading direction and other entries of a catalog's ViewerPreferences dictionary
 * are read, written and removed. The tests open a tiny document whose catalog text is built from a
 * string, work on it through XAViewerPrefs, and compare the answers with the raw Cos dictionary. A
 * dictionary handle fetched before a setter runs is read again after it, so edits must happen in
 * place. One test also goes through a saved file and a second document.
 */
#include "pdfmodel/elements/XAViewerPrefs.h"

#include "binding/CosCalls.h"
#include "pdfmodel/elements/XADocument.h"
#include "tests/pdfmodel/elements/DocumentFixture.h"

namespace {

class XAViewerPrefsTest : public DocumentTest {
 protected:
  // The text is pasted in before the catalog's closing brackets, so it must hold whole key and
  // value pairs; an empty string gives a catalog without ViewerPreferences.
  PDDoc WithPrefs(const std::string& prefs) {
    return Open({"<< /Type /Catalog /Pages 2 0 R" + prefs + " >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
  }
};

TEST_F(XAViewerPrefsTest, DirectionFromDirectionThenPageDirection) {
  const struct {
    const char* prefs;
    bool known;
    int direction;
  } cases[] = {
      {" /ViewerPreferences << /Direction /R2L /PageDirection /L2R >>", true, 1},
      {" /ViewerPreferences << /Direction /XYZ /PageDirection /R2L >>", false, 0},  // second key not asked
      {" /ViewerPreferences << /Direction (R2L) >>", true, 1},                      // a string reads too
      {" /ViewerPreferences << /PageDirection /R2L >>", true, 1},
      {" /ViewerPreferences << /Direction 5 /PageDirection /L2R >>", true, 0},      // not text: the next key
      {" /ViewerPreferences << /Direction /r2l >>", false, 0},                      // case matters
      {"", false, 0},
      {" /ViewerPreferences [/Direction /R2L]", false, 0},
  };
  for (const auto& c : cases) {
    PDDoc d = WithPrefs(c.prefs);
    ASSERT_NE(d, nullptr);
    XAViewerPrefs prefs(d);
    // 7 is no direction, so the rows expecting 0 with an unknown result prove that the output is
    // written even when the call returns false.
    int direction = 7;
    EXPECT_EQ(prefs.GetDirection(direction), c.known) << c.prefs;
    EXPECT_EQ(direction, c.direction) << c.prefs;
  }
}

TEST_F(XAViewerPrefsTest, SettingTheDirectionWritesANameAndIsSaved) {
  PDDoc d = WithPrefs(" /ViewerPreferences << /PageDirection /L2R /HideToolbar true >>");
  ASSERT_NE(d, nullptr);
  XADocument model(d);
  XAViewerPrefs& prefs = model.GetViewerPrefs();
  EXPECT_EQ(&prefs, &model.GetViewerPrefs());
  prefs.SetDirection(2);  // refused: nothing changes
  CosObj dict;
  ASSERT_TRUE(prefs.GetDict(dict));
  EXPECT_TRUE(CosDictKnown(dict, ASAtomFromString("PageDirection")));
  EXPECT_FALSE(CosDictKnown(dict, ASAtomFromString("Direction")));
  prefs.SetDirection(1);
  EXPECT_EQ(CosObjGetType(CosDictGet(dict, ASAtomFromString("Direction"))), CosName);
  // Writing Direction drops the fallback key, so the old L2R cannot stand beside the new R2L.
  EXPECT_FALSE(CosDictKnown(dict, ASAtomFromString("PageDirection")));
  const std::string path = Save(d);
  EXPECT_TRUE(QpdfCheck(path));
  PDDoc again = Reopen(path);
  ASSERT_NE(again, nullptr);
  XAViewerPrefs reread(again);
  int direction = 0;
  ASSERT_TRUE(reread.GetDirection(direction));
  EXPECT_EQ(direction, 1);
  CosObj saved;
  ASSERT_TRUE(reread.GetDict(saved));
  EXPECT_EQ(TextOf(CosDictGet(saved, ASAtomFromString("Direction"))), "R2L");
  EXPECT_TRUE(CosDictKnown(saved, ASAtomFromString("HideToolbar")));  // other entries stay
  reread.RemoveDirection();
  // Neither key is left after the removal, so there is no fallback to answer from.
  EXPECT_FALSE(reread.GetDirection(direction));
}

TEST_F(XAViewerPrefsTest, AMissingDictionaryIsCreatedWhenWritten) {
  PDDoc d = WithPrefs("");
  ASSERT_NE(d, nullptr);
  XAViewerPrefs prefs(d);
  int direction = 1;
  EXPECT_FALSE(prefs.GetDirection(direction));
  CosObj dict;
  EXPECT_FALSE(prefs.GetDict(dict));
  EXPECT_EQ(CosObjGetType(dict), CosNull);
  prefs.SetDirection(0);
  // The return value matters here: 0 is also what an unknown direction yields.
  ASSERT_TRUE(prefs.GetDirection(direction));
  EXPECT_EQ(direction, 0);
  // Values as strings or names; a wide text cannot be a name and is kept
  // whole as a string.
  prefs.SetValue(GText("Label"), GText("Plain"), true);
  prefs.SetValue(GText("Wide"), GText(u"A\u0100"), false);
  ASSERT_TRUE(prefs.GetDict(dict));
  EXPECT_EQ(CosObjGetType(CosDictGet(dict, ASAtomFromString("Label"))), CosString);
  EXPECT_EQ(CosObjGetType(CosDictGet(dict, ASAtomFromString("Wide"))), CosString);
  GText wide;
  ASSERT_TRUE(prefs.GetValue(GText("Wide"), wide));
  EXPECT_TRUE(wide == GText(u"A\u0100"));
  prefs.RemoveValue(GText("Label"));
  EXPECT_FALSE(CosDictKnown(dict, ASAtomFromString("Label")));
  EXPECT_TRUE(QpdfCheck(Save(d)));
}

}  // namespace
