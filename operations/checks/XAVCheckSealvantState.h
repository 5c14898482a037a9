// States what the certification state of a document must be: certified with
// a chosen PDF Profile, and certified with a recorded preflight (with or
// without errors). The parameters keep a full copy of the chosen profile, so
// a profile holding this check keeps the profile it refers to. This plug-in
// cannot evaluate the state: every document gets the error that it cannot be
// checked here; the certification plug-in evaluates it with the same class
// and reports through the same texts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "operations/checks/XAVCheckScope.h"
#include "platform/hostapi/Cos.h"

inline constexpr int32_t kCheckSealvantStateCode = 2105;

// Result bits of the record's key 17.
inline constexpr int32_t kStateNotCheckable = 1;
inline constexpr int32_t kStateNotCertified = 2;
inline constexpr int32_t kStateOtherProfile = 4;
inline constexpr int32_t kStateNotPreflighted = 8;
inline constexpr int32_t kStateNotPreflightedWithoutErrors = 16;
inline constexpr int32_t kStateResultKey = 17;

class GFile;
class GFileType;

// A PDF Profile file picked in the editor; it stays open until deleted.
class XAVStateProfileFile {
 public:
  virtual ~XAVStateProfileFile() = default;
  // The profile's name, "untitled" for an empty one.
  virtual void GetName(GText& out) const = 0;
  // Copies the profile, with its version, into the empty dictionary target;
  // the copy's major version, or 0.
  virtual int32_t CopyProfile(CosObj target) const = 0;
};

// The PDF Profile work the check needs belongs to the profile library, a
// layer above the checks; it publishes this service when it starts.
class XAVStateProfileService {
 public:
  virtual ~XAVStateProfileService() = default;
  // The name of the profile in the dictionary, "untitled" for an empty one.
  virtual void GetProfileName(CosObj, GText& out) { out = GText(); }
  // The names of the profiles of the user's profile database, in its order
  // ("untitled" for an empty name); none when it cannot be had.
  virtual void GetDatabaseProfileNames(std::vector<GText>& out) { out.clear(); }
  // The file type of PDF Profile files, for the open dialog.
  virtual const GFileType* GetProfileFileType() { return nullptr; }
  // The file opened as a PDF Profile file; null when it holds no profile.
  virtual std::unique_ptr<XAVStateProfileFile> OpenProfileFile(const GFile&) { return nullptr; }
  // Copies the PDF Profile in source, with its version, into the empty
  // dictionary target; the copy's major version, or 0 when source holds no
  // profile (target is then left empty).
  virtual int32_t CopyProfile(CosObj source, CosObj target) = 0;
  // The same for the profile at the index of the user's profile database; 0
  // when the database cannot be had or has no such profile.
  virtual int32_t CopyDatabaseProfile(int32_t index, CosObj target) = 0;
};
// Deletes the published service and publishes the given one (null clears).
void SetStateProfileService(XAVStateProfileService* service);
XAVStateProfileService* GetStateProfileService();

class XAVCheckSealvantState;
// The certification plug-in evaluates the state with this class: it
// publishes its evaluation at start. The answer is the result bits for the
// visited document, 0 for no hit. Without one, every document gets bit 1.
using XAVSealvantStateEvaluator = int32_t (*)(const XAVCheckSealvantState& check, XANode& document);
void SetSealvantStateEvaluator(XAVSealvantStateEvaluator evaluator);

class XAVCheckSealvantState : public XAVDocumentCheckScope {
 public:
  XAVCheckSealvantState() { SetTypeCode(kCheckSealvantStateCode); }
  XAVCheckSealvantState(const XAVCheckSealvantState& other);

  XAVOperation* Clone() const override { return new XAVCheckSealvantState(*this); }
  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  int32_t GetClassVersion() const override { return 2; }
  uint32_t GetObjectMask() const override { return kDocumentKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  void TestObject(XANode& item, XARecordDatabase* report) override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  bool GetCheckProfile() const { return fCheckProfile; }
  void SetCheckProfile(bool on) { fCheckProfile = on; }
  bool GetCheckPreflight() const { return fCheckPreflight; }
  void SetCheckPreflight(bool on) { fCheckPreflight = on; }
  bool GetPreflightedOnly() const { return fPreflightedOnly; }
  void SetPreflightedOnly(bool on) { fPreflightedOnly = on; }
  bool HasStoredProfile() const { return fHasStoredProfile; }
  // The scratch dictionary of the stored profile copy (null object: none)
  // and its major version (0: none).
  CosObj GetStoredProfile() const;
  int32_t GetStoredProfileVersion() const;
  // The popup entry: 0 the stored copy, 2 no profile, 3 a browsed file, 4 on
  // the profiles of the user's database (5 on when a file was browsed).
  int32_t GetProfileChoice() const { return fProfileChoice; }
  void SetProfileChoice(int32_t choice) { fProfileChoice = choice; }

 private:
  struct StoredProfile;
  // "Browse": a PDF Profile file chosen by the user becomes the popup's
  // entry 3 and the choice.
  void BrowseProfile(UIDialog& dialog);
  // Copies the chosen profile into target; its major version, or 0 for none.
  int32_t CopyChosenProfile(CosObj target) const;

  bool fCheckProfile = true;
  bool fCheckPreflight = true;
  bool fPreflightedOnly = false;
  bool fHasStoredProfile = false;
  std::shared_ptr<StoredProfile> fStoredProfile;
  // Not copied: each editor browses its own.
  std::unique_ptr<XAVStateProfileFile> fBrowsedProfile;
  int32_t fProfileChoice = 0;
};
