// A document certified as the engine does it, for the tests that drive the
// certification plug-in through plughost.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "certification/engine/SVStampValue.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/CertifiedFileBytes.h"

// The original one-page file, then a revision whose catalog holds the
// certification dictionary with the stamp of the original bytes.
inline std::string CertifiedPdf(std::string* original) {
  *original = OnePagePdf("Certified");
  return CertifiedRevision(*original);
}

// Whether the stamp holds for the file's first bytes it covers (its own
// value left out when it lies inside them), by MD4 computed here.
inline bool StampHolds(const std::string& file, size_t position, const std::string& stamp) {
  const uint32_t length = BigEndianAt(stamp, 12);
  if (length > file.size()) return false;
  const std::string covered = position < length
                                  ? file.substr(0, position) + file.substr(position + 34, length - position - 34)
                                  : file.substr(0, length);
  return Md4(covered).substr(0, 12) == stamp.substr(0, 12);
}

// What qpdf prints for a command line (its standard output).
inline std::string QpdfOutput(const std::string& arguments) {
  std::string out;
  if (FILE* pipe = popen(("qpdf " + arguments + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// One change description of a stored session as qpdf reads it: its English
// text and the pages of its regions.
struct StoredChange {
  std::string text;
  std::vector<int> pages;
  bool operator==(const StoredChange&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const StoredChange& c) {
  os << c.text;
  for (int page : c.pages) os << " p" << page;
  return os;
}

// A session stored in a certified file as qpdf reads it: its kind, its
// comment and its change descriptions.
struct StoredSession {
  int kind = 0;
  std::string comment;
  std::vector<StoredChange> changes;
};

// Every session the certified file holds, oldest first: each session stream
// is unpacked by qpdf, and the session document it holds is read by qpdf
// again.
inline std::vector<StoredSession> StoredSessions(const std::filesystem::path& file,
                                                 const std::filesystem::path& scratch) {
  std::vector<StoredSession> sessions;
  const std::string quoted = "'" + file.string() + "'";
  std::smatch m;
  const std::string trailer = QpdfOutput("--show-object=trailer " + quoted);
  if (!std::regex_search(trailer, m, std::regex("/Root (\\d+) 0 R"))) return sessions;
  std::string root = QpdfOutput("--show-object=" + m.str(1) + " " + quoted);
  // The private dictionary and the certification dictionary may be objects
  // of their own.
  for (const char* key : {"/KWEL:Tarlemo", "/SealvantWF"})
    if (std::regex_search(root, m, std::regex(std::string(key) + " (\\d+) 0 R")))
      root = QpdfOutput("--show-object=" + m.str(1) + " " + quoted);
  if (!std::regex_search(root, m, std::regex("/Sessions (\\d+) 0 R"))) return sessions;
  const std::string list = QpdfOutput("--show-object=" + m.str(1) + " " + quoted);
  static const std::regex reference("(\\d+) 0 R"),
      entry("/Desc \\(([^)]*)\\)|/Page (\\d+)|/DocState (\\d+)|/Comment \\(([^)]*)\\)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), reference); it != std::sregex_iterator(); ++it) {
    const std::filesystem::path inner = scratch / ("session-" + it->str(1) + ".pdf");
    const std::filesystem::path readable = scratch / ("session-" + it->str(1) + ".qdf");
    std::system(("qpdf --show-object=" + it->str(1) + " --filtered-stream-data " + quoted + " > '" + inner.string() +
                 "' 2>/dev/null")
                    .c_str());
    QpdfOutput("--qdf --object-streams=disable '" + inner.string() + "' '" + readable.string() + "'");
    std::ifstream in(readable, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    StoredSession session;
    for (auto e = std::sregex_iterator(text.begin(), text.end(), entry); e != std::sregex_iterator(); ++e) {
      if ((*e)[1].matched)
        session.changes.push_back({e->str(1), {}});
      else if ((*e)[2].matched && !session.changes.empty())
        session.changes.back().pages.push_back(std::stoi(e->str(2)));
      else if ((*e)[3].matched)
        session.kind = std::stoi(e->str(3));
      else if ((*e)[4].matched)
        session.comment = e->str(4);
    }
    sessions.push_back(std::move(session));
  }
  return sessions;
}

// A plug-in folder holding both plug-ins and a scratch folder for the
// documents of one test, removed afterwards.
class CertificationPlugHostTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "plughostcert-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    MakePlugInFolder(dir_ / "plug_ins", DV_CERTIFICATION_PLUGIN);
  }
  void TearDown() override {
    if (keptRoot_) unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Every run of the test shares one stand-in root of the host in the
  // test's folder, so that what one run keeps (preferences, databases,
  // reports) the next one finds.
  void KeepHostRoot() {
    std::filesystem::create_directories(dir_ / "root");
    setenv("DV_WIN_ROOT", (dir_ / "root").c_str(), 1);
    keptRoot_ = true;
  }
  // Every stamp of the file holds, the last one for the whole file, and
  // qpdf finds the file sound.
  void ExpectStampedAndSound(const std::filesystem::path& file) {
    const std::string bytes = Read(file);
    const auto stamps = FileStamps(bytes);
    ASSERT_FALSE(stamps.empty());
    for (const auto& [position, stamp] : stamps) EXPECT_TRUE(StampHolds(bytes, position, stamp)) << position;
    EXPECT_EQ(BigEndianAt(stamps.back().second, 12), bytes.size());
    EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null 2>&1").c_str()), 0);
  }
  PlugHostResult Run(const std::string& script) { return RunScriptOver(dir_ / "plug_ins", script); }
  // The press sample and its PDF Profile copied from the samples folder
  // into the test's folder.
  void CopyPressSample(const std::filesystem::path& samples) {
    for (const char* name : {"press-sample.pdf", "press-check.vqz"})
      std::filesystem::copy_file(samples / name, dir_ / name);
  }
  // Imports the press sample's profile, starts the workflow on the sample
  // with it, draws a rectangle with the main plug-in and runs Preflight and
  // Save (the report opens in front of the document, linked to it).
  std::string PressSamplePreflightScript() const {
    return "profiles import " + (dir_ / "press-check.vqz").string() + "\nopen " +
           (dir_ / "press-sample.pdf").string() +
           "\ndialog \"100212=2,100215:Received,100002\"\ndialog 100613\nmenu KWEL:TSW:StartSealvantWF\n"
           "button KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\ndialog \"101005:First round,101007\"\n"
           "menu KWEL:TSW:Preflight_and_save\n";
  }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::path dir_;
  bool keptRoot_ = false;
};
