#include "host/PlugHostSession.h"

#include <iconv.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/win/WinDialogs.h"

namespace {
// Ticks the host lets pass between two commands: a second, so every idle
// procedure runs once.
constexpr ASUns32 kPauseTicks = 60;

struct ReportState {
  size_t alerts = 0;
  size_t failures = 0;
};
ReportState gReported;
}  // namespace

std::string DisplayText(const std::string& systemText) {
  bool ascii = true;
  for (unsigned char c : systemText) ascii = ascii && c < 0x80;
  if (ascii) return systemText;
  const char* page = std::getenv("DV_SYSTEM_CODEPAGE");
  const std::string from = std::string("CP") + (page && *page ? page : "1252");
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return systemText;
  std::string out(systemText.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(systemText.data());
  size_t inLeft = systemText.size();
  char* to = out.data();
  size_t toLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return systemText;
  out.resize(out.size() - toLeft);
  return out;
}

bool SplitCommandLine(const std::string& line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
      char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\\' && quoted && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
        word += line[i++];
      } else if (c == '\\' && quoted && i < line.size() && (line[i] == 'n' || line[i] == 'r' || line[i] == 't')) {
        // Line breaks and tabs typed into a text field.
        const char escaped = line[i++];
        word += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : '\t';
      } else {
        word += c;
      }
    }
    if (quoted) {
      *error = "a quoted word is not closed";
      return false;
    }
    words->push_back(word);
  }
  return true;
}

namespace {
void ReportAlerts(PlugHostContext& context) {
  const auto& alerts = context.host.App().Alerts().Shown();
  for (; gReported.alerts < alerts.size(); ++gReported.alerts) {
    const HostAlerts::Alert& a = alerts[gReported.alerts];
    context.out << "alert (" << a.kind << "): " << DisplayText(a.text);
    if (a.buttons.size() > 1 || !a.scripted.empty())
      context.out << " -> " << a.buttons[static_cast<size_t>(a.answer)];
    if (a.checked) context.out << " [x] " << DisplayText(a.checkBox);
    context.out << "\n";
    if (!a.problem.empty()) context.err << "plughost: " << a.problem << "\n";
  }
}
}  // namespace

void ShowAlertsAsTheyCome(PlugHostContext& context) {
  context.host.App().Alerts().onShow = [&context](const HostAlerts::Alert&) { ReportAlerts(context); };
}

void ReportWhatHappened(PlugHostContext& context) {
  HostApplication& app = context.host.App();
  ReportAlerts(context);
  const std::vector<std::string> failures = app.Failures();
  for (; gReported.failures < failures.size(); ++gReported.failures)
    context.err << "plughost: a plug-in procedure failed: " << failures[gReported.failures] << "\n";
}

void HostPause(PlugHostContext& context) {
  HostApplication& app = context.host.App();
  for (HostDocView* view : std::vector<HostDocView*>(app.Views())) app.DrawNow(*view->pageView);
  app.Notifications().RunIdle(kPauseTicks);
  ReportWhatHappened(context);
}

namespace {
// The scripted steps that the dialogs and panels shown since the record
// held `shown` entries refused, one line each.
std::vector<std::string> RefusedSteps(size_t shown) {
  std::vector<std::string> refused;
  const std::vector<StandInDialog> dialogs = StandInDialogs();
  for (size_t i = shown; i < dialogs.size(); ++i) {
    std::istringstream lines(dialogs[i].refused);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) refused.push_back(line);
  }
  return refused;
}
}  // namespace

const PlugHostCommand* FindSessionCommand(const std::string& name) {
  for (const PlugHostCommand& command : PlugHostSessionCommands())
    if (command.name == name) return &command;
  return FindPlugHostCommand(name);
}

int RunPlugHostSession(PlugHostContext& context, std::istream& in, const std::string& source, bool interactive) {
  std::string line;
  int number = 0;
  for (;;) {
    if (interactive) context.out << "plughost> " << std::flush;
    if (!std::getline(in, line)) break;
    ++number;
    std::vector<std::string> words;
    std::string error;
    const std::string where = interactive ? std::string() : source + ":" + std::to_string(number) + ": ";
    if (!SplitCommandLine(line, &words, &error)) {
      context.err << "plughost: " << where << error << "\n";
      if (!interactive) return kExitUsage;
      continue;
    }
    if (words.empty()) continue;
    if (words[0] == "quit" || words[0] == "exit") break;
    const PlugHostCommand* command = FindSessionCommand(words[0]);
    const size_t shown = StandInDialogs().size();
    // What the host notes of a failure belongs to the command that fails.
    WithHostNote(std::string());
    int status = kExitUsage;
    if (!command || command->name == "run") {
      context.err << "plughost: " << where << (command ? "run cannot be nested" : "unknown command '" + words[0] + "'")
                  << "\n";
    } else {
      // Each command reports its own errors, prefixed here with the place.
      std::ostringstream err;
      PlugHostContext inner{context.host, context.out, err};
      status = command->run(inner, {words.begin() + 1, words.end()});
      const std::string text = err.str();
      if (!text.empty()) {
        const std::string prefix = "plughost: ";
        context.err << (text.rfind(prefix, 0) == 0 ? prefix + where + text.substr(prefix.size()) : text);
      }
    }
    HostPause(context);
    // A step the user could not have taken (a control disabled or not
    // shown) means the script did not do what it says: the command fails.
    if (command && status == kExitOk) {
      for (const std::string& step : RefusedSteps(shown)) {
        context.err << "plughost: " << where << words[0] << ": " << DisplayText(step) << "\n";
        status = kExitFailed;
      }
    }
    if (status != kExitOk && !interactive) return status;
  }
  return kExitOk;
}

int RunScriptCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  if (arguments.size() > 1) {
    context.err << "plughost: run takes one script file (or - for standard input)\n";
    return kExitUsage;
  }
  HostPause(context);
  if (arguments.empty() || arguments[0] == "-")
    return RunPlugHostSession(context, std::cin, "stdin", isatty(0) != 0);
  std::ifstream script(arguments[0]);
  if (!script) {
    context.err << "plughost: run: cannot read the script " << arguments[0] << "\n";
    return kExitUsage;
  }
  return RunPlugHostSession(context, script, arguments[0], false);
}
