// The command language of plughost: one command per line, words separated by
// blanks, "double quotes" around a word with blanks, "#" starts a comment.
// A session runs lines typed at a terminal or read from a script, against
// one host whose plug-ins stay loaded; between commands the host redraws
// what was invalidated and runs its idle procedures, as it would when the
// user pauses. The first failing command ends a script with a message that
// names the line, the command and the reason.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "host/PlugHostCommands.h"

// The commands a session knows beside those of PlugHostCommands().
const std::vector<PlugHostCommand>& PlugHostSessionCommands();
const PlugHostCommand* FindSessionCommand(const std::string& name);

// Splits a line into words; false with a reason for an unclosed quote or a
// NUL byte (which would cut a file name short).
bool SplitCommandLine(const std::string& line, std::vector<std::string>* words, std::string* error);

// Runs the lines of a stream; prompts when interactive. Answers the exit code
// of the first failing command, or 0.
int RunPlugHostSession(PlugHostContext& context, std::istream& in, const std::string& source, bool interactive);

// What the plug-ins showed since the last call: new alerts and failures of
// their procedures, printed after each command.
void ReportWhatHappened(PlugHostContext& context);
// Prints every alert as it is shown, from now on.
void ShowAlertsAsTheyCome(PlugHostContext& context);
// The host's pause between commands: redraw, then idle.
void HostPause(PlugHostContext& context);

// A text the plug-ins gave the host (menu and window titles, help texts,
// alerts are in the system code page: 1252 unless DV_SYSTEM_CODEPAGE names
// another) as UTF-8 for the terminal; unchanged when it cannot be converted.
std::string DisplayText(const std::string& systemText);

// A word as it was typed, with what a terminal does not show made visible:
// control bytes and bytes of no character as \xHH, characters that print
// nothing or pass for a blank (a byte-order mark, a zero-width or no-break
// space, a direction mark) as <U+XXXX>.
std::string VisibleText(const std::string& text);

// "run [SCRIPT]": the command that starts a session.
int RunScriptCommand(PlugHostContext& context, const std::vector<std::string>& arguments);
