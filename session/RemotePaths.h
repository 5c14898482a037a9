// Paths that documents name can come from anyone: those that lead to
// another computer are never opened from what a document says.
#pragma once

class GText;

// A UNC path ("\\server\share", "//server/share") or a URL, in the
// platform's native form.
bool IsRemotePath(const GText& path);
