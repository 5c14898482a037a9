/*
 * Runs command lines from a terminal, a pipe or a script file against one loaded host. Each line
 * is split into words, looked up and run with its error text held back, so that the script name
 * and line number can be put in front. HostPause then redraws, runs the idle procedures and prints
 * new alerts and failures, and dialog steps refused in the meantime turn a success into a failure.
 * The counters in gReported are shared by the reporting functions, so that nothing is printed
 * twice.
 */
#include "host/PlugHostSession.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostRegularFile.h"
#include "platform/win/WinDialogs.h"
#include "platform/win/WinText.h"

namespace {
// Ticks the host lets pass between two commands: a second, so every idle
// procedure runs once.
constexpr ASUns32 kPauseTicks = 60;

// The UTF-8 byte-order mark some editors put at the start of a text file.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// How many entries of the host's alert and failure lists have been printed. This works as
// positions in those lists, so they must only grow while the program runs.
struct ReportState {
  size_t alerts = 0;
  size_t failures = 0;
};
ReportState gReported;
}  // namespace

std::string DisplayText(const std::string& systemText) {
  bool ascii = true;
  for (unsigned char c : systemText) ascii = ascii && c < 0x80;
  // Plain ASCII is returned without a conversion, on the assumption that the code page agrees with
  // ASCII below 0x80.
  if (ascii) return systemText;
  const char* page = std::getenv("DV_SYSTEM_CODEPAGE");
  const std::string from = std::string("CP") + (page && *page ? page : "1252");
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return systemText;
  // A UTF-8 character takes at most four bytes, hence the factor. In page 1252 the single byte E9
  // gets a buffer of 8, becomes C3 A9 and leaves toLeft at 6, so the text is cut to 2 bytes below.
  std::string out(systemText.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(systemText.data());
  size_t inLeft = systemText.size();
  char* to = out.data();
  size_t toLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
  iconv_close(cd);
  // A failure partway drops what was converted so far and gives back the whole original text, not
  // a mixture.
  if (done == static_cast<size_t>(-1)) return systemText;
  out.resize(out.size() - toLeft);
  return out;
}

namespace {
// Characters that print nothing, or print as a blank, on a terminal.
bool IsInvisible(uint32_t c) {
  // The ordinary space is not in the list, and ASCII control characters are dealt with in
  // VisibleText before this is asked.
  return (c >= 0x80 && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 ||
         c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180E) || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) ||
         (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

std::string Code(const char* format, uint32_t value) {
  // The longest result, <U+10FFFF>, has 10 characters and fits with its terminating zero.
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
}  // namespace

std::string VisibleText(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: C3 >> 5 is 6, so two bytes; E2 >> 4 is 14, so
    // three; F0 >> 3 is 30, so four. The minimum keeps a sequence cut off by the end of the text
    // within bounds.
    const size_t length = std::min<size_t>(
        lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1, text.size() - i);
    const std::string sequence = text.substr(i, length);
    const std::u16string units = winimpl::Utf8ToUtf16(sequence);
    // A replacement character in the result counts as a decoding failure, unless the text really
    // contains one, spelled EF BF BD.
    const bool malformed = (lead >= 0x80 && length == 1) || units.empty() ||
                           (units.find(u'\uFFFD') != std::u16string::npos && sequence != "\xEF\xBF\xBD");
    if (malformed) {
      out += Code("\\x%02X", lead);
      // Just one byte is skipped, so a valid character right after a bad byte is still recognised.
      ++i;
      continue;
    }
    // Joins a surrogate pair: D83D DE00 gives 10000 + F400 + 200 = 1F600, all in hexadecimal.
    const uint32_t c = units.size() == 2 ? 0x10000 + ((units[0] - 0xD800u) << 10) + (units[1] - 0xDC00u) : units[0];
    if (c < 0x20 || c == 0x7F)
      out += Code("\\x%02X", c);
    else if (IsInvisible(c))
      out += Code("<U+%04X>", c);
    else
      out += sequence;
    i += length;
  }
  return out;
}

bool SplitCommandLine(const std::string& line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  // A name holding one would be cut short at it and lead to another file.
  if (const size_t nul = line.find('\0'); nul != std::string::npos) {
    *error = "the line holds a NUL byte (byte " + std::to_string(nul + 1) +
             "), which no command, file name or text can hold; nothing of it was run";
    return false;
  }
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A # starts a comment only where a word would begin: a#b is one word, and a name starting
    // with # can be given in quotes.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    bool quoted = false;
    // Quotes may open and close inside a word, so ab"c d"e is the single word abc de.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
      char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\\' && quoted && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
        // Escapes work only inside quotes; elsewhere a backslash is an ordinary character.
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
    // A pair of quotes with nothing between them still yields a word, which is how an empty
    // argument is passed.
    words->push_back(word);
  }
  return true;
}

namespace {
void ReportAlerts(PlugHostContext& context) {
  const auto& alerts = context.host.App().Alerts().Shown();
  // The counter is shared between the alert callback and ReportWhatHappened, so an alert printed
  // as it appeared is not printed again after the command.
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
  // The handler keeps a reference to the context, which must therefore outlive the alerts it
  // prints.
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
  // Loops over a copy of the view list, so a list changed during drawing does not disturb the
  // iteration.
  for (HostDocView* view : std::vector<HostDocView*>(app.Views())) app.DrawNow(*view->pageView);
  app.Notifications().RunIdle(kPauseTicks);
  // Reported last, so that what drawing and idling set off is included.
  ReportWhatHappened(context);
}

namespace {
// The scripted steps that the dialogs and panels shown since the record
// held `shown` entries refused, one line each.
std::vector<std::string> RefusedSteps(size_t shown) {
  std::vector<std::string> refused;
  const std::vector<StandInDialog> dialogs = StandInDialogs();
  // Starting at shown leaves out dialogs of earlier commands, whose refused steps were already
  // reported.
  for (size_t i = shown; i < dialogs.size(); ++i) {
    std::istringstream lines(dialogs[i].refused);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) refused.push_back(line);
  }
  return refused;
}
}  // namespace

const PlugHostCommand* FindSessionCommand(const std::string& name) {
  // The session's own table comes first, so a name found in both tables runs the session's form.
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
    // Blank and comment lines count too, so the number in a message matches the line in an editor.
    ++number;
    // A text file saved with a byte-order mark starts as any other.
    if (number == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, sizeof kByteOrderMark - 1);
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
    // Stays at this value when the command is unknown or is a nested run, and so ends a script.
    int status = kExitUsage;
    if (!command || command->name == "run") {
      context.err << "plughost: " << where
                  << (command ? "run cannot be nested" : "unknown command '" + VisibleText(words[0]) + "'") << "\n";
    } else {
      // Each command reports its own errors, prefixed here with the place.
      std::ostringstream err;
      // The command shares the host and normal output, but its errors are collected and appear
      // after it returns.
      PlugHostContext inner{context.host, context.out, err};
      status = command->run(inner, {words.begin() + 1, words.end()});
      const std::string text = err.str();
      if (!text.empty()) {
        const std::string prefix = "plughost: ";
        // Puts the place after the program name: "plughost: open: ..." becomes "plughost: s.txt:3:
        // open: ...". Only the start of the collected text is changed.
        context.err << (text.rfind(prefix, 0) == 0 ? prefix + where + text.substr(prefix.size()) : text);
      }
    }
    // Runs even after a failed command, so its alerts are printed before a script ends.
    HostPause(context);
    // A step the user could not have taken (a control disabled or not
    // shown) means the script did not do what it says: the command fails.
    if (command && status == kExitOk) {
      for (const std::string& step : RefusedSteps(shown)) {
        context.err << "plughost: " << where << words[0] << ": " << DisplayText(step) << "\n";
        status = kExitFailed;
      }
    }
    // A script stops here with the command's code; a session at a terminal goes on and finally
    // returns kExitOk.
    if (status != kExitOk && !interactive) return status;
  }
  return kExitOk;
}

int RunScriptCommand(PlugHostContext& context, const std::vector<std::string>& arguments) {
  if (arguments.size() > 1) {
    context.err << "plughost: run takes one script file (or - for standard input)\n";
    return kExitUsage;
  }
  // Lets the idle procedures run and prints alerts from start-up before the first command.
  HostPause(context);
  // Piped input is not a terminal, so it behaves like a script: no prompt, and the first failure
  // ends it.
  if (arguments.empty() || arguments[0] == "-")
    return RunPlugHostSession(context, std::cin, "stdin", isatty(0) != 0);
  // Only a regular file is read as a script: a folder reads as an empty
  // script, and a FIFO would wait for a writer that may never come.
  std::string why;
  const int fd = HostOpenRegularFile(arguments[0], &why);
  std::string text;
  if (fd >= 0) {
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      // A read interrupted by a signal has failed without losing data and is simply repeated.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) why = std::strerror(errno);
      if (got <= 0) break;
      text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
  }
  // Checks the reason and not the descriptor, so a read that fails halfway also ends here and none
  // of the partial script is run.
  if (!why.empty()) {
    context.err << "plughost: run: cannot read the script " << arguments[0] << ": " << why
                << (why.rfind("not a regular file", 0) == 0
                        ? "; give a script file, or - to read the commands from standard input"
                        : "")
                << "\n";
    return kExitUsage;
  }
  // The whole script is in memory by now, so a command that changes the file does not affect this
  // run.
  std::istringstream script(text);
  return RunPlugHostSession(context, script, arguments[0], false);
}
