// Documents are read only from regular files (or a link to one): opening a
// FIFO waits for a writer that may never come, and a device such as
// /dev/zero reads without end.
#pragma once

#include <string>

// Whether the path names a regular file, links followed; otherwise `why`
// (when given) tells what it names instead.
bool HostIsRegularFile(const std::string& path, std::string* why = nullptr);

// Opens the path for reading when it names a regular file, without waiting
// on a FIFO on the way: the descriptor (close-on-exec), or -1 with `why`
// telling why not.
int HostOpenRegularFile(const std::string& path, std::string* why);
