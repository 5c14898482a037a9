#include "tests/e2e/MutationSweep.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "tests/support/PdfSurgery.h"
#include "tests/support/PdfToolChecks.h"
#include "tests/support/ToolOutput.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

using Random = std::mt19937_64;

size_t Pick(Random& rng, size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); }

// The places where a pattern matches, as (offset, length).
std::vector<std::pair<size_t, size_t>> Matches(const std::string& bytes, const std::regex& pattern) {
  std::vector<std::pair<size_t, size_t>> out;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pattern); it != std::sregex_iterator(); ++it)
    out.emplace_back(static_cast<size_t>(it->position()), static_cast<size_t>(it->length()));
  return out;
}

// Replaces one match of the pattern, chosen by the seed, with what `make`
// gives for the matched text; false when nothing matches.
template <class Make>
bool ReplaceOne(Random& rng, std::string& bytes, const std::regex& pattern, Make make) {
  const auto found = Matches(bytes, pattern);
  if (found.empty()) return false;
  const auto [at, length] = found[Pick(rng, found.size())];
  bytes.replace(at, length, make(bytes.substr(at, length)));
  return true;
}

// Numbers that break readers: zero, negative, past 32 bits, past 64 bits.
std::string HostileNumber(Random& rng) {
  static const char* kNumbers[] = {"0",          "-1",         "-2147483648", "2147483647", "4294967296",
                                   "99999999",   "2000000",    "-99999999999", "1e308",     "99999999999999999999999",
                                   "3.4e38",     "-0"};
  return kNumbers[Pick(rng, std::size(kNumbers))];
}

// Keeps the text's length where the new text fits (so that every offset
// of the file stays), else takes the new text as it is.
std::string SameLength(const std::string& old, std::string now) {
  if (now.size() < old.size()) now.append(old.size() - now.size(), ' ');
  return now;
}

// A revision appended as another program appends one: an object of the
// file given again, as null or with one of its numbers made hostile, in a
// classic table whose trailer leads back to the file's last one. False
// when the file names no catalog or no cross-references to lead back to.
bool AppendRevision(Random& rng, std::string& bytes) {
  std::string rootText, startText;
  long long size = 0;
  for (const auto& [at, length] : Matches(bytes, std::regex(R"(/Root\s+\d+\s+\d+\s+R)")))
    rootText = bytes.substr(at, length);
  for (const auto& [at, length] : Matches(bytes, std::regex(R"(startxref\s+\d+)")))
    startText = std::to_string(std::atoll(bytes.c_str() + bytes.find_first_of("0123456789", at)));
  for (const auto& [at, length] : Matches(bytes, std::regex(R"(/Size\s+\d{1,9}\b)")))
    size = std::max(size, std::atoll(bytes.c_str() + bytes.find_first_of("0123456789", at)));
  const auto headers = Matches(bytes, std::regex(R"(\b\d{1,7} 0 obj\b)"));
  if (rootText.empty() || startText.empty() || headers.empty()) return false;
  const size_t at = headers[Pick(rng, headers.size())].first;
  const size_t end = bytes.find("endobj", at);
  if (end == std::string::npos) return false;
  std::string object = bytes.substr(at, end + 6 - at);
  const std::string number = object.substr(0, object.find(' '));
  if (rng() % 3 == 0) {
    object = number + " 0 obj\nnull\nendobj";
  } else {
    const std::regex integer(R"([\s\[](-?\d{1,10})(?=[\s\]>/]))");
    const auto numbers = Matches(object, integer);
    // The object's own number and generation stay.
    if (numbers.size() > 1) {
      const auto [n, l] = numbers[1 + Pick(rng, numbers.size() - 1)];
      object.replace(n + 1, l - 1, HostileNumber(rng));
    }
  }
  if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
  const size_t offset = bytes.size();
  bytes += object + "\n";
  const size_t table = bytes.size();
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
  size = std::max(size, std::atoll(number.c_str()) + 1);
  bytes += "xref\n0 1\n0000000000 65535 f \n" + number + " 1\n" + entry + "trailer\n<< /Size " + std::to_string(size) +
           " " + rootText + " /Prev " + startText + " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  return true;
}

// The streams whose data this sweep can read and write (plain or Flate)
// that hold a page's content (text or painting operators), decoded.
std::vector<std::pair<pdfsurgery::Stream, std::string>> ContentStreams(const std::string& bytes) {
  std::vector<std::pair<pdfsurgery::Stream, std::string>> out;
  for (const pdfsurgery::Stream& s : pdfsurgery::StreamsOf(bytes)) {
    if (!pdfsurgery::IsFlate(s) || !pdfsurgery::PlainOrFlate(s) || s.dict.find("/Subtype") != std::string::npos)
      continue;
    std::string data = pdfsurgery::DecodedData(bytes, s);
    if (data.find(" Tj") != std::string::npos || data.find("TJ") != std::string::npos ||
        data.find(" re") != std::string::npos || data.find(" Do") != std::string::npos)
      out.emplace_back(s, std::move(data));
  }
  return out;
}

// A name a content stream uses and the file's dictionaries name too,
// renamed to one holding bytes written escaped ("#", a blank, parentheses,
// "/", "%", a byte past ASCII): written back bare, it would read as another
// name or none.
bool RenameWithEscapes(Random& rng, std::string& bytes) {
  const auto contents = ContentStreams(bytes);
  if (contents.empty()) return false;
  const std::string& data = contents[Pick(rng, contents.size())].second;
  const auto names = Matches(data, std::regex(R"(/[A-Za-z][A-Za-z0-9_.+-]*)"));
  for (int attempt = 0; attempt < 6 && !names.empty(); ++attempt) {
    const auto [at, length] = names[Pick(rng, names.size())];
    const std::string name = data.substr(at + 1, length - 1);
    static const char* kEscapes[] = {"#20#28#29", "#2F#25", "#E9", "#23", "#7B#7D#5B#5D"};
    std::string renamed = name + kEscapes[Pick(rng, std::size(kEscapes))];
    // "F1" becomes "F#31" (written /F#2331): bare, it reads as "F1" again.
    if (std::isdigit(static_cast<unsigned char>(name.back())) && rng() % 2)
      renamed = name.substr(0, name.size() - 1) + "#233" + name.back();
    const std::string now = pdfsurgery::WithNameRenamed(bytes, name, renamed);
    if (now == bytes) continue;
    bytes = now;
    return true;
  }
  return false;
}

// A page's content stream that stops decoding partway: a byte of its data
// changed past its start, or a predictor asked for that no reader applies
// (other readers read on or ignore it; the host cannot read it whole).
bool BreakContentDecoding(Random& rng, std::string& bytes, std::string& what) {
  const auto contents = ContentStreams(bytes);
  if (contents.empty()) return false;
  const pdfsurgery::Stream& s = contents[Pick(rng, contents.size())].first;
  if (rng() % 2 && s.dataEnd - s.dataBegin > 16) {
    const size_t length = s.dataEnd - s.dataBegin;
    const size_t at = s.dataBegin + length / 4 + Pick(rng, length - length / 4 - 4);
    bytes[at] = static_cast<char>(bytes[at] ^ (1 + Pick(rng, 255)));
    what = "a byte of a content stream changed";
    return true;
  }
  static const char* kParms[] = {"/Predictor 7", "/Predictor 2 /Colors 0", "/Predictor 12 /Columns 0",
                                 "/Predictor 12 /BitsPerComponent 3"};
  bytes = pdfsurgery::ReplacedKeepingOffsets(bytes, s.dictEnd - 2, 0,
                                             std::string("/DecodeParms << ") + kParms[Pick(rng, std::size(kParms))] + " >>");
  what = "a content stream given a predictor no reader applies";
  return true;
}

// A stream whose predictor asks for rows of a gigabyte, which qpdf sets
// aside (half a gigabyte and half a minute for the TIFF predictor's) before
// it decodes a byte: a page's content, which every step reads.
bool HostilePredictor(Random& rng, std::string& bytes) {
  const auto contents = ContentStreams(bytes);
  if (contents.empty()) return false;
  const pdfsurgery::Stream& s = contents[Pick(rng, contents.size())].first;
  static const char* kParms[] = {"/Predictor 12 /Columns 357913941 /Colors 3 /BitsPerComponent 8",
                                 "/Predictor 15 /Columns 268435455 /Colors 4 /BitsPerComponent 8",
                                 "/Predictor 12 /Columns 536870911 /BitsPerComponent 16",
                                 "/Predictor 2 /Columns 357913941 /Colors 3 /BitsPerComponent 8"};
  bytes = pdfsurgery::ReplacedKeepingOffsets(bytes, s.dictEnd - 2, 0,
                                             std::string("/DecodeParms << ") + kParms[Pick(rng, std::size(kParms))] + " >>");
  return true;
}

// A trailer /Size past any integer, or an object numbered past the highest
// number there is (its cross-reference entry still leads to it).
bool ImpossibleNumber(Random& rng, std::string& bytes, std::string& what) {
  if (rng() % 2) {
    const auto sizes = Matches(bytes, std::regex(R"(/Size\s+\d+)"));
    if (sizes.empty()) return false;
    const auto [at, length] = sizes[Pick(rng, sizes.size())];
    bytes = pdfsurgery::ReplacedKeepingOffsets(bytes, at, length, "/Size 99999999999999999999999");
    what = "the trailer's /Size past any integer";
    return true;
  }
  const auto headers = Matches(bytes, std::regex(R"(\n\d{1,7} 0 obj\b)"));
  if (headers.empty()) return false;
  const auto [at, length] = headers[Pick(rng, headers.size())];
  static const char* kNumbers[] = {"4294967296", "2147483648", "99999999999999999999"};
  // (The match: a line end, the number, " 0 obj".)
  bytes = pdfsurgery::ReplacedKeepingOffsets(bytes, at + 1, length - 7, kNumbers[Pick(rng, std::size(kNumbers))]);
  what = "an object numbered past any number";
  return true;
}

std::string Nested(Random& rng) {
  const size_t depth = 200 + Pick(rng, 20000);
  const bool dictionaries = rng() % 2;
  std::string out;
  for (size_t i = 0; i < depth; ++i) out += dictionaries ? "<</A " : "[";
  for (size_t i = 0; i < depth; ++i) out += dictionaries ? ">>" : "]";
  return out;
}
}  // namespace

Mutant MutateFile(const std::string& source, uint64_t seed) {
  Random rng(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull);
  Mutant m{{}, source};
  std::string& b = m.bytes;
  // A number with the delimiter before it, which stays.
  const std::regex integer(R"([\s\[](-?\d{1,10})(?=[\s\]>/]))");
  for (int attempt = 0; attempt < 8 && m.what.empty(); ++attempt) {
    switch (Pick(rng, 19)) {
      case 0: {  // bytes flipped
        const size_t n = 1 + Pick(rng, 8);
        for (size_t i = 0; i < n && !b.empty(); ++i) b[Pick(rng, b.size())] = static_cast<char>(rng());
        m.what = std::to_string(n) + " bytes changed";
        break;
      }
      case 1: {  // cut short
        const size_t keep = b.size() / 3 + Pick(rng, b.size() - b.size() / 3);
        b.resize(keep);
        m.what = "cut after " + std::to_string(keep) + " bytes";
        break;
      }
      case 2:
        if (ReplaceOne(rng, b, std::regex(R"(/Length\s+\d+(\s+\d+\s+R)?)"),
                       [&](const std::string& old) { return SameLength(old, "/Length " + HostileNumber(rng)); }))
          m.what = "a stream's /Length broken";
        break;
      case 3:  // an entry of a classic table, as a page's became "0000000001 65535 n"
        if (ReplaceOne(rng, b, std::regex(R"(\d{10} \d{5} n)"), [&](const std::string&) {
              return rng() % 2 ? std::string("0000000001 65535 n")
                               : std::string(10 - 1, '0') + std::to_string(Pick(rng, 10)) + " 00000 n";
            }))
          m.what = "a cross-reference entry broken";
        break;
      case 4:
        if (ReplaceOne(rng, b, std::regex(R"(/Size\s+\d+)"),
                       [&](const std::string& old) { return SameLength(old, "/Size " + HostileNumber(rng)); }))
          m.what = "the trailer's /Size broken";
        break;
      case 5:
        if (ReplaceOne(rng, b, std::regex(R"(/(N|First)\s+\d+)"), [&](const std::string& old) {
              const long long value = std::atoll(old.c_str() + old.find_first_of("0123456789"));
              const long long delta = static_cast<long long>(Pick(rng, 9)) - 4;
              const std::string key = old.substr(0, old.find_first_of(" \r\n\t"));
              return SameLength(old, key + " " + (rng() % 4 ? std::to_string(value + delta) : HostileNumber(rng)));
            }))
          m.what = "an object stream's /N or /First broken";
        break;
      case 6:
        if (ReplaceOne(rng, b, std::regex(R"(/Type\s*/Page\b)"),
                       [&](const std::string& old) { return "/Deep " + Nested(rng) + " " + old; }))
          m.what = "deep nesting in a page";
        break;
      case 7:
        if (ReplaceOne(rng, b, integer, [&](const std::string& old) { return old.substr(0, 1) + HostileNumber(rng); }))
          m.what = "a number made hostile";
        break;
      case 8:
        if (ReplaceOne(rng, b, std::regex(R"(\b\d+ \d+ R\b)"),
                       [&](const std::string& old) { return SameLength(old, HostileNumber(rng) + " 0 R"); }))
          m.what = "a reference made dangling";
        break;
      case 9:
        if (ReplaceOne(rng, b, std::regex(R"(/Info\s+\d+\s+\d+\s+R)"),
                       [&](const std::string&) { return "/Info " + HostileNumber(rng) + " 0 R"; }))
          m.what = "the trailer's /Info made dangling";
        break;
      case 10:
        if (ReplaceOne(rng, b, std::regex(R"(startxref\s+\d+)"), [&](const std::string&) {
              return "startxref\n" + std::to_string(Pick(rng, b.size() + 64));
            }))
          m.what = "startxref led astray";
        break;
      case 11:
        if (ReplaceOne(rng, b, std::regex(R"(\bendobj\b|\bendstream\b|\d+ \d+ obj\b)"),
                       [&](const std::string& old) { return std::string(old.size(), ' '); }))
          m.what = "an object's keyword blanked";
        break;
      case 12:
        if (AppendRevision(rng, b)) m.what = "a revision appended that replaces an object badly";
        break;
      case 13:
        if (ReplaceOne(rng, b, std::regex(R"(/FlateDecode\b)"), [&](const std::string& old) {
              static const char* kFilters[] = {"/LZWDecode", "/ASCII85Decode", "/RunLengthDecode", "/DCTDecode",
                                               "/JBIG2Decode", "/CCITTFaxDecode", "/NoSuchDecode"};
              return SameLength(old, kFilters[Pick(rng, std::size(kFilters))]);
            }))
          m.what = "a stream's filter swapped";
        break;
      case 14:
        if (ReplaceOne(rng, b, std::regex(R"(/(W|Index)\s*\[[^\]]*\])"), [&](const std::string& old) {
              const bool widths = old.compare(0, 2, "/W") == 0;
              std::string now = widths ? "/W [" : "/Index [";
              for (int i = 0; i < (widths ? 3 : 2); ++i)
                now += (rng() % 3 ? std::to_string(Pick(rng, 9)) : HostileNumber(rng)) + " ";
              return SameLength(old, now + "]");
            }))
          m.what = "a cross-reference stream's /W or /Index broken";
        break;
      case 15:
        if (RenameWithEscapes(rng, b)) m.what = "a name renamed to one holding escaped bytes", m.keepsReadersText = true;
        break;
      case 16:
        if (BreakContentDecoding(rng, b, m.what)) m.keepsReadersText = true;
        break;
      case 17:
        if (ImpossibleNumber(rng, b, m.what)) m.opensWhereReadersDo = true;
        break;
      case 18:
        if (HostilePredictor(rng, b)) m.what = "a content stream given a hostile predictor", m.kilobytes = 384 * 1024;
        break;
    }
  }
  if (m.what.empty()) {
    b.resize(b.size() / 2);
    m.what = "cut in half";
  }
  return m;
}

LimitedRun RunLimited(const std::vector<std::string>& argv, const SweepLimits& limits,
                      const std::vector<std::string>& environment) {
  LimitedRun run;
  // The environment is made before the fork: the child of a program with
  // threads calls nothing that allocates.
  std::vector<std::string> variables = environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    if (std::none_of(environment.begin(), environment.end(),
                     [&](const std::string& v) { return v.compare(0, name.size(), name) == 0; }))
      variables.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int out[2], err[2];
  if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return run;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return run;
  }
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    const rlimit space{static_cast<rlim_t>(limits.addressSpaceKilobytes) * 1024,
                       static_cast<rlim_t>(limits.addressSpaceKilobytes) * 1024};
    setrlimit(RLIMIT_AS, &space);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (child < 0) {
    close(out[0]);
    close(err[0]);
    return run;
  }
  setpgid(child, child);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      kill(-child, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        // Enough of what it printed to tell what happened.
        if (sinks[i]->size() < (size_t{1} << 20)) sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  // A run whose outputs closed still has to end within the limit.
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(child, &status, run.timedOut ? 0 : WNOHANG, &usage);
    if (done == child) break;
    if (done < 0 && errno != EINTR) return run;
    if (std::chrono::steady_clock::now() >= deadline) {
      run.timedOut = true;
      kill(-child, SIGKILL);
      continue;
    }
    usleep(10000);
  }
  run.peakKilobytes = usage.ru_maxrss;
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (WIFEXITED(status) && !run.timedOut) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status) && !run.timedOut) run.signal = WTERMSIG(status);
  return run;
}

int ReadersPages(const std::string& path) {
  // The pages poppler can read, each with a size: its page count alone is
  // the page tree's /Count, which a damaged tree keeps while poppler reads
  // none of its pages (each then 0 x 0).
  int status = -1;
  const std::string info = ProgramOutput({"pdfinfo", "-f", "1", "-l", "100000", path}, &status);
  if (status == 0) {
    int pages = 0;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);)
      if (line.compare(0, 5, "Page ") == 0 && line.find(" size: ") != std::string::npos &&
          line.find(" size:  0 x 0 pts") == std::string::npos)
        ++pages;
    return pages;
  }
  return QpdfPages(path);
}

int ReadersPagesOnceUpdated(const std::string& path) {
  std::string bytes = FileBytes(path);
  const size_t mark = bytes.substr(0, 1024).find("/Linearized");
  if (mark == std::string::npos) return ReadersPages(path);
  // The same file, its linearization dictionary unmarked (same length, so
  // that every offset holds).
  bytes.replace(mark, 11, "/Linearizex");
  const std::string updated = path + ".updated.pdf";
  std::ofstream(updated, std::ios::binary) << bytes;
  const int pages = ReadersPages(updated);
  std::error_code ec;
  fs::remove(updated, ec);
  return pages;
}

int QpdfPages(const std::string& path) {
  // The pages qpdf finds walking the page tree, one line each ("page 1:
  // 6 0 R"): its page count alone is the tree's /Count as the file states
  // it. It lists them with errors in their contents too (exit 2), which
  // other readers skip, and lists an entry of the tree whose object is
  // missing, which it reads as null and no reader shows.
  int status = -1;
  const std::string out = ProgramOutput({"qpdf", "--show-pages", path}, &status);
  int pages = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 5, "page ") != 0) continue;
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) {
      const std::string object = line.substr(colon + 2);
      const std::string id = object.substr(0, object.find(' ')) + "," +
                             object.substr(object.find(' ') + 1, object.rfind(' ') - object.find(' ') - 1);
      int shown = -1;
      if (ProgramOutput({"qpdf", "--show-object=" + id, path}, &shown).compare(0, 4, "null") == 0) continue;
    }
    ++pages;
  }
  // qpdf answers 3 when it read the file with warnings.
  return pages > 0 || status == 0 || status == 3 ? pages : -1;
}

void JudgeRun(const std::string& step, const LimitedRun& run, const SweepLimits& limits,
              std::vector<std::string>& faults) {
  if (run.timedOut)
    faults.push_back(step + ": still running after " + std::to_string(limits.seconds) + " s (" +
                     std::to_string(static_cast<int>(run.cpuSeconds)) + " s of CPU)");
  if (run.signal) faults.push_back(step + ": ended by signal " + std::to_string(run.signal) + " (" + strsignal(run.signal) + ")");
  if (run.peakKilobytes > limits.kilobytes)
    faults.push_back(step + ": took " + std::to_string(run.peakKilobytes / 1024) + " MB of memory");
  if (!run.timedOut && !run.signal && run.exitCode != 0 && run.err.find("plughost: ") == std::string::npos)
    faults.push_back(step + ": failed (exit " + std::to_string(run.exitCode) + ") without saying why");
}

void JudgeUnchanged(const std::string& step, const std::string& path, const std::string& before,
                    std::vector<std::string>& faults) {
  if (FileBytes(path) != before) faults.push_back(step + ": changed its input file");
}

void JudgeSave(const std::string& step, const LimitedRun& run, const std::string& target, const std::string& before,
               int pages, bool inputAccepted, std::vector<std::string>& faults) {
  if (run.timedOut || run.signal) return;  // told by JudgeRun
  std::error_code ec;
  if (run.exitCode != 0) {
    const bool there = fs::exists(target, ec);
    if (before.empty() ? there : FileBytes(target) != before)
      faults.push_back(step + ": failed, yet " + (before.empty() ? "left a file at its target" : "changed its target"));
    return;
  }
  // Where qpdf finds errors in the input too (data a byte flip broke inside
  // a compressed stream, which a save keeps as it is), it must still read
  // the saved file.
  const int check = inputAccepted ? QpdfCheck(target) : QpdfPages(target) >= 0 ? 0 : 2;
  if (check != 0 && check != 3) {
    faults.push_back(step + ": said it saved, but qpdf does not " + (inputAccepted ? "accept" : "read") +
                     " the file (qpdf exit " + std::to_string(check) + ")");
    return;
  }
  const int saved = ReadersPages(target);
  if (pages >= 0 && saved < pages)
    faults.push_back(step + ": wrote " + std::to_string(saved) + " pages where other readers find " +
                     std::to_string(pages) + " in the input");
}

std::string ReadersText(const std::string& path, bool onceUpdated) {
  std::string read = path;
  std::error_code ec;
  if (onceUpdated) {
    std::string bytes = FileBytes(path);
    const size_t mark = bytes.substr(0, 1024).find("/Linearized");
    if (mark != std::string::npos) {
      bytes.replace(mark, 11, "/Linearizex");
      read = path + ".updated.pdf";
      std::ofstream(read, std::ios::binary) << bytes;
    }
  }
  std::string text = ProgramOutput({"pdftotext", "-q", read, "-"});
  if (read != path) fs::remove(read, ec);
  text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
  return text;
}

void JudgeReadersText(const std::string& step, const LimitedRun& run, const std::string& target, const std::string& text,
                      bool onceUpdated, std::vector<std::string>& faults) {
  if (run.timedOut || run.signal || run.exitCode != 0 || text.empty()) return;
  const std::string saved = ReadersText(target, onceUpdated);
  if (saved.size() < text.size())
    faults.push_back(step + ": saved " + std::to_string(saved.size()) + " characters of text where other readers read " +
                     std::to_string(text.size()) + " in the input");
}

void JudgeOpens(const std::string& step, const LimitedRun& run, int pages, std::vector<std::string>& faults) {
  if (pages <= 0 || run.timedOut || run.signal || run.exitCode == 0) return;
  faults.push_back(step + ": refused a file in which other readers find " + std::to_string(pages) + " pages");
}

std::vector<std::string> SweepMutant(const SweepSetup& setup, const std::string& mutantBytes) {
  return SweepMutant(setup, Mutant{{}, mutantBytes});
}

std::vector<std::string> SweepMutant(const SweepSetup& setup, const Mutant& mutant) {
  const std::string& mutantBytes = mutant.bytes;
  std::vector<std::string> faults;
  std::error_code ec;
  fs::remove_all(setup.work, ec);
  fs::create_directories(setup.work + "/root/User/AppData/Roaming", ec);
  // The certification plug-in asks for the user's details at its first
  // start unless told not to.
  {
    const std::string text =
        "#BEGINPREFS\r\n\r\n\"Sealify\"\r\n#BEGINDICT\r\n\"18\" \"1\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : text) utf16 += {c, '\0'};
    std::ofstream(setup.work + "/root/User/AppData/Roaming/SealvantPDF.uprefs", std::ios::binary) << utf16;
  }
  const std::string input = setup.work + "/mutant.pdf";
  std::ofstream(input, std::ios::binary) << mutantBytes;
  const int pages = ReadersPages(input);
  const int pagesOnceUpdated = ReadersPagesOnceUpdated(input);
  // qpdf's check decodes every stream, and sets aside the rows a hostile
  // predictor asks for (a gigabyte, half a minute): such a file is judged
  // as one qpdf does not accept, by the pages it reads.
  const int inputCheck = mutant.kilobytes > 0 ? 2 : QpdfCheck(input);
  const bool accepted = inputCheck == 0 || inputCheck == 3;
  const std::string text = mutant.keepsReadersText ? ReadersText(input) : std::string();
  const std::string textOnceUpdated = mutant.keepsReadersText ? ReadersText(input, true) : std::string();
  SweepLimits limits = setup.limits;
  if (mutant.kilobytes > 0) limits.kilobytes = std::min(limits.kilobytes, mutant.kilobytes);
  auto plughost = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {setup.plughost, "--plugins", setup.plugins});
    return RunLimited(args, limits, {"DV_WIN_ROOT=" + setup.work + "/root"});
  };
  // Each step is judged against the file as it found it: a change one step
  // made is told once, by that step.
  std::string found = mutantBytes;

  LimitedRun opened = plughost({"open", input});
  JudgeRun("open", opened, limits, faults);
  JudgeUnchanged("open", input, found, faults);
  if (mutant.opensWhereReadersDo) JudgeOpens("open", opened, pages, faults);

  found = FileBytes(input);
  LimitedRun checked = plughost({"preflight", input, setup.profile});
  JudgeRun("preflight", checked, limits, faults);
  JudgeUnchanged("preflight", input, found, faults);

  found = FileBytes(input);
  const std::string whole = setup.work + "/whole.pdf";
  LimitedRun saved = plughost({"save", input, whole, "full"});
  JudgeRun("whole save", saved, limits, faults);
  JudgeUnchanged("whole save", input, found, faults);
  JudgeSave("whole save", saved, whole, "", pages, accepted, faults);
  if (mutant.keepsReadersText) JudgeReadersText("whole save", saved, whole, text, false, faults);

  // An edit, saved in place: the file is the target.
  found = FileBytes(input);
  const std::string script = setup.work + "/edit.txt";
  std::ofstream(script) << "open " << input << "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 20 40 60 100\nsave\n";
  LimitedRun edited = plughost({"run", script});
  JudgeRun("edit and save in place", edited, limits, faults);
  JudgeSave("edit and save in place", edited, input, found, pagesOnceUpdated, accepted, faults);
  if (mutant.keepsReadersText) JudgeReadersText("edit and save in place", edited, input, textOnceUpdated, true, faults);
  return faults;
}
