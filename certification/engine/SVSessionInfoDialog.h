// The details of one session of a certified document, shown from the
// history: its times, PDF Profile and its status, the document's preflight
// state, environment and comment (General), the operator who edited it
// (User) and the system it was edited on (System).
#pragma once

#include <cstdint>

#include "ui/toolkit/UIPagedDialog.h"

class JobProfile;
class SVSessionInterface;

// The pages of the dialog, each a view of its own inside the dialog's
// window, shown for its page number (1 for the first tab) and filled anew
// from the session whenever it is shown. A session that is no workflow
// session (kind 4 or 5) shows only its comment.
class SVSessionGeneralPage : public UIDialogPage {
 public:
  enum : int32_t { kView = 104360, kPage = 1 };
  // The PDF Profile that applies to the session (or none) and its status
  // code (0 to 6); neither is owned.
  SVSessionGeneralPage(UIDialog* dialog, UIViewObject* parentView, const SVSessionInterface& session,
                       const JobProfile* profile, int32_t profileStatus);

 protected:
  // Times, profile and its status, the document's preflight state, the
  // environment and the comment.
  void UpdateControls() override;
  void OnControl(int32_t) override {}

 private:
  const SVSessionInterface& fSession;
  const JobProfile* fProfile;
  int32_t fStatus;
};

class SVSessionUserPage : public UIDialogPage {
 public:
  enum : int32_t { kView = 104400, kPage = 2 };
  SVSessionUserPage(UIDialog* dialog, UIViewObject* parentView, const SVSessionInterface& session);

 protected:
  // The operator's eleven fields, "-" for an empty one.
  void UpdateControls() override;
  void OnControl(int32_t) override {}

 private:
  const SVSessionInterface& fSession;
};

class SVSessionSystemPage : public UIDialogPage {
 public:
  enum : int32_t { kView = 104500, kPage = 3 };
  SVSessionSystemPage(UIDialog* dialog, UIViewObject* parentView, const SVSessionInterface& session);

 protected:
  // The logon name, network name and adapter address, "-" for an empty one.
  void UpdateControls() override;
  void OnControl(int32_t) override {}

 private:
  const SVSessionInterface& fSession;
};

// The dialog's texts; the tab entries also in the neutral table.
void RegisterSessionInfoStrings();

// Runs the dialog on its first page for the session, with the PDF Profile
// that applies to it (or none) and that profile's status code (0 to 6).
void ShowSessionInfo(const SVSessionInterface& session, const JobProfile* profile, int32_t profileStatus);
