// Both plug-ins as installed, through plughost: what happens to a certified
// document between two saves reaches the session that the next save
// stores, as the edit log will show it. The main plug-in's edits come with
// their own descriptions; the host's changes (pages, page content,
// annotations) are recorded by the session itself. The saved file is read
// back with qpdf, and every stamp is checked against MD4 computed here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {
class PlugHostCertifiedEdits : public CertificationPlugHostTest {
 protected:
  // The fixture saved once, so that its revision from outside the workflow
  // is recorded and the document opens unchanged.
  fs::path SavedOnce() {
    const fs::path file = Write("certified.pdf", CertifiedPdf(&original_));
    const PlugHostResult r = Run("dialog \"105005:certified by hand\"\nopen " + file.string() + "\nsave\nclose discard\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return file;
  }
  std::string original_;
};

TEST_F(PlugHostCertifiedEdits, EditsOfTheMainPlugInAndOfTheHostReachTheSessionThatTheSaveStores) {
  const fs::path file = SavedOnce();
  const size_t sessionsBefore = StoredSessions(file, dir_).size();
  ASSERT_GE(sessionsBefore, 2u);
  // The page content changing on a document without unsaved changes is
  // not recorded; once an edit made it dirty, it is.
  const PlugHostResult r = Run("open " + file.string() +
                               "\nnotify 34 page\n"
                               "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\n"
                               "notify 34 page\n"
                               "notify 16 doc\n"
                               "notify 22 doc 0 0 1\n"
                               "notify 36 page 0 0\nnotify 36 page 0 0\n"
                               "notify 38 page 0\n"
                               "save\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("Unknown Action")));
  const auto sessions = StoredSessions(file, dir_);
  ASSERT_EQ(sessions.size(), sessionsBefore + 1);
  EXPECT_THAT(sessions.back().changes, ElementsAre(StoredChange{"Create New Rectangle", {0}},
                                           StoredChange{"Page content has been modified", {0}},
                                           StoredChange{"Pages are inserted", {}},
                                           StoredChange{"Pages were deleted", {}},
                                           StoredChange{"Annotation was added", {0}},
                                           StoredChange{"Annotation was added", {0}},
                                           StoredChange{"Annotation was removed", {0}}));
  ExpectStampedAndSound(file);
}

TEST_F(PlugHostCertifiedEdits, AnEditUndoneBeforeTheSaveLeavesNothingInTheSession) {
  const fs::path file = SavedOnce();
  const PlugHostResult r = Run("open " + file.string() +
                               "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\nsave\n"
                               "drag 300 40 360 100\nmenu KWEL:Dorvane_Undo\nsave\n"
                               "drag 400 40 460 100\nmenu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave\n"
                               "close discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const auto sessions = StoredSessions(file, dir_);
  ASSERT_GE(sessions.size(), 3u);
  // The first save stores the first rectangle; the second, after Undo,
  // stores nothing; Redo brings the third rectangle's description back.
  EXPECT_THAT(sessions[sessions.size() - 3].changes, ElementsAre(StoredChange{"Create New Rectangle", {0}}));
  EXPECT_THAT(sessions[sessions.size() - 2].changes, IsEmpty());
  EXPECT_THAT(sessions.back().changes, ElementsAre(StoredChange{"Create New Rectangle", {0}}));
  ExpectStampedAndSound(file);
}

TEST_F(PlugHostCertifiedEdits, AByteChangedOutsideTheWorkflowIsToldAndRecordedBeforeTheNextSaveStampsTheFile) {
  const fs::path file = SavedOnce();
  const std::string good = Read(file);
  std::string changed = good;
  changed[changed.find("(Certified)") + 1] = 'K';
  struct Case {
    const char* name;
    std::string bytes;
    bool told;
  };
  const Case cases[] = {{"as the workflow saved it", good, false}, {"a byte changed", changed, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("certified.pdf", c.bytes);
    const size_t before = StoredSessions(file, dir_).size();
    // The description is asked only for a file changed outside.
    const PlugHostResult r = Run(std::string(c.told ? "dialog \"105005:a word changed by hand\"\n" : "") + "open " +
                                 file.string() + "\nsave\ndialogs\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const bool told = r.out.find("certified.pdf has been changed outside the Tarlemo Sealvant PDF Workflow.") !=
                      std::string::npos;
    EXPECT_EQ(told, c.told);
    const std::string saved = Read(file);
    EXPECT_EQ(saved.compare(0, c.bytes.size(), c.bytes), 0);
    const auto sessions = StoredSessions(file, dir_);
    // A change from outside is a session of its own, with the user's
    // description, before the session of this save.
    ASSERT_EQ(sessions.size(), before + (c.told ? 2 : 1));
    if (c.told) {
      EXPECT_EQ(sessions[before].kind, 4);
      EXPECT_EQ(sessions[before].comment, "a word changed by hand");
    }
    EXPECT_EQ(sessions.back().kind, 1);
    // The stamps written before the change fail over the changed byte; the
    // ones written since hold.
    const auto stamps = FileStamps(saved);
    const size_t earlier = FileStamps(c.bytes).size();
    ASSERT_EQ(stamps.size(), earlier + (c.told ? 2 : 1));
    for (size_t i = 0; i < stamps.size(); ++i)
      EXPECT_EQ(StampHolds(saved, stamps[i].first, stamps[i].second), !c.told || i >= earlier) << i;
    EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()), 0);
  }
}
}  // namespace
