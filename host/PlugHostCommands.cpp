/*
 * Holds the table of command-line commands and the helpers that command code shares for paths and
 * error texts. FindPlugHostCommand looks a name up in the table and PlugHostUsage prints it as
 * help. SameFile and WithHostNote both build on the spelling FullPath gives a file.
 * HostErrorMessage turns an error code into text and passes it to WithHostNote, which uses up the
 * host's pending note, so a second call for the same failure would lack the reason.
 */
#include "host/PlugHostCommands.h"

#include <filesystem>

#include "platform/host/Host.h"
#include "platform/host/HostErrorText.h"
#include "platform/hostapi/HostTables.h"

// The signature must match PlugHostCommand::run. The definitions live in other source files, so a
// parameter list changed in one place alone shows up when linking.
int RunListCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunOpenCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunSaveCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunProfilesCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunActionListsCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunScriptCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunPreflightCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
int RunActionListRunCommand(PlugHostContext& context, const std::vector<std::string>& arguments);

const std::vector<PlugHostCommand>& PlugHostCommands() {
  // Built on the first call and not changed afterwards, so the pointers FindPlugHostCommand
  // returns into it stay valid.
  static const std::vector<PlugHostCommand> commands = {
      {"list", "list",
       "load the plug-ins and list each one's load result, the tables it serves, its menus, toolbars and tools",
       &RunListCommand},
      {"open", "open FILE", "open a PDF file and show its page count, version, security and document information",
       &RunOpenCommand},
      {"save", "save FILE NEWPATH [full|incremental]",
       "open a PDF file and save it to a new path, whole or as a revision appended to its bytes (the default); a "
       "whole save (also of a file the host repaired) is a Save As in a view, so the plug-ins ask what they ask "
       "(answered by --answer)",
       &RunSaveCommand},
      {"profiles", "profiles [FILE] | import FILE | export ID FILE | duplicate ID | remove ID [DATABASE]",
       "list the PDF Profiles of the default profile database, made at the plug-in's first start, or of a database "
       "file: id, version, lock and name; or, in the plug-in, import a profile file, a PDF carrying a profile or a "
       "legacy text profile, export a profile as a profile file, duplicate or remove one",
       &RunProfilesCommand},
      {"actionlists", "actionlists [FILE] | import FILE | export ID FILE | duplicate ID | remove ID [DATABASE]",
       "list the Action Lists of the default Action List database, made at the plug-in's first start, or of a "
       "database file: id, version, lock and name; or, in the plug-in, import the first Action List of an Action "
       "List file, export a list as an Action List file, duplicate or remove one",
       &RunActionListsCommand},
      {"run", "run [SCRIPT]",
       "run the session commands of a script file, or typed on standard input when there is none or it is -",
       &RunScriptCommand},
      {"preflight", "preflight FILE PROFILE [DATABASE]",
       "open a PDF file and check it against a PDF Profile, given by its id in the profile database or as a "
       "profile file, as the PDF Profiles toolbar does; the report PDF is written and its path printed",
       &RunPreflightCommand},
      {"runlist", "runlist FILE LIST [DATABASE] [--save NEWPATH | --in-place]",
       "open a PDF file and run an Action List on it, given by its id in the Action List database or as an "
       "Action List file, as the Action Lists toolbar does; the report PDF is written and its path printed; the "
       "corrected document is saved whole to NEWPATH, or over the file itself with --in-place (written beside "
       "it and moved over it), else it is left unsaved",
       &RunActionListRunCommand},
  };
  return commands;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // The text comparison also works for files that do not exist yet: in /work, a.pdf and ./a.pdf
  // both become /work/a.pdf. Links need the file system; when it cannot compare the two,
  // equivalent answers false instead of throwing.
  return FullPath(a) == FullPath(b) || std::filesystem::equivalent(a, b, error);
}

const PlugHostCommand* FindPlugHostCommand(const std::string& name) {
  for (const PlugHostCommand& command : PlugHostCommands())
    if (command.name == name) return &command;
  return nullptr;
}

std::string FullPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  // Normalising works on the text alone: from /work, sub/../a.pdf becomes /work/a.pdf, and links
  // are not resolved. An empty path comes back empty, and WithHostNote skips it.
  return error || path.empty() ? path : full.lexically_normal().string();
}

std::string HostErrorMessage(Host& host, ASInt32 code, const std::string& named) {
  char text[1024];
  const auto message =
      reinterpret_cast<ASGetErrorStringProc>(host.Table(kAcroSupportHFTName)[kAcroSupportSel_ASGetErrorString]);
  message(code, text, sizeof text);
  return WithHostNote(text, named);
}

std::string WithHostNote(const std::string& message, const std::string& named) {
  std::string note = HostLastErrorText();
  // Cleared as soon as it is copied, or the next failure would report this one's reason. The
  // session loop calls WithHostNote with an empty message just for this effect.
  HostNoteError(std::string());
  // The host's note begins with the file it is about, as the host knows it.
  for (const std::string& name : {named, FullPath(named)}) {
    // The message may carry the name as typed while the note has the full path, so both are tried.
    // With named a.pdf in /work, the note "/work/a.pdf: no access" shrinks to "no access".
    if (!name.empty() && note.rfind(name + ": ", 0) == 0) {
      note.erase(0, name.size() + 2);
      break;
    }
  }
  return note.empty() ? message : message + " (" + note + ")";
}
