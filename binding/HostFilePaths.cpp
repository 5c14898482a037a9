/*
 * Turns host paths and open documents into text and GFile values. Both GFile functions go through
 * HostPathText and set a path only when the text is not empty.
 */
#include "binding/HostFilePaths.h"

#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"

GText HostPathText(ASFileSys fileSys, ASPathName path) {
  GText text;
  if (!path) return text;
  if (!fileSys) fileSys = ASGetDefaultFileSys();
  // A name that the system code page cannot hold is taken as the host's
  // text, where the host offers one; any other keeps its system form.
  if (ASText shown = ASFileSysDisplayASTextFromPath(fileSys, path)) {
    GText unicode(ASTextGetUnicode(shown));
    ASTextDestroy(shown);
    GBytes system;
    // When the conversion answers 1, the Unicode text is dropped and the display string below is
    // used instead.
    if (unicode.ConvertTo(system, GetSystemEncoding()) != 1) return unicode;
  }
  if (char* display = ASFileSysDisplayStringFromPath(fileSys, path, 0)) {
    text = GText(display, GetSystemEncoding());
    ASfree(display);
  }
  return text;
}

GFile FileOfHostPath(ASFileSys fileSys, ASPathName path) {
  GFile file;
  const GText text = HostPathText(fileSys, path);
  if (!text.IsEmpty()) file.SetNativePath(text);
  return file;
}

GText DocumentPathText(PDDoc doc) {
  ASFile file = doc ? PDDocGetFile(doc) : nullptr;
  if (!file) return GText();
  ASFileSys fileSys = ASFileGetFileSys(file);
  ASPathName path = ASFileAcquirePathName(file);
  GText out = HostPathText(fileSys, path);
  // The release comes last because the text is made from the path. HostPathText accepts a null
  // path, so only the release needs the check.
  if (path) ASFileSysReleasePath(fileSys, path);
  return out;
}

GFile FileOfDocument(PDDoc doc) {
  GFile file;
  const GText text = DocumentPathText(doc);
  if (!text.IsEmpty()) file.SetNativePath(text);
  return file;
}
