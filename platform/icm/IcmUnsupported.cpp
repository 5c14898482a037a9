// Entries of the colour-management libraries that the system binds but never
// calls. Each answers the way a system without that service answers: failure,
// with ERROR_NOT_SUPPORTED as the last error.
#include "platform/icm/Icm.h"

namespace {
// Sets the last error first, so an entry returning BOOL can pass the result straight on. Entries
// of another type call it for the error alone and return their own null or 0.
BOOL NotSupported() {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
}  // namespace

// The parameters are unnamed because none is read: a null or closed handle also gets
// ERROR_NOT_SUPPORTED here, where GetColorProfileHeader would answer ERROR_INVALID_HANDLE.
BOOL GetColorProfileFromHandle(HPROFILE, BYTE*, DWORD*) { return NotSupported(); }
// FALSE means that the question went unanswered, not that the profile is bad. The BOOL behind the
// pointer is not written, so a caller must test the return value before reading it.
BOOL IsColorProfileValid(HPROFILE, BOOL*) { return NotSupported(); }
BOOL CreateProfileFromLogColorSpaceA(tagLOGCOLORSPACEA*, BYTE**) { return NotSupported(); }
BOOL CreateProfileFromLogColorSpaceW(tagLOGCOLORSPACEW*, BYTE**) { return NotSupported(); }
BOOL GetCountColorProfileElements(HPROFILE, DWORD*) { return NotSupported(); }
BOOL GetColorProfileElementTag(HPROFILE, DWORD, PTAGTYPE) { return NotSupported(); }
BOOL IsColorProfileTagPresent(HPROFILE, TAGTYPE, BOOL*) { return NotSupported(); }
BOOL GetColorProfileElement(HPROFILE, TAGTYPE, DWORD, DWORD*, void*, BOOL*) {
  return NotSupported();
}
// In keeping with CheckOpen, which refuses any access but PROFILE_READ, the setters leave an open
// profile as it was read.
BOOL SetColorProfileHeader(HPROFILE, PPROFILEHEADER) { return NotSupported(); }
BOOL SetColorProfileElementSize(HPROFILE, TAGTYPE, DWORD) { return NotSupported(); }
BOOL SetColorProfileElement(HPROFILE, TAGTYPE, DWORD, DWORD*, void*) { return NotSupported(); }
BOOL SetColorProfileElementReference(HPROFILE, TAGTYPE, TAGTYPE) { return NotSupported(); }
BOOL GetPS2ColorSpaceArray(HPROFILE, DWORD, DWORD, BYTE*, DWORD*, BOOL*) { return NotSupported(); }
BOOL GetPS2ColorRenderingIntent(HPROFILE, DWORD, BYTE*, DWORD*) { return NotSupported(); }
BOOL GetPS2ColorRenderingDictionary(HPROFILE, DWORD, BYTE*, DWORD*, BOOL*) {
  return NotSupported();
}
BOOL GetNamedProfileInfo(HPROFILE, tagNAMED_PROFILE_INFO*) { return NotSupported(); }
BOOL ConvertColorNameToIndex(HPROFILE, PCOLOR_NAME, DWORD*, DWORD) { return NotSupported(); }
BOOL ConvertIndexToColorName(HPROFILE, DWORD*, PCOLOR_NAME, DWORD) { return NotSupported(); }
// The BYTE pointer is left as the caller had it, so after the failure there is no buffer to free.
BOOL CreateDeviceLinkProfile(PHPROFILE, DWORD, DWORD*, DWORD, DWORD, BYTE**, DWORD) {
  return NotSupported();
}
// A null handle is the failure value here. Passing it on to TranslateColors would replace the last
// error with ERROR_INVALID_HANDLE.
HTRANSFORM CreateColorTransformA(tagLOGCOLORSPACEA*, HPROFILE, HPROFILE, DWORD) {
  NotSupported();
  return nullptr;
}
HTRANSFORM CreateColorTransformW(tagLOGCOLORSPACEW*, HPROFILE, HPROFILE, DWORD) {
  NotSupported();
  return nullptr;
}
// No result bytes are written and the callback is not called.
BOOL CheckBitmapBits(HTRANSFORM, void*, BMFORMAT, DWORD, DWORD, DWORD, BYTE*, PBMCALLBACKFN,
                     intptr_t) {
  return NotSupported();
}
BOOL CheckColors(HTRANSFORM, PCOLOR, DWORD, COLORTYPE, BYTE*) { return NotSupported(); }
DWORD GetCMMInfo(HTRANSFORM, DWORD) {
  NotSupported();
  return 0;
}
BOOL RegisterCMMA(LPCSTR, DWORD, LPCSTR) { return NotSupported(); }
BOOL RegisterCMMW(LPCWSTR, DWORD, LPCWSTR) { return NotSupported(); }
BOOL UnregisterCMMA(LPCSTR, DWORD) { return NotSupported(); }
BOOL UnregisterCMMW(LPCWSTR, DWORD) { return NotSupported(); }
BOOL SelectCMM(DWORD) { return NotSupported(); }
BOOL InstallColorProfileA(LPCSTR, LPCSTR) { return NotSupported(); }
BOOL InstallColorProfileW(LPCWSTR, LPCWSTR) { return NotSupported(); }
BOOL UninstallColorProfileA(LPCSTR, LPCSTR, BOOL) { return NotSupported(); }
BOOL UninstallColorProfileW(LPCWSTR, LPCWSTR, BOOL) { return NotSupported(); }
// The size and count stay unwritten, and the error is not ERROR_INSUFFICIENT_BUFFER, so a caller
// that asks for the size first has to stop at this FALSE.
BOOL EnumColorProfilesA(LPCSTR, tagENUMTYPEA*, BYTE*, DWORD*, DWORD*) { return NotSupported(); }
BOOL EnumColorProfilesW(LPCWSTR, tagENUMTYPEW*, BYTE*, DWORD*, DWORD*) { return NotSupported(); }
BOOL SetStandardColorSpaceProfileA(LPCSTR, DWORD, LPCSTR) { return NotSupported(); }
// Present but failing differs from absent: listing "MSCMS.DLL:SetStandardColorSpaceProfileW" in
// DV_ICM_ABSENT makes the look-up itself fail, before any call.
BOOL SetStandardColorSpaceProfileW(LPCWSTR, DWORD, LPCWSTR) { return NotSupported(); }
BOOL GetStandardColorSpaceProfileA(LPCSTR, DWORD, LPSTR, DWORD*) { return NotSupported(); }
BOOL GetStandardColorSpaceProfileW(LPCWSTR, DWORD, LPWSTR, DWORD*) { return NotSupported(); }
BOOL AssociateColorProfileWithDeviceA(LPCSTR, LPCSTR, LPCSTR) { return NotSupported(); }
BOOL AssociateColorProfileWithDeviceW(LPCWSTR, LPCWSTR, LPCWSTR) { return NotSupported(); }
BOOL DisassociateColorProfileFromDeviceA(LPCSTR, LPCSTR, LPCSTR) { return NotSupported(); }
BOOL DisassociateColorProfileFromDeviceW(LPCWSTR, LPCWSTR, LPCWSTR) { return NotSupported(); }
// No dialog opens and the setup record stays untouched; the last error tells this FALSE from a
// cancelled dialog.
BOOL SetupColorMatchingA(_tagCOLORMATCHSETUPA*) { return NotSupported(); }
BOOL SetupColorMatchingW(_tagCOLORMATCHSETUPW*) { return NotSupported(); }
// Belongs to "GDI32", so DV_ICM_ABSENT set to "1" does not take it away.
BOOL ColorCorrectPalette(void*, void*, DWORD, DWORD) { return NotSupported(); }
