// The certification plug-in's own engine link and engine notifier: the
// document-record code and the two host function tables reach the
// certification state of documents through them directly.
#pragma once

#include <cstdint>

#include "binding/EngineNotifier.h"
#include "foundation/base/GText.h"
#include "plugin/services/EngineLink.h"
#include "session/XAChangeDescription.h"

class SVLocalEngineLink : public EngineLink {
 public:
  // Registers the plug-in itself (index 0 when it is the first) from the
  // product texts 2000000-2000003, and the engine's string tables.
  SVLocalEngineLink();
  // Frees the plug-in's application entry.
  ~SVLocalEngineLink() override;

  int32_t GetApplicationIndex() const override { return fIndex; }
  // A kind-1 record exists (or can be made) and its document is certified.
  bool IsDocumentCertified(PDDoc doc);
  bool QueryDocumentCertified(PDDoc doc) { return IsDocumentCertified(doc); }
  bool IsCertified(PDDoc doc) override { return IsDocumentCertified(doc); }
  bool CheckCertified(PDDoc doc) override { return QueryDocumentCertified(doc); }
  // Batches and descriptions belong to the application that made them.
  bool BeginChanges(PDDoc doc, int32_t application) override;
  bool EndChanges(PDDoc doc, int32_t application) override;
  bool AddChangeDescription(PDDoc doc, int32_t application, const XAEditSnapshot& changes,
                            int32_t* outChangeId) override;
  bool RemoveChangeDescription(PDDoc doc, int32_t application, int32_t changeId) override;
  // The proxy's registration calls: nothing to do here.
  void Unregister() override {}
  void Register() override {}

 private:
  int32_t fIndex;
};

class SVLocalEngineNotifier : public EngineNotifier {
 public:
  // The version kept by a kind-1 record's certification information, else
  // the host's version of the document. True.
  bool GetDocumentVersion(PDDoc doc, int32_t& major, int32_t& minor) override;
  // Keeps the version for a certified document (true); refuses any other.
  bool SetDocumentVersion(PDDoc doc, int32_t major, int32_t minor) override;
  // Marks the version as changed (and the document as needing a save).
  bool RefreshDocumentVersion(PDDoc doc) override;
  void SetVersionChanged(PDDoc doc) { RefreshDocumentVersion(doc); }
};

// The change-description language codes: English ones are "enUS" and
// "enGB".
bool IsEnglishLanguage(const GText& code);
bool IsEnglishUS(const GText& code);

// The engine's core library: the shared core library, the application list,
// the save decision (the default until the menus install the one that asks).
bool StartCoreLibrary();
void StopCoreLibrary();
