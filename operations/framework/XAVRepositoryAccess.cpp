/*
 * Keeps the single installed access as a plain pointer, which Install replaces without deleting.
 */
#include "operations/framework/XAVRepositoryAccess.h"

namespace {
XAVRepositoryAccess* gAccess = nullptr;
}  // namespace

XAVRepositoryAccess* XAVRepositoryAccess::Get() { return gAccess; }

void XAVRepositoryAccess::Install(XAVRepositoryAccess* access) { gAccess = access; }
