// The page that edits a record of eleven information texts (the operator's
// personal information, a job's information), the page that shows the
// system facts of the workflow, and the "Personal Info" dialog built from
// both.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

class UIPanel;

class SVInfoRecordPage {
 public:
  enum : int32_t { kView = 106100 };
  // The eleven texts in the order Name, Company, Street, City, State,
  // Country, Phone, Fax, Email, Message, PostalCode; not owned.
  SVInfoRecordPage(GText* record, bool editable, int32_t page) : fRecord(record), fEditable(editable), fPage(page) {}

  bool IsPage(int32_t page) const { return page == fPage; }
  // Puts each text into its field.
  void Fill(UIPanel& panel) const;
  // Name and address fields follow the editable flag; the ways to reach
  // the person and the message stay editable.
  void Enable(UIPanel& panel) const;
  // A changed field's text goes into the record; false for other controls.
  bool OnControl(UIPanel& panel, int32_t id);

 private:
  GText* fRecord;
  bool fEditable;
  int32_t fPage;
};

class SVSystemInfoPage {
 public:
  enum : int32_t { kView = 106500, kPage = 2 };
  bool IsPage(int32_t page) const { return page == kPage; }
  // The logon name, network name and adapter address of the workflow
  // context, "-" for one the system did not give.
  void Fill(UIPanel& panel) const;
};

// Edits the job information of the current document's active session; a
// confirmed change is recorded by the session. Nothing for a document that
// is not an ordinary one.
void JobInfoDialog();
// The dialogs' texts; the tab entries in the neutral table.
void RegisterPersonalInfoStrings();
// Edits the operator's personal information. A confirmed change is stored
// in the preferences and the workflow context; a changed "Don't show this
// dialog window at startup" box alone saves the preference files too.
void ShowPersonalInfoDialog();
