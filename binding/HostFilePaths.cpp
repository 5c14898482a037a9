#include "binding/HostFilePaths.h"

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"

GFile FileOfHostPath(ASFileSys fileSys, ASPathName path) {
  GFile file;
  if (!path) return file;
  if (!fileSys) fileSys = ASGetDefaultFileSys();
  // A name that the system code page cannot hold is taken as the host's
  // text, where the host offers one; any other keeps its system form.
  if (ASText shown = ASFileSysDisplayASTextFromPath(fileSys, path)) {
    GText unicode(ASTextGetUnicode(shown));
    ASTextDestroy(shown);
    GBytes system;
    if (unicode.ConvertTo(system, GetSystemEncoding()) != 1) {
      file.SetNativePath(unicode);
      return file;
    }
  }
  if (char* display = ASFileSysDisplayStringFromPath(fileSys, path, 0)) {
    file.SetNativePath(GText(display, GetSystemEncoding()));
    ASfree(display);
  }
  return file;
}

GFile FileOfDocument(PDDoc doc) {
  ASFile file = doc ? PDDocGetFile(doc) : nullptr;
  if (!file) return GFile();
  ASFileSys fileSys = ASFileGetFileSys(file);
  ASPathName path = ASFileAcquirePathName(file);
  GFile out = FileOfHostPath(fileSys, path);
  if (path) ASFileSysReleasePath(fileSys, path);
  return out;
}
