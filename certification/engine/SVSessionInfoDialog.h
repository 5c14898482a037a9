// The details of one session of a certified document, shown from the
// history: its times, PDF Profile and its status, the document's preflight
// state, environment and comment (General), the operator who edited it
// (User) and the system it was edited on (System).
#pragma once

#include <cstdint>

class JobProfile;
class SVSessionInterface;
class UIPanel;

// The pages work on the dialog that holds their views; each is shown for
// its page number (the dialog's user value, 1 for the first tab) and fills
// its values from the session when refreshed. A session that is no
// workflow session (kind 4 or 5) shows only its comment.
class SVSessionGeneralPage {
 public:
  enum : int32_t { kView = 104360, kPage = 1 };
  // The PDF Profile that applies to the session (or none) and its status
  // code (0 to 6); neither is owned.
  SVSessionGeneralPage(const SVSessionInterface& session, const JobProfile* profile, int32_t profileStatus)
      : fSession(session), fProfile(profile), fStatus(profileStatus) {}
  bool IsPage(int32_t page) const { return page == kPage; }
  // Times, profile and its status, the document's preflight state, the
  // environment and the comment.
  void Refresh(UIPanel& panel) const;

 private:
  const SVSessionInterface& fSession;
  const JobProfile* fProfile;
  int32_t fStatus;
};

class SVSessionUserPage {
 public:
  enum : int32_t { kView = 104400, kPage = 2 };
  explicit SVSessionUserPage(const SVSessionInterface& session) : fSession(session) {}
  bool IsPage(int32_t page) const { return page == kPage; }
  // The operator's eleven fields, "-" for an empty one.
  void Refresh(UIPanel& panel) const;

 private:
  const SVSessionInterface& fSession;
};

class SVSessionSystemPage {
 public:
  enum : int32_t { kView = 104500, kPage = 3 };
  explicit SVSessionSystemPage(const SVSessionInterface& session) : fSession(session) {}
  bool IsPage(int32_t page) const { return page == kPage; }
  // The logon name, network name and adapter address, "-" for an empty one.
  void Refresh(UIPanel& panel) const;

 private:
  const SVSessionInterface& fSession;
};

// The dialog's texts; the tab entries also in the neutral table.
void RegisterSessionInfoStrings();

// Runs the dialog on its first page for the session, with the PDF Profile
// that applies to it (or none) and that profile's status code (0 to 6).
void ShowSessionInfo(const SVSessionInterface& session, const JobProfile* profile, int32_t profileStatus);
