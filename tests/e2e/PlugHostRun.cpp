#include "tests/e2e/PlugHostRun.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The certification plug-in asks for the operator's personal information at
// the first idle call of a run while it is incomplete, unless told not to:
// a root that has no settings of that plug-in yet gets ones that say so, so
// that the dialogs a test answers come in the order it expects.
std::string SeedUtf16(const std::string& ascii) {
  std::string utf16;
  for (char c : ascii) utf16 += {c, '\0'};
  return utf16;
}

// A section with one key in a preference file as the plug-ins keep them
// (UTF-16 with a byte order mark): a new file where none is or, when asked
// to, the section added to a file a test wrote without it. A file of
// another form, or one that holds the section, is left as it is.
void SeedPreference(const std::filesystem::path& file, const std::string& section, const std::string& key,
                    const std::string& value, bool intoExisting) {
  const std::string entry = SeedUtf16("\"" + section + "\"\r\n#BEGINDICT\r\n\"" + key + "\" \"" + value +
                                  "\"\r\n#ENDDICT\r\n\r\n");
  const std::string end = SeedUtf16("#ENDPREFS");
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary) << "\xFF\xFE" + SeedUtf16("#BEGINPREFS\r\n\r\n") + entry + end + SeedUtf16("\r\n");
    return;
  }
  if (!intoExisting) return;
  std::string bytes = ReadFile(file.string());
  const size_t at = bytes.find(end);
  if (bytes.rfind("\xFF\xFE", 0) != 0 || at == std::string::npos || at % 2 != 0 ||
      bytes.find(SeedUtf16("\"" + section + "\"")) != std::string::npos)
    return;
  bytes.insert(at, entry);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void SeedPersonalInfoNoPrompt(const std::filesystem::path& root) {
  SeedPreference(root / "User/AppData/Roaming/SealvantPDF.uprefs", "Sealify", "18", "1", false);
}

// The main plug-in opens its Quick Tour at the first start in a root: its
// settings in the root mark the first start as past, so that the documents
// a test opens are the only ones (RunPlugHostAtFirstStart leaves them be).
void SeedFirstStartPast(const std::filesystem::path& root) {
  SeedPreference(root / "User/AppData/Roaming/Tarlemo Prefs Folder/Dorvane.uprefs", "General", "3", "2", true);
}
}  // namespace

namespace {
constexpr long long kSameUser = -1;

PlugHostResult Run(const std::vector<std::string>& arguments, long long fileSizeLimit, long long user,
                   unsigned group, bool firstStart = false) {
  std::vector<std::string> args{DV_PLUGHOST};
  if (std::find(arguments.begin(), arguments.end(), "--plugins") == arguments.end()) {
    args.push_back("--plugins");
    args.push_back(DV_PLUGINS_DIR);
  }
  args.insert(args.end(), arguments.begin(), arguments.end());

  PlugHostResult result;
  char outPath[] = "/tmp/plughost-out-XXXXXX";
  char errPath[] = "/tmp/plughost-err-XXXXXX";
  int outFd = mkstemp(outPath);
  int errFd = mkstemp(errPath);
  // A run without a stand-in root of its own gets a fresh one, so that the
  // plug-ins' folders and preferences stay inside a temporary folder; so
  // does another user's run, in a root that is theirs.
  char rootPath[] = "/tmp/plughost-root-XXXXXX";
  const bool ownRoot = (user != kSameUser || !std::getenv("DV_WIN_ROOT")) && mkdtemp(rootPath) != nullptr;
  const char* root = ownRoot ? rootPath : std::getenv("DV_WIN_ROOT");
  if (root) {
    SeedPersonalInfoNoPrompt(root);
    if (!firstStart) SeedFirstStartPast(root);
  }
  bool given = true;
  if (user != kSameUser) {
    given = ownRoot && chown(rootPath, static_cast<uid_t>(user), group) == 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(rootPath, ec))
      given = lchown(e.path().c_str(), static_cast<uid_t>(user), group) == 0 && given;
  }
  pid_t pid = given ? fork() : -1;
  if (pid == 0) {
    if (ownRoot) setenv("DV_WIN_ROOT", rootPath, 1);
    if (fileSizeLimit > 0) {
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (user != kSameUser &&
        (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(static_cast<uid_t>(user)) != 0))
      _exit(126);
    dup2(outFd, 1);
    dup2(errFd, 2);
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  close(outFd);
  close(errFd);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  unlink(outPath);
  unlink(errPath);
  if (!given) result.err = "plughost was not run: the stand-in root could not be given to the user\n";
  if (ownRoot) {
    std::error_code ec;
    std::filesystem::remove_all(rootPath, ec);
  }
  return result;
}

}  // namespace

PlugHostResult RunPlugHost(const std::vector<std::string>& arguments, long long fileSizeLimit) {
  return Run(arguments, fileSizeLimit, kSameUser, 0);
}

PlugHostResult RunPlugHostAs(unsigned user, unsigned group, const std::vector<std::string>& arguments) {
  return Run(arguments, 0, user, group);
}

PlugHostResult RunPlugHostAtFirstStart(const std::vector<std::string>& arguments) {
  return Run(arguments, 0, kSameUser, 0, true);
}

void MakePlugInFolder(const std::filesystem::path& plugins, const std::string& certificationStandIn) {
  namespace fs = std::filesystem;
  fs::create_directories(plugins / "Dorvane");
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(DV_PLUGINS_DIR) / "Dorvane"))
    fs::create_symlink(e.path(), plugins / "Dorvane" / e.path().filename());
  if (certificationStandIn.empty()) return;
  const fs::path standIn(certificationStandIn);
  fs::create_directories(plugins / standIn.stem());
  fs::create_symlink(standIn, plugins / standIn.stem() / standIn.filename());
}

PlugHostResult RunScriptOver(const std::filesystem::path& plugins, const std::string& script) {
  const std::filesystem::path file = plugins.parent_path() / "script.txt";
  std::ofstream(file) << script;
  return RunPlugHost({"--plugins", plugins.string(), "run", file.string()});
}

std::vector<std::string> ItemTitles(const std::string& out, const std::string& item) {
  std::vector<std::string> titles;
  const std::string start = " " + item + "  \"";
  for (size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1)) {
    const size_t from = at + start.size(), to = out.find('"', from);
    if (to != std::string::npos) titles.push_back(out.substr(from, to - from));
  }
  return titles;
}
