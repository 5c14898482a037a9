// Paths that documents name can come from anyone: those that lead to
// another computer are never opened from what a document says.
#pragma once

#include <cstdint>

class GFile;
class GText;

// A UNC path ("\\server\share", "//server/share") or a URL, in the
// platform's native form.
bool IsRemotePath(const GText& path);

// The rule for a file at a path a document names: one on another computer
// is refused, a local one is read only when it exists and the user agrees
// to the question (title and message text ids; %1 is the path).
bool UserAllowsStoredPath(const GFile& file, int32_t titleId, int32_t messageId);
// The folder of a path a document names, handed to the next open dialog
// as its start, unless the path leads to another computer.
void RememberStoredDialogFolder(const GFile& file);
