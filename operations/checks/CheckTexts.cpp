/*
 * Puts the checks' English names, result messages and report names into the localized string
 * tables. A module object at file scope hands itself to the operation library during static
 * initialisation; its Init calls RegisterCheckTexts, while Exit only clears the started flag. The
 * numbers listed here must agree with the constants by which the checks ask for their texts.
 */
#include "operations/checks/CheckTexts.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GModule.h"
#include "operations/framework/OperationLibrary.h"

namespace {
class CheckTextModule : public GModule {
 public:
  void Init() override {
    RegisterCheckTexts();
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
CheckTextModule gCheckTextModule;
// The comma expression makes the registration call part of static initialisation and yields true.
// It stands below gCheckTextModule so that the module is constructed before its address is handed
// on.
[[maybe_unused]] const bool gCheckTextModuleAdded = (RegisterOperationModule(&gCheckTextModule), true);
}  // namespace

void RegisterCheckTexts() {
  // %1 to %3 are filled in when a line is reported. For PDF 1.4, text 308525 receives 5, 1 and 4.
  static const GStringTableEntry kTexts[] = {
      {301000, "Fixed"},
      {301001, "Caution"},
      {301002, "Error"},
      {308488, "Annotation is set to printing"},
      {308489, "Annotation is set to non-printing"},
      {308492, "External link annotations found"},
      {308497, "Font used from vendor %1"},
      {308498, "Font used which is not from vendor %1"},
      {308503, "Changed color to the nearest color in the required color set"},
      {308504, "Color used that is not from the required color set"},
      {308522, "Document contains JavaScript"},
      {308525, "Changed Acrobat version to %1.0 ( PDF version %2.%3)"},
      {308528, "Document contains actions (%1x)"},
      {492680, "Check Annotations' Print Setting"},
      {492700, "Check External Link Annotations"},
      {492730, "Check Font Vendor"},
      {492800, "Snap Color to Color Set"},
      {492801, "Check required Color Set"},
      {492870, "Check for Javascript"},
      {492895, "Change PDF Version"},
      {492935, "Check for Action Dictionaries"},
  };
  static const GStringTableEntry kReportNames[] = {
      {113180, "Annotations' print setting is incorrect"},
      {113182, "Checked external link annotations"},
      {113188, "Checked font vendor"},
      {113192, "Snapped color to color set"},
      {113193, "Color is not part of the required color set"},
      {113203, "Detected Javascript"},
      {113207, "Changed PDF version"},
      {113211, "Detected actions"},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts,
                      static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kReportNames,
                      static_cast<int32_t>(sizeof kReportNames / sizeof kReportNames[0]));
}
