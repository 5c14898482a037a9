// The certification plug-in's own host notifications through plughost, with
// the main plug-in beside it: the commands follow the front document, the
// personal information is asked for once after the host started, and the
// links of the workflow's edit logs are taken by its link handler, which
// never lets the host perform the action a link carries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/HandWrittenPdf.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
using PlugHostCertificationNotifications = CertificationPlugHostTest;

// How often the text occurs in the output.
size_t NotificationsCount(const std::string& out, const std::string& text) {
  size_t n = 0;
  for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
  return n;
}

TEST_F(PlugHostCertificationNotifications, TheCommandsFollowTheFrontDocument) {
  std::string original;
  const fs::path plain = Write("plain.pdf", OnePagePdf("Plain"));
  const fs::path certified = Write("certified.pdf", CertifiedPdf(&original));
  const PlugHostResult r = Run("open " + plain.string() + "\ndialog 105006\nopen " + certified.string() +
                               "\nmenus KWEL:SealvantWFMain\nclose discard\nmenus KWEL:SealvantWFMain\ntoolbars\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const size_t closed = r.out.find("closed \"certified.pdf\"");
  ASSERT_NE(closed, std::string::npos) << r.out;
  // In front of the plain document, the certified one has its commands.
  const std::string before = r.out.substr(0, closed), after = r.out.substr(closed);
  EXPECT_THAT(before, HasSubstr("  KWEL:TSW:StartSealvantWF  \"Edit Properties...\"\n"));
  EXPECT_THAT(before, HasSubstr("  KWEL:TSW:Show_Document_Status  \"Show Status\"\n"));
  // Once it is closed the plain document is in front again: the workflow
  // can start on it, and the certified commands are off.
  EXPECT_THAT(after, HasSubstr("  KWEL:TSW:StartSealvantWF  \"Start...\"\n"));
  EXPECT_THAT(after, HasSubstr("  KWEL:TSW:Show_Document_Status  \"Show Status\"  disabled\n"));
  EXPECT_THAT(after, HasSubstr("  KWEL:TSW:ToolButton01  \"Start...\"\n"));
}

// The personal information is incomplete in a fresh set-up; whether the
// user asked not to be asked decides.
TEST_F(PlugHostCertificationNotifications, IncompletePersonalInformationIsAskedForOnceAfterTheStart) {
  for (const bool dontAsk : {false, true}) {
    SCOPED_TRACE(dontAsk);
    KeepHostRoot();
    const fs::path folder = dir_ / "root/User/AppData/Roaming";
    fs::create_directories(folder);
    const std::string text = std::string("#BEGINPREFS\r\n\r\n\"Sealify\"\r\n#BEGINDICT\r\n\"18\" \"") +
                             (dontAsk ? "1" : "0") + "\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : text) utf16 += {c, '\0'};
    std::ofstream(folder / "SealvantPDF.uprefs", std::ios::binary) << utf16;
    const PlugHostResult r = Run("idle 3\nidle 3\ndialogs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(NotificationsCount(r.out, "modal dialog \"Tarlemo Sealvant PDF Personal Info\""), dontAsk ? 0u : 1u)
        << r.out;
  }
}

// A folder with a checked document and, beside it, a document whose one
// annotation leads to it: a report of the main plug-in (its link is of the
// host's link type) or an edit log of the workflow.
class PlugHostCertificationLinks : public CertificationPlugHostTest {
 protected:
  fs::path LinkDocument(const std::string& name, const std::string& subtype, const std::string& privateEntry) {
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    const std::string checked[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page, page,
                                   "<< /Creator (Maker) /Producer (Press) >>"};
    Write("checked.pdf", HandWrittenPdf({std::begin(checked), std::end(checked)}, " /Info 5 0 R"));
    const std::string doc[] = {
        "<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << " + privateEntry +
            " /FileInfo << /Major -1 /Minor -1 /UniqueID [() ()] /DIPath (" + (dir_ / "checked.pdf").string() +
            ") /Creator (Maker) /Producer (Press) /Trapped (Unknown) /Relative#20DIPath (checked.pdf) >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
        "<< /Type /Annot /Subtype /" + subtype +
            " /Rect [10 10 100 100] /A << /S /Dorvane /KWEL:ActionID 3 /KWEL:Data1 0 /KWEL:Data2 0 >> >>"};
    return Write(name, HandWrittenPdf({std::begin(doc), std::end(doc)}));
  }
};

struct LinkCase {
  const char* name;
  const char* subtype;
  const char* privateEntry;
  // The checked document is asked for and opened: by the main plug-in for
  // its report's link, by the edit log's own record for the workflow's.
  bool followed;
};
const LinkCase kLinkCases[] = {
    // The control: the main plug-in follows its report's link and asks
    // before it opens the checked document.
    {"report link", "Link", "/ReportDatabase << /3 [ << /P 1 >> ] >>", true},
    {"workflow link in a report", "SealvantWF", "/ReportDatabase << /3 [ << /P 1 >> ] >>", false},
    // The edit log's record follows its own link, asking before it opens
    // the document it was written for.
    {"workflow link in an edit log", "SealvantWF", "/EditLog << >>", true},
};

TEST_F(PlugHostCertificationLinks, AWorkflowLinkIsTakenByItsHandlerAndItsActionIsNeverPerformed) {
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    const fs::path doc = LinkDocument("links.pdf", c.subtype, c.privateEntry);
    const PlugHostResult r = Run("answer 1\nopen " + doc.string() + "\nclick 50 50\nviews\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("device 50,150: handled\n"));
    if (c.followed) {
      EXPECT_THAT(r.out, HasSubstr("Open the checked document?"));
      EXPECT_THAT(r.out, HasSubstr("\"checked.pdf\""));
    } else {
      EXPECT_THAT(r.out, Not(HasSubstr("Open the checked document?")));
      EXPECT_THAT(r.out, Not(HasSubstr("checked.pdf")));
    }
  }
}
}  // namespace
