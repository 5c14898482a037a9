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
#include <sstream>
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

// A session stamp as the file holds it: where its value lies, how many bytes
// the value takes there (more than 34 where the file's security encrypted
// it), the object it belongs to, its 16 bytes as qpdf decrypts them, and the
// minor version digit the header had before the save of its session raised
// it ("StampChanges"; -1 when that save left the version).
struct RawStamp {
  size_t position = 0;
  size_t length = 0;
  std::string object;
  std::string stamp;
  int oldMinor = -1;
};

inline std::string HexBytes(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Every "/Stamp <...>" of the file in file order, each read by qpdf (which
// decrypts it) from the object it belongs to, with that session's record of
// a version change.
inline std::vector<RawStamp> DecryptedStamps(const std::filesystem::path& file, const std::string& password = "") {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::regex raw("/Stamp\\s*<([0-9a-fA-F]+)>"), shown("/Stamp <([0-9a-fA-F]{32})>"),
      objectHeader("\\n(\\d+) (\\d+) obj"), changes("/StampChanges (\\d+) 0 R"), oldMinor("/OldMinor (\\d+)");
  const std::string options = (password.empty() ? "" : "--password=" + password + " ");
  const std::string quoted = " '" + file.string() + "'";
  std::vector<RawStamp> stamps;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), raw); it != std::sregex_iterator(); ++it) {
    RawStamp s;
    s.position = static_cast<size_t>(it->position(1)) - 1;
    s.length = it->length(1) + 2;
    // The object whose string it is: the last object header before it.
    const std::string before = bytes.substr(0, s.position);
    for (auto h = std::sregex_iterator(before.begin(), before.end(), objectHeader); h != std::sregex_iterator(); ++h)
      s.object = h->str(1);
    const std::string object = QpdfOutput(options + "--show-object=" + s.object + quoted);
    std::smatch m;
    if (std::regex_search(object, m, shown)) s.stamp = HexBytes(m.str(1));
    if (std::regex_search(object, m, changes)) {
      const std::string record = QpdfOutput(options + "--show-object=" + m.str(1) + quoted);
      if (std::regex_search(record, m, oldMinor)) s.oldMinor = std::stoi(m.str(1));
    }
    stamps.push_back(s);
  }
  return stamps;
}

// The file's bytes with the header's minor version digit set to the one
// given (-1: as they are).
inline std::string WithHeaderMinor(std::string bytes, int minor) {
  const size_t header = bytes.find("%PDF-1.");
  if (minor >= 0 && header != std::string::npos && header + 7 < bytes.size()) bytes[header + 7] = char('0' + minor);
  return bytes;
}

// The header's minor digit as it was before the sessions from `first` on
// were saved: the first of them that recorded a version change says which
// (-1: none did). A stamp made before them is checked with that digit.
inline int HeaderMinorBefore(const std::vector<RawStamp>& stamps, size_t first) {
  for (size_t i = first; i < stamps.size(); ++i)
    if (stamps[i].oldMinor >= 0) return stamps[i].oldMinor;
  return -1;
}

// Whether the stamp holds for the file's first bytes it covers, its own
// value left out when it lies among them, with the header's minor digit
// given (-1: as the file has it), by MD4 computed here.
inline bool StampHoldsAt(const std::string& file, const RawStamp& s, int headerMinor = -1) {
  if (s.stamp.size() != 16) return false;
  const uint32_t length = BigEndianAt(s.stamp, 12);
  if (length > file.size()) return false;
  const std::string covered = s.position + s.length <= length
                                  ? file.substr(0, s.position) +
                                        file.substr(s.position + s.length, length - s.position - s.length)
                                  : file.substr(0, length);
  return Md4(WithHeaderMinor(covered, headerMinor)).substr(0, 12) == s.stamp.substr(0, 12);
}

// The certification stamp of the file's certification dictionary: its 20
// integers as bytes (16 stamp bytes, 4 check bytes); empty without one.
inline std::string CertificationStamp(const std::string& file) {
  std::smatch m;
  static const std::regex array("/Stamp\\s*\\[((?:\\s*\\d+){20})\\s*\\]");
  if (!std::regex_search(file, m, array)) return {};
  std::string bytes;
  std::istringstream numbers(m.str(1));
  for (int v; numbers >> v;) bytes.push_back(static_cast<char>(v));
  return bytes;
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

// An earlier session as the list of a session that vouches for it records
// it: a copy of its stamp and the MD4 of its entry's decoded data.
struct ListedSession {
  std::string oldStamp;
  std::string sessionStamp;
};

// A session stored in a certified file as qpdf reads it: its entry's object
// number, its kind, its comment, its change descriptions, and the earlier
// sessions its list vouches for (a session of a certified full save).
struct StoredSession {
  std::string object;
  int kind = 0;
  std::string comment;
  std::vector<StoredChange> changes;
  std::vector<ListedSession> listed;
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
      entry("/Desc \\(([^)]*)\\)|/Page (\\d+)|/DocState (\\d+)|/Comment \\(([^)]*)\\)"),
      listedEntry("/OldStamp <([0-9a-f]{32})>\\s*/SessionStamp <([0-9a-f]{32})>");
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
    session.object = it->str(1);
    for (auto e = std::sregex_iterator(text.begin(), text.end(), listedEntry); e != std::sregex_iterator(); ++e)
      session.listed.push_back({HexBytes(e->str(1)), HexBytes(e->str(2))});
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
