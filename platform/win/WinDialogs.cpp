/*
 * Plays file dialogs and alerts from answers queued in text files and logs what was shown. A queue
 * holds one escaped answer a line, and adding or taking one reads the whole file and writes it
 * back, while the logs are only appended to. A file dialog sets up a FileDialogRun, through whose
 * windows the caller's hook can read and change the name box, then takes an answer, records it and
 * only then plays it, so cancelled dialogs are logged too. An alert settles its button first, is
 * recorded next and goes to the observer last.
 */
#include "platform/win/WinDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include <strings.h>
#include <unistd.h>

#include "platform/win/WinStandIn.h"
#include "platform/win/WinText.h"

namespace {
// Set back to 0 at the start of each file dialog, so a plain cancel reads as 0 and not as an
// earlier dialog's error.
DWORD gLastDialogError = 0;

std::string InputFolder() { return StandInFolderPath(StandInFolder::kInput); }
std::string AnswersFile() { return InputFolder() + "/dialogs"; }
std::string LogFile() { return InputFolder() + "/dialogs.log"; }
std::string AlertAnswersFile() { return InputFolder() + "/alerts"; }
std::string AlertLogFile() { return InputFolder() + "/alerts.log"; }

// A file that does not exist gives no lines, which callers read as an empty queue or log. A blank
// line counts as an entry, so an empty answer still takes its place in the queue.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}
// Replaces the whole file, so callers pass every line that is to stay.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  if (!winimpl::MakeFolders(InputFolder())) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\n";
  return static_cast<bool>(out);
}

// One field of a record line: tabs, line ends and backslashes escaped.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}
// Reverses Escape. A backslash at the very end stays as it is, and one before any other character
// is dropped and that character kept, which also turns a doubled backslash into one.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}
// Splitting at raw tabs comes before unescaping, because a tab inside a field is written as an
// escape and must not part it. A line without tabs gives one field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == '\t') {
      fields.push_back(Unescape(field));
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(Unescape(field));
  return fields;
}
}  // namespace

bool StandInScriptDialogAnswer(const std::string& answer) {
  std::vector<std::string> lines = ReadLines(AnswersFile());
  lines.push_back(Escape(answer));
  return WriteLines(AnswersFile(), lines);
}

// Takes from the front while scripting adds at the back, so answers are used in the order given.
// Without an answer the caller's string is left untouched.
bool StandInTakeDialogAnswer(std::string* answer) {
  std::vector<std::string> lines = ReadLines(AnswersFile());
  if (lines.empty()) return false;
  *answer = Unescape(lines.front());
  lines.erase(lines.begin());
  WriteLines(AnswersFile(), lines);
  return true;
}

size_t StandInPendingDialogAnswers() { return ReadLines(AnswersFile()).size(); }

void StandInRecordDialog(const StandInDialog& dialog) {
  if (!winimpl::MakeFolders(InputFolder())) return;
  std::ofstream out(LogFile(), std::ios::binary | std::ios::app);
  // The order of the fields here must match the order in which StandInDialogs reads them back.
  out << Escape(dialog.kind) << '\t' << Escape(dialog.title) << '\t' << Escape(dialog.contents) << '\t'
      << Escape(dialog.answer) << '\t' << Escape(dialog.controls) << '\t' << Escape(dialog.refused) << "\n";
}

std::vector<StandInDialog> StandInDialogs() {
  std::vector<StandInDialog> dialogs;
  for (const std::string& line : ReadLines(LogFile())) {
    std::vector<std::string> f = Fields(line);
    // A line with fewer fields gets empty ones, so the indexing below stays in range.
    f.resize(6);
    dialogs.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  return dialogs;
}

void StandInClearDialogs() {
  std::remove(AnswersFile().c_str());
  std::remove(LogFile().c_str());
}

bool StandInScriptAlertAnswer(const std::string& answer) {
  std::vector<std::string> lines = ReadLines(AlertAnswersFile());
  lines.push_back(Escape(answer));
  return WriteLines(AlertAnswersFile(), lines);
}

size_t StandInPendingAlertAnswers() { return ReadLines(AlertAnswersFile()).size(); }

// Reads the same front line as StandInTakeAlertAnswer but does not write the file, so a later take
// gets the same answer.
bool StandInPeekAlertAnswer(std::string* answer) {
  const std::vector<std::string> lines = ReadLines(AlertAnswersFile());
  if (lines.empty()) return false;
  *answer = Unescape(lines.front());
  return true;
}

bool StandInTakeAlertAnswer(std::string* answer) {
  std::vector<std::string> lines = ReadLines(AlertAnswersFile());
  if (lines.empty()) return false;
  *answer = Unescape(lines.front());
  lines.erase(lines.begin());
  WriteLines(AlertAnswersFile(), lines);
  return true;
}

namespace {

// The buttons of a record travel as one field, a line each.
std::string JoinLines(const std::vector<std::string>& lines) {
  // The line ends joined in here are escaped by RecordAlert, so the record stays on one line;
  // reading unescapes the field first and then splits it.
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
  return joined;
}
std::vector<std::string> SplitLines(const std::string& joined) {
  std::vector<std::string> lines;
  std::istringstream in(joined);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void RecordAlert(const StandInAlert& alert) {
  if (!winimpl::MakeFolders(InputFolder())) return;
  std::ofstream out(AlertLogFile(), std::ios::binary | std::ios::app);
  out << Escape(alert.kind) << '\t' << Escape(alert.text) << '\t' << Escape(JoinLines(alert.buttons)) << '\t'
      << alert.answer << '\t' << Escape(alert.scripted) << '\t' << Escape(alert.problem) << '\t'
      << Escape(alert.checkBox) << '\t' << (alert.checked ? 1 : 0) << "\n";
}
}  // namespace

namespace {
// Held in a function so that it is built on first use, whatever the order in which other static
// objects start.
std::function<void(const StandInAlert&)>& AlertObserver() {
  static std::function<void(const StandInAlert&)> observer;
  return observer;
}
}  // namespace

void StandInObserveAlerts(std::function<void(const StandInAlert&)> observer) { AlertObserver() = std::move(observer); }

// On entry the alert's answer is the default button's index, on return the chosen one. The fields
// that tell how the answer came about are cleared first, so a reused alert carries nothing over.
int StandInPlayAlert(StandInAlert& alert) {
  if (alert.buttons.empty()) alert.buttons.push_back("OK");
  // An index outside the buttons becomes 0, so the value returned can always index the list.
  if (alert.answer < 0 || static_cast<size_t>(alert.answer) >= alert.buttons.size()) alert.answer = 0;
  alert.scripted.clear();
  alert.problem.clear();
  alert.checked = false;
  std::string scripted;
  if (StandInTakeAlertAnswer(&scripted)) {
    alert.scripted = scripted;
    // The "+" counts only when the alert has a check box: "Save+" then ticks it and leaves "Save"
    // to be matched. A lone "+" is kept as text.
    if (!alert.checkBox.empty() && alert.scripted.size() > 1 && alert.scripted.back() == '+') {
      alert.checked = true;
      alert.scripted.pop_back();
    }
    int chosen = -1;
    for (size_t i = 0; i < alert.buttons.size(); ++i)
      if (strcasecmp(alert.buttons[i].c_str(), alert.scripted.c_str()) == 0) chosen = static_cast<int>(i);
    // Texts are tried before numbers, so a button labelled "10" is found by its label. Otherwise
    // "2" picks index 1, and a number beyond the buttons fits none.
    if (chosen < 0 && !alert.scripted.empty() && alert.scripted.find_first_not_of("0123456789") == std::string::npos) {
      const long n = std::strtol(alert.scripted.c_str(), nullptr, 10);
      if (n >= 1 && n <= static_cast<long>(alert.buttons.size())) chosen = static_cast<int>(n - 1);
    }
    if (chosen >= 0)
      alert.answer = chosen;
    else
      alert.problem = "the scripted answer '" + alert.scripted + "' fits no button; the default was taken";
  }
  RecordAlert(alert);
  // The record is written before the observer runs, so an observer that reads the log finds this
  // alert in it.
  if (AlertObserver()) AlertObserver()(alert);
  return alert.answer;
}

std::vector<StandInAlert> StandInAlerts() {
  std::vector<StandInAlert> alerts;
  for (const std::string& line : ReadLines(AlertLogFile())) {
    std::vector<std::string> f = Fields(line);
    // Eight fields, in the order RecordAlert writes them.
    f.resize(8);
    StandInAlert alert{f[0], f[1], SplitLines(f[2]), std::atoi(f[3].c_str()), f[4], f[5], f[6], f[7] == "1"};
    // The same two rules as in StandInPlayAlert, so an alert read from the log also has a button
    // and an answer within its list.
    if (alert.buttons.empty()) alert.buttons.push_back("OK");
    if (alert.answer < 0 || static_cast<size_t>(alert.answer) >= alert.buttons.size()) alert.answer = 0;
    alerts.push_back(alert);
  }
  return alerts;
}

void StandInClearAlerts() {
  std::remove(AlertAnswersFile().c_str());
  std::remove(AlertLogFile().c_str());
}

namespace {

// The dialog's window: its name box, answering the hook's questions.
struct FileDialogWindow {
  // Starts as the proposed name; the hook may change it, and the played answer replaces it unless
  // it only confirms.
  std::string box;
};

LRESULT FileDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until the constructor has stored the pointer, so messages sent while the window is being
  // created go to the default procedure.
  auto* self = reinterpret_cast<FileDialogWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self && message == CDM_GETSPEC) {
    if (lParam && wParam > 0) {
      // One byte is kept for the zero. With "take1" and room for 4 bytes the caller gets "tak" and
      // the result 6, the size the whole name needs.
      const size_t n = std::min(self->box.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), self->box.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
    }
    return static_cast<LRESULT>(self->box.size() + 1);
  }
  if (self && message == CDM_SETCONTROLTEXT) {
    // A null text empties the box; for other controls the message is accepted without effect.
    if (static_cast<int>(wParam) == kFileNameBoxId) self->box = lParam ? reinterpret_cast<const char*>(lParam) : "";
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The shown names of the filter list's entries.
std::vector<std::string> FilterNames(LPCSTR filter) {
  std::vector<std::string> names;
  // Each round skips a name and its pattern, each with its zero, and the empty text that closes
  // the list ends the loop.
  for (const char* p = filter; p && *p;) {
    names.emplace_back(p);
    p += std::strlen(p) + 1;
    p += std::strlen(p) + 1;  // the pattern
  }
  return names;
}

// One showing of a file dialog: the constructor puts up the windows and greets the hook, Play acts
// the user's part, and Path reads the result, so Path belongs after a Play that returned true. The
// window holds a pointer to fState, so the object must stay where it was built.
class FileDialogRun {
 public:
  explicit FileDialogRun(OPENFILENAMEA* dialog) : fDialog(dialog) {
    static const WNDCLASSA kClass{0, &FileDialogProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "#32770"};
    RegisterClassA(&kClass);  // once; later calls find it taken
    fState.box = dialog->lpstrFile;
    fWindow = CreateWindowExA(0, "#32770", dialog->lpstrTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 500, 400,
                              dialog->hwndOwner, nullptr, nullptr, nullptr);
    if (fWindow) {
      SetWindowLongPtrA(fWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&fState));
      // The hook's own window lies inside the dialog.
      fHookWindow = CreateWindowExA(0, "#32770", "", WS_CHILD, 0, 0, 0, 0, fWindow, nullptr, nullptr, nullptr);
    }
    const std::vector<std::string> names = FilterNames(dialog->lpstrFilter);
    // An index of 0 or past the list becomes the first entry, or 0 without a list. This is written
    // into the caller's record, where the hook sees it.
    if (dialog->nFilterIndex == 0 || dialog->nFilterIndex > names.size()) dialog->nFilterIndex = names.empty() ? 0 : 1;
    for (size_t i = 0; i < names.size(); ++i)
      fFilters += (i + 1 == dialog->nFilterIndex ? "*" : " ") + names[i] + "\n";
    fFilterCount = names.size();
    // Comes last, since the hook may at once ask for the name, which needs the windows and the box
    // in place.
    Tell(CDN_INITDONE);
  }
  ~FileDialogRun() {
    if (fWindow) DestroyWindow(fWindow);
  }

  // The user's part; false when cancelled.
  bool Play(const std::string& answer) {
    std::string rest = answer;
    if (rest.size() > 1 && rest[0] == '#') {
      const size_t end = rest.find(' ');
      // For "#12 take" the space is at 3, so two characters from position 1 give "12".
      const std::string number = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
      const unsigned long index = std::strtoul(number.c_str(), nullptr, 10);
      // Choosing the entry already chosen, or one that is not in the list, tells the hook nothing.
      if (index >= 1 && index <= fFilterCount && index != fDialog->nFilterIndex) {
        fDialog->nFilterIndex = static_cast<DWORD>(index);
        Tell(CDN_TYPECHANGE);
      }
      rest = end == std::string::npos ? "" : rest.substr(end + 1);
      // Only a number was given: the name in the box stands, with whatever the hook made of it on
      // the type change. An empty box counts as cancelling.
      if (rest.empty()) return !fState.box.empty();
    }
    // Also reached after a number: "#2 cancel" cancels, but the filter index stays at 2.
    if (rest.empty() || rest == "cancel") return false;
    fState.box = rest;
    return true;
  }

  // The chosen path, always a full one as the system's dialog gives it: a
  // name typed without a folder (or with a relative one) lies in the folder
  // the dialog shows, its initial folder, or, given none, the folder the
  // program runs in.
  std::string Path() const {
    if (!fState.box.empty() && fState.box.front() == '/') return fState.box;
    std::string folder;
    if (fDialog->lpstrInitialDir && *fDialog->lpstrInitialDir) {
      folder = fDialog->lpstrInitialDir;
    } else {
      char current[4096];
      if (!getcwd(current, sizeof current)) return std::string();
      folder = current;
    }
    if (folder.back() != '/') folder += '/';
    return folder + fState.box;
  }
  const std::string& Filters() const { return fFilters; }

 private:
  void Tell(int code) {
    // Without the flag, the hook or its window there is nobody to tell.
    if (!(fDialog->Flags & OFN_ENABLEHOOK) || !fDialog->lpfnHook || !fHookWindow) return;
    // The hook gets WM_INITDIALOG with the dialog record before its first notification, as in the
    // system's dialog.
    if (code == CDN_INITDONE)
      fDialog->lpfnHook(fHookWindow, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(fDialog));
    OFNOTIFYA notify{};
    notify.hdr.hwndFrom = fWindow;
    notify.hdr.code = code;
    notify.lpOFN = fDialog;
    notify.pszFile = fDialog->lpstrFile;
    fDialog->lpfnHook(fHookWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  }

  OPENFILENAMEA* fDialog;
  FileDialogWindow fState;
  HWND fWindow = nullptr;
  HWND fHookWindow = nullptr;
  std::string fFilters;
  size_t fFilterCount = 0;
};

bool StoreChosen(OPENFILENAMEA* dialog, const std::string& path) {
  // The closing zero needs room too: a path of 10 characters needs a buffer of 11. When it does
  // not fit, the caller's buffer is left unchanged.
  if (path.size() + 1 > dialog->nMaxFile) {
    gLastDialogError = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

BOOL GetSaveFileNameA(OPENFILENAMEA* dialog) {
  gLastDialogError = 0;
  if (!dialog || !dialog->lpstrFile || dialog->nMaxFile == 0) return FALSE;
  FileDialogRun run(dialog);
  StandInDialog record{"save", dialog->lpstrTitle ? dialog->lpstrTitle : "", dialog->lpstrFile, "", run.Filters(), ""};
  std::string answer;
  const bool scripted = StandInTakeDialogAnswer(&answer);
  record.answer = scripted ? answer : "";
  // Recorded before the answer is played, while lpstrFile still holds the proposed name.
  StandInRecordDialog(record);
  if (!scripted || !run.Play(answer)) return FALSE;
  std::string path = run.Path();
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the part after the last slash is checked; it is empty when the answer ends in a slash and
  // so names just a folder.
  if (name.empty() || name.find_first_of("*?\"<>|") != std::string::npos) {
    gLastDialogError = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  // With "wav" as the default, "take" becomes "take.wav", while "take.1" has a dot and stays. This
  // comes before StoreChosen so that the size check counts the extension.
  if (dialog->lpstrDefExt && *dialog->lpstrDefExt && name.find('.') == std::string::npos)
    path += std::string(".") + dialog->lpstrDefExt;
  return StoreChosen(dialog, path);
}

BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) {
  gLastDialogError = 0;
  if (!dialog || !dialog->lpstrFile || dialog->nMaxFile == 0) return FALSE;
  FileDialogRun run(dialog);
  StandInDialog record{"open", dialog->lpstrTitle ? dialog->lpstrTitle : "", dialog->lpstrFile, "", run.Filters(), ""};
  std::string answer;
  const bool scripted = StandInTakeDialogAnswer(&answer);
  record.answer = scripted ? answer : "";
  StandInRecordDialog(record);
  if (!scripted || !run.Play(answer)) return FALSE;
  const std::string path = run.Path();
  // Tested by opening the file for reading. The error stays 0, so the caller sees a cancelled
  // dialog.
  if ((dialog->Flags & OFN_FILEMUSTEXIST) && !std::ifstream(path).good()) return FALSE;
  return StoreChosen(dialog, path);
}

DWORD CommDlgExtendedError() { return gLastDialogError; }
