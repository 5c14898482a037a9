// The selection of documents whose PDF/X output intent does not meet the
// chosen settings: the PDF/X version, optionally a standard output
// condition and optionally the destination ICC profile. The test itself is
// shared with the output intent check.
#pragma once

#include <cstdint>

#include "color/GICCProfile.h"
#include "color/XAColor.h"
#include "foundation/base/GText.h"
#include "operations/selections/XAVDocumentSelections.h"
#include "platform/hostapi/Cos.h"

class GFile;

// The editor layouts of the output condition settings: the selection's
// (500160) and those of the output intent check (500161) and fix (500142),
// which place the profile pop-up lower and stay invisible until the editor
// shows them. Null for another id.
const XAVEditorTable* GetOutputIntentEditorTable(int32_t viewId);

class XAVSelectPDFXOutputIntent : public XAVKeptDocumentSelection {
 public:
  XAVSelectPDFXOutputIntent();
  XAVSelectPDFXOutputIntent(const XAVSelectPDFXOutputIntent& other);
  XAVOperation* Clone() const override { return new XAVSelectPDFXOutputIntent(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override { GetName(out); }
  int32_t GetClassVersion() const override { return 3; }
  // Keys 1 profile name, 2 profile file name; with a repository also keys
  // 5-7 (flags) and 8-12 (the chosen condition's texts).
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  bool Validate(GText& message) const override;
  // The editor: the profile and characterization check boxes with their
  // pop-ups, and the PDF/X version. The check and fix hand their editors
  // here.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  // The profile of the file, when it exists: its colour from the ICC space
  // cache, the file loaded, its description and its name without extension.
  void SetProfile(const GFile& file);
  // The open dialog for a Gray, RGB or CMYK profile, asking again after a
  // profile of another space. out is the last profile chosen (cleared when
  // the user cancels); true when it is usable.
  bool BrowseICCProfile(GICCProfileFile& out) const;
  // The keys after the common ones; the output intent check and fix store
  // the same settings under the same keys. storedVersion is the class
  // version the dictionary was written by; the profile colour's element is
  // named after typeCode.
  void WriteSettings(XAVPropertyDictionary& dict, XARepositoryDocument* repository, int32_t typeCode) const;
  void ReadSettings(const XAVPropertyDictionary& dict, XARepositoryDocument* repository, int32_t storedVersion);

  // The condition of a PDF Profile's PDF/X settings: a table row when the
  // pair is one, else the user's own.
  void SetCondition(bool pdfx1a, bool useCharacterization, bool useProfile, const GText& identifier,
                    const GText& registry, const GText& colorSpace, const XAColor& profileColor);

  // 0 when the document's output intent meets the settings; else 1 (PDF/X-1a)
  // or 2 (PDF/X-3) for an unusable intent, 3 for another destination
  // profile, 4 for another condition.
  static int32_t ReadOutputIntent(CosDoc document, bool pdfx1a, bool useCharacterization, int32_t condition,
                                  const GText& identifier, const GText& registry, const GText& colorSpace,
                                  bool useProfile, const XAColor& profileColor);

  // The chosen condition's texts: empty for -1, the table's for a row, the
  // own texts otherwise.
  void GetConditionIdentifier(GText& out) const;
  void GetConditionInfo(GText& out) const;
  void GetConditionDescription(GText& out) const;
  void GetConditionRegistry(GText& out) const;
  void GetConditionColorSpace(GText& out) const;

  bool IsPDFX1a() const { return fPDFX1a; }
  bool UsesCharacterization() const { return fUseCharacterization; }
  bool UsesProfile() const { return fUseProfile; }
  int32_t GetCondition() const { return fCondition; }
  void SetCondition(int32_t condition) { fCondition = condition; }
  void SetPDFX1a(bool on) { fPDFX1a = on; }
  void SetUseCharacterization(bool on) { fUseCharacterization = on; }
  void SetUseProfile(bool on) { fUseProfile = on; }
  const GText& GetProfileName() const { return fProfileName; }
  const XAColor& GetProfileColor() const { return fProfileColor; }
  const GICCProfileFile& GetProfileFile() const { return fProfileFile; }
  const GText& GetProfileFileName() const { return fProfileFileName; }
  int32_t GetProfileOrigin() const { return fProfileOrigin; }

 protected:
  bool Test(XANode& document) override;

 public:
  // The test of a document's Cos document with these settings.
  int32_t ReadOutputIntent(CosDoc document) const;

 private:
  void ConditionText(uint32_t tableBase, const GText& own, GText& out) const;
  void ClearProfile();

  bool fPDFX1a = true;
  bool fUseCharacterization = false;
  int32_t fCondition = 0;
  bool fUseProfile = false;
  GICCProfileFile fProfileFile;
  GText fProfileName;
  GText fProfileFileName;
  XAColor fProfileColor{-1.0};
  GText fOwnIdentifier;
  GText fOwnInfo;
  GText fOwnDescription;
  GText fOwnRegistry;
  GText fOwnColorSpace;
  // For the editor, set when it is filled: 0 no profile, 1 known only by
  // its colour, 2 a file.
  mutable int32_t fProfileOrigin = 0;
};
