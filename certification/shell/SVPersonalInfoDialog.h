// The page that edits a record of eleven information texts (the operator's
// personal information, a job's information), the page that shows the
// system facts of the workflow, and the "Personal Info" dialog built from
// both.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"

class UIPanel;

// The layout of the record page's view (SVInfoRecordPage::kView) with its
// top edge at the given place, for the dialogs that show a record page.
#define SV_INFO_LABEL(id, x, y) kClassCaption, id, 30, 4, x, y, 110, 16, 2, 1, id, 0
#define SV_INFO_FIELD(id, x, y) kClassEditField, id, 30, 4, x, y, 290, 20, 0

#define SV_INFO_RECORD_PAGE_AT(top) \
    kClassView, SVInfoRecordPage::kView, 0x656E5553,  30, 4, 10, (top), 430, 375,  1, \
      SV_INFO_LABEL(106101, 10, 10),  SV_INFO_FIELD(106102, 130, 8), \
      SV_INFO_LABEL(106103, 10, 40),  SV_INFO_FIELD(106104, 130, 38), \
      SV_INFO_LABEL(106105, 10, 70),  kClassEditText, 106106,  30, 4, 130, 68, 290, 44,  0, \
      SV_INFO_LABEL(106107, 10, 122), SV_INFO_FIELD(106108, 130, 120), \
      SV_INFO_LABEL(106109, 10, 152), SV_INFO_FIELD(106110, 130, 150), \
      SV_INFO_LABEL(106111, 10, 182), SV_INFO_FIELD(106112, 130, 180), \
      SV_INFO_LABEL(106113, 10, 212), SV_INFO_FIELD(106114, 130, 210), \
      SV_INFO_LABEL(106115, 10, 242), SV_INFO_FIELD(106116, 130, 240), \
      SV_INFO_LABEL(106117, 10, 272), SV_INFO_FIELD(106118, 130, 270), \
      SV_INFO_LABEL(106119, 10, 302), SV_INFO_FIELD(106120, 130, 300), \
      SV_INFO_LABEL(106121, 10, 332), kClassEditText, 106122,  30, 4, 130, 330, 290, 44,  0, \
      0,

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
