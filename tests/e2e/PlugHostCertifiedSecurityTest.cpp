// Certified documents whose files carry security, through plughost with both
// plug-ins: copies of a pdfTeX file encrypted by qpdf (AES-256 with a user
// password, RC4 with only an owner password), certified, preflighted and
// saved. Every session stamp is judged as any reader sees it: qpdf decrypts
// the stamp string, and its MD4 over the file's bytes (the stamp's own value
// left out) is computed here; qpdf checks the file with its password, and
// the status and the edit log are read back after the file opens again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {

std::string SecuredHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

struct Security {
  const char* name;
  const char* qpdfArguments;  // how qpdf encrypts the copy
  const char* password;       // the one the document opens with ("" none)
  size_t valueLength;         // a 16-byte string encrypted, in hexadecimal
};

const Security kSecurities[] = {
    {"AES-256, user password", "--encrypt user5 owner5 256 --", "user5", 2 + 2 * (16 + 32)},
    {"RC4-128, owner password only", "--allow-weak-crypto --encrypt '' owner6 128 --use-aes=n --", "", 34},
};

class PlugHostCertifiedSecurity : public CertificationPlugHostTest {
 protected:
  void SetUp() override {
    CertificationPlugHostTest::SetUp();
    CopyPressSample(fs::path(DV_SOURCE_DIR) / "samples");
    KeepHostRoot();
  }
  fs::path Encrypted(const Security& s, const std::string& name) {
    const fs::path file = dir_ / name;
    const std::string command = std::string("qpdf ") + s.qpdfArguments + " '" +
                                (fs::path(DV_SOURCE_DIR) / "tests" / "e2e" / "fixtures" / "pdftex-inherited-boxes.pdf").string() + "' '" + file.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
  }
  // Certifies the file with the imported press profile, draws a rectangle
  // and runs Preflight and Save; then, when asked, draws another and saves
  // plainly (a second session).
  PlugHostResult CertifyAndSave(const fs::path& file, const Security& s, bool saveAgain) {
    const std::string again = saveAgain ? "activate " + file.filename().string() +
                                              "\ndrag 300 40 360 100\ndialog 105104\nsave\n"
                                        : std::string();
    return Run("profiles import " + (dir_ / "press-check.vqz").string() + "\npassword " + s.password + "\nopen " +
               file.string() +
               "\ndialog \"100212=2,100215:Received,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n"
               "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\ndialog \"101005:First round,101007\"\n"
               "menu KWEL:TSW:Preflight_and_save\n" + again + "alerts\n");
  }
  bool QpdfChecks(const fs::path& file, const Security& s) {
    const std::string password = *s.password ? std::string("--password=") + s.password + " " : std::string();
    return std::system(("qpdf " + password + "--check '" + file.string() + "' > /dev/null 2>&1").c_str()) == 0;
  }
  // The file opened again: what the status dialog says and the edit log
  // as pdftotext reads it.
  PlugHostResult Reopen(const fs::path& file, const Security& s, std::string& log) {
    const fs::path logFile = dir_ / "edit-log.pdf";
    fs::remove(logFile);
    const PlugHostResult r = Run(std::string("password ") + s.password + "\nopen " + file.string() +
                                 "\ndialog 103004\nmenu KWEL:TSW:Show_Document_Status\nmenu KWEL:TSW:Show_Edit_Log\n"
                                 "save " + logFile.string() + "\nalerts\ndialogs\n");
    log = ToolOutput("pdftotext -layout '" + logFile.string() + "' - 2>/dev/null");
    return r;
  }
};

// Certified, preflighted and saved twice (the second time a plain save):
// every session stamp holds as qpdf decrypts it, each value keeps the length
// the file's security gave its placeholder, the newest covers the whole
// file, and qpdf finds the file sound. Opened again, the document is
// certified and intact: nothing is told, the status is the preflight's,
// and the edit log reads every session.
TEST_F(PlugHostCertifiedSecurity, StampsOfAnEncryptedFileHoldAsEveryReaderDecryptsThem) {
  for (const Security& s : kSecurities) {
    SCOPED_TRACE(s.name);
    const fs::path file = Encrypted(s, "secured.pdf");
    const PlugHostResult r = CertifyAndSave(file, s, true);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, Not(HasSubstr("alert: Tarlemo")));
    EXPECT_TRUE(QpdfChecks(file, s));
    const std::string bytes = Read(file);
    const std::vector<RawStamp> stamps = DecryptedStamps(file, s.password);
    ASSERT_EQ(stamps.size(), 2u);
    for (const RawStamp& stamp : stamps) {
      EXPECT_EQ(stamp.length, s.valueLength);
      EXPECT_TRUE(StampHoldsAt(bytes, stamp)) << stamp.position;
    }
    EXPECT_EQ(BigEndianAt(stamps.back().stamp, 12), bytes.size());

    std::string log;
    const PlugHostResult again = Reopen(file, s, log);
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_THAT(again.out, Not(HasSubstr("alert: Tarlemo")));
    EXPECT_THAT(again.out, Not(HasSubstr("has been Changed")));
    EXPECT_THAT(again.out, HasSubstr("103031: The document has not been preflighted with the Sealvant PDF Profile "
                                     "since the last edit."));
    EXPECT_THAT(log, Not(HasSubstr("CORRUPT")));
    EXPECT_THAT(log, testing::ContainsRegex("Number of Sessions +3"));
    EXPECT_THAT(log, testing::ContainsRegex("Document Status +Preflight with Errors"));
  }
}

// What an earlier build left: the newest stamp written in plain text over
// the start of the encrypted placeholder (a broken string with AES, one
// that decrypts to other bytes with RC4). Opened, such a file is never
// taken for an intact certified one: the change is told, the status says
// the file was changed outside the workflow, and the edit log calls the
// session corrupt; the file keeps its bytes.
TEST_F(PlugHostCertifiedSecurity, AStampWrittenInPlainIntoAnEncryptedFileIsNeverTakenForIntact) {
  for (const Security& s : kSecurities) {
    SCOPED_TRACE(s.name);
    const fs::path file = Encrypted(s, "secured.pdf");
    const PlugHostResult r = CertifyAndSave(file, s, false);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string bytes = Read(file);
    const std::vector<RawStamp> stamps = DecryptedStamps(file, s.password);
    ASSERT_FALSE(stamps.empty());
    const size_t at = stamps.back().position;
    const std::string covered = bytes.substr(0, at) + bytes.substr(at + 34);
    bytes.replace(at, 34, "<" + SecuredHex(Md4(covered).substr(0, 12) + BigEndian(static_cast<uint32_t>(bytes.size()))) + ">");
    const fs::path old = Write("earlier.pdf", bytes);

    std::string log;
    const PlugHostResult again = Reopen(old, s, log);
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_THAT(again.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Document has been Changed\""));
    EXPECT_THAT(again.out, HasSubstr("103035: The document has been changed outside the Tarlemo Sealvant PDF Workflow"));
    EXPECT_THAT(again.out, Not(HasSubstr("103031: The document has been preflighted")));
    EXPECT_THAT(log, HasSubstr("THIS SESSION IS CORRUPT"));
    EXPECT_EQ(Read(old), bytes);
  }
}

// An encrypted certified file cut short inside its newest session: the cut
// hides from the first read that the file asks for a password, and the
// host still opens it, with the password given, at its last complete
// revision. The user is told the file is corrupt; the save asks the Save As
// question and where to write, the cut file keeps its bytes, and the new
// file is certified: qpdf checks it, and its newest stamp holds as qpdf
// decrypts it, over the whole new file.
TEST_F(PlugHostCertifiedSecurity, AnEncryptedCertifiedFileCutShortOpensAndIsSavedOnlyWhereTheUserSays) {
  const Security& s = kSecurities[0];
  const fs::path file = Encrypted(s, "secured.pdf");
  PlugHostResult r = CertifyAndSave(file, s, true);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string whole = Read(file);
  const std::string cut = whole.substr(0, whole.size() - 10);
  const fs::path cutFile = Write("cut.pdf", cut);
  const fs::path copy = dir_ / "copy.pdf";
  r = Run(std::string("password ") + s.password + "\ndialog 105506\nopen " + cutFile.string() +
          "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 100 40 160 100\ndialog 105306\ndialog " + copy.string() +
          "\nclose save\ndialogs\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("cut.pdf is corrupt, no regular save will be possible."));
  EXPECT_THAT(r.out, HasSubstr("modal dialog \"Tarlemo Sealvant PDF: Save As\" -> \"105306\""));
  EXPECT_EQ(Read(cutFile), cut);
  EXPECT_TRUE(QpdfChecks(copy, s));
  const std::string written = Read(copy);
  const std::vector<RawStamp> stamps = DecryptedStamps(copy, s.password);
  ASSERT_FALSE(stamps.empty());
  EXPECT_EQ(stamps.back().length, s.valueLength);
  EXPECT_TRUE(StampHoldsAt(written, stamps.back()));
  EXPECT_EQ(BigEndianAt(stamps.back().stamp, 12), written.size());
}
}  // namespace
