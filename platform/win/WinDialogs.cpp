#include "platform/win/WinDialogs.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/win/WinStandIn.h"
#include "platform/win/WinText.h"

namespace {
DWORD gLastDialogError = 0;

std::string InputFolder() { return StandInFolderPath(StandInFolder::kInput); }
std::string AnswersFile() { return InputFolder() + "/dialogs"; }
std::string LogFile() { return InputFolder() + "/dialogs.log"; }

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}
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
  out << Escape(dialog.kind) << '\t' << Escape(dialog.title) << '\t' << Escape(dialog.contents) << '\t'
      << Escape(dialog.answer) << '\t' << Escape(dialog.controls) << "\n";
}

std::vector<StandInDialog> StandInDialogs() {
  std::vector<StandInDialog> dialogs;
  for (const std::string& line : ReadLines(LogFile())) {
    std::vector<std::string> f = Fields(line);
    f.resize(5);
    dialogs.push_back({f[0], f[1], f[2], f[3], f[4]});
  }
  return dialogs;
}

void StandInClearDialogs() {
  std::remove(AnswersFile().c_str());
  std::remove(LogFile().c_str());
}

BOOL GetSaveFileNameA(OPENFILENAMEA* dialog) {
  gLastDialogError = 0;
  if (!dialog || !dialog->lpstrFile || dialog->nMaxFile == 0) return FALSE;
  StandInDialog record{"save", dialog->lpstrTitle ? dialog->lpstrTitle : "", dialog->lpstrFile, "", ""};
  std::string answer;
  const bool scripted = StandInTakeDialogAnswer(&answer);
  record.answer = scripted ? answer : "";
  StandInRecordDialog(record);
  if (!scripted || answer.empty() || answer == "cancel") return FALSE;
  std::string path = answer;
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (dialog->lpstrDefExt && *dialog->lpstrDefExt && name.find('.') == std::string::npos)
    path += std::string(".") + dialog->lpstrDefExt;
  if (path.size() + 1 > dialog->nMaxFile) {
    gLastDialogError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
  return TRUE;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* dialog) {
  gLastDialogError = 0;
  if (!dialog || !dialog->lpstrFile || dialog->nMaxFile == 0) return FALSE;
  StandInDialog record{"open", dialog->lpstrTitle ? dialog->lpstrTitle : "", dialog->lpstrFile, "", ""};
  std::string answer;
  const bool scripted = StandInTakeDialogAnswer(&answer);
  record.answer = scripted ? answer : "";
  StandInRecordDialog(record);
  if (!scripted || answer.empty() || answer == "cancel") return FALSE;
  if (answer.size() + 1 > dialog->nMaxFile) {
    gLastDialogError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(dialog->lpstrFile, answer.c_str(), answer.size() + 1);
  return TRUE;
}

DWORD CommDlgExtendedError() { return gLastDialogError; }
