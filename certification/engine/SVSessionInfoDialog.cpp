/*
 * Runs a three-tab dialog that shows the details of one session. ShowSessionInfo puts a
 * SessionInfoDialog on the stack, and MakePages registers a layout for each page and creates the
 * pages, which all refer to the caller's session. Each page's UpdateControls reads the session and
 * writes texts into controls by id, so the ids in the layouts, the value arrays and the string
 * tables must agree. The status texts, numbered from 310000, are looked up the same way but are
 * not in the tables registered here.
 */
#include "certification/engine/SVSessionInfoDialog.h"

#include <iterator>

#include "certification/engine/SVSession.h"
#include "foundation/base/GLocalizedText.h"
#include "profiles/JobProfile.h"
#include "ui/toolkit/UIDefinitionStore.h"
#include "ui/toolkit/UIPagedDialog.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t {
  kDefinition = 104300,
  kClose = 104301,
  kTabs = 104302,
  kComment = 104380,
};
// The two bases have a code added to them: profile status 2, for example, gives text 310022. The
// others are whole text ids.
enum : uint32_t {
  kDocumentStatusBase = 310000,
  kNotPreflightable = 310007,
  kProfileStatusBase = 310020,
  kStillRunning = 310115,
  kNoProfile = 310126,
};
constexpr int32_t kEnglish = 0x656E5553;
// The values of the general page: start, end, profile, profile status,
// document status, environment.
constexpr int32_t kGeneralValues[] = {104363, 104365, 104367, 104369, 104371, 104373};
// The user page's values in the order of the session environment's
// operator fields (name, company, street, city, state, country, phone, fax,
// e-mail, message, postal code).
constexpr int32_t kUserValues[] = {104402, 104404, 104406, 104408, 104410, 104414,
                                   104416, 104418, 104420, 104422, 104412};
// In the order of the environment's fields from kLogonName on, since ShowEnvironmentFields pairs
// ids and fields by position.
constexpr int32_t kSystemValues[] = {104523, 104525, 104527};

// The same three ids and texts stand in kTexts, so a tab name changed here must be changed there
// too.
constexpr GStringTableEntry kPageNames[] = {{104302, "General"}, {104303, " User "}, {104304, " System "}};
constexpr GStringTableEntry kTexts[] = {
    {104300, "Session Info"},
    {104301, "Close"},
    {104302, "General"},
    {104303, " User "},
    {104304, " System "},
    {104362, "Session start"},
    {104364, "Session end"},
    {104366, "Sealvant PDF Profile"},
    {104368, "PDF Profile status"},
    {104370, "Document status"},
    {104372, "Environment"},
    {104379, "Comments"},
    {104401, "Name"},
    {104403, "Company"},
    {104405, "Street address"},
    {104407, "City"},
    {104409, "State/Prov."},
    {104411, "Postal code"},
    {104413, "Country"},
    {104415, "Phone"},
    {104417, "Fax"},
    {104419, "Email"},
    {104421, "Message"},
    {104621, "System Information"},
    {104622, "Login Name"},
    {104624, "Network name"},
    {104626, "Ethernet address"},
};

// Uses the id twice, for the control and for its text, so each label id needs an entry of its own
// in kTexts.
#define SV_LABEL(id, x, y) kClassCaption, id, 30, 4, x, y, 140, 16, 2, 1, id, 0
// Names no text: the control stays blank until a page's UpdateControls fills it.
#define SV_VALUE(id, x, y) kClassCaption, id, 30, 4, x, y, 240, 16, 0
#define SV_FIELD(id, x, y) kClassEditField, id, 30, 4, x, y, 270, 20, 0

// The pages: views inside the dialog's window, below the tabs, hidden
// until shown for their page number.
#define SV_PAGE(id) kClassView, id, kEnglish, 30, 4, 10, 35, 430, 355, 34, 1, 2, 1

// The tabs reach down to 10 + 380 = 390, as do the pages with 35 + 355, which keeps both clear of
// the button at 400. A change to one height has to be matched in the other.
constexpr int32_t kLayout[] = {
    kClassDialogWindow, kDefinition, kEnglish,
    30, 4, 100, 100, 450, 435,  2, 1, 104300,  48, 1, 3,  20, 1, kClose,  21, 1, kClose,  1,
    kClassTabPages, kTabs,  30, 4, 10, 10, 430, 380,  7, 1, 104302,  0,
    kClassTextButton, kClose,  30, 4, 340, 400, 100, 22,  2, 1, 104301,  0,
    0};

// The group box ends its own list at once, so the labels and values follow it as siblings. In
// kSystemLayout they are nested inside the box instead, and the extra 0 there closes it.
constexpr int32_t kGeneralLayout[] = {
    SV_PAGE(SVSessionGeneralPage::kView),
      kClassGroupBox, 104361,  30, 4, 10, 10, 410, 335,  0,
      SV_LABEL(104362, 20, 25),  SV_VALUE(104363, 170, 25),
      SV_LABEL(104364, 20, 50),  SV_VALUE(104365, 170, 50),
      SV_LABEL(104366, 20, 75),  SV_VALUE(104367, 170, 75),
      SV_LABEL(104368, 20, 100), SV_VALUE(104369, 170, 100),
      SV_LABEL(104370, 20, 125), SV_VALUE(104371, 170, 125),
      SV_LABEL(104372, 20, 150), SV_VALUE(104373, 170, 150),
      SV_LABEL(104379, 20, 180),
      kClassEditText, kComment,  30, 4, 20, 200, 390, 130,  0,
      0};

// The postal code (104412) stands after the state here but last in kUserValues. Only the id ties a
// row to its field, so rows can move without touching that array.
constexpr int32_t kUserLayout[] = {
    SV_PAGE(SVSessionUserPage::kView),
      SV_LABEL(104401, 10, 12),  SV_FIELD(104402, 150, 10),
      SV_LABEL(104403, 10, 38),  SV_FIELD(104404, 150, 36),
      SV_LABEL(104405, 10, 64),  kClassEditText, 104406,  30, 4, 150, 62, 270, 36,  0,
      SV_LABEL(104407, 10, 106), SV_FIELD(104408, 150, 104),
      SV_LABEL(104409, 10, 132), SV_FIELD(104410, 150, 130),
      SV_LABEL(104411, 10, 158), SV_FIELD(104412, 150, 156),
      SV_LABEL(104413, 10, 184), SV_FIELD(104414, 150, 182),
      SV_LABEL(104415, 10, 210), SV_FIELD(104416, 150, 208),
      SV_LABEL(104417, 10, 236), SV_FIELD(104418, 150, 234),
      SV_LABEL(104419, 10, 262), SV_FIELD(104420, 150, 260),
      SV_LABEL(104421, 10, 288), kClassEditText, 104422,  30, 4, 150, 286, 270, 40,  0,
      0};

constexpr int32_t kSystemLayout[] = {
    SV_PAGE(SVSessionSystemPage::kView),
      kClassGroupBox, 104521,  30, 4, 10, 10, 410, 110,  2, 1, 104621,  1,
        SV_LABEL(104622, 10, 20), SV_VALUE(104523, 160, 20),
        SV_LABEL(104624, 10, 50), SV_VALUE(104525, 160, 50),
        SV_LABEL(104626, 10, 80), SV_VALUE(104527, 160, 80),
        0,
      0};

#undef SV_PAGE
#undef SV_LABEL
#undef SV_VALUE
#undef SV_FIELD

GText Text(uint32_t id) { return GetLocalizedText(id); }

// Date, "-" and time run together.
GText Moment(const GDayTime& time) {
  GText date, clock;
  time.FormatDate(date, false);
  time.FormatTime(clock, false);
  date.Append(GText("-"));
  date.Append(clock);
  return date;
}

GText OrDash(const GText& text) { return text.IsEmpty() ? GText("-") : text; }

// A range test: it holds only while the workflow kinds are numbered without a gap between these
// two.
bool IsWorkflowSession(const SVSessionInterface& session) {
  const int32_t kind = session.GetKind();
  return kind >= kSessionNotPreflighted && kind <= kSessionPreflightOK;
}

// The session environment's fields from the first one given into the
// controls, "-" for an empty one; all empty for a session that is no
// workflow session.
template <size_t N>
void ShowEnvironmentFields(UIPanel& page, const SVSessionInterface& session, const int32_t (&ids)[N], size_t first) {
  const bool workflow = IsWorkflowSession(session);
  const SVSessionEnv env = session.GetSessionEnvironment();
  // The caller must choose first so that first + N stays within the fields. Controls of other
  // sessions are blanked rather than skipped, so no "-" suggests a field that was merely left
  // empty.
  for (size_t i = 0; i < N; ++i) page.SetControlText(ids[i], workflow ? OrDash(env.fields[first + i]) : GText());
}

// The dialog's child list holds the three pages, all for the same session.
class SessionInfoDialog : public UIPagedDialog {
 public:
  // Keeps a reference and a bare pointer, so the session and the profile must outlive the dialog.
  SessionInfoDialog(const SVSessionInterface& session, const JobProfile* profile, int32_t status)
      : UIPagedDialog(kDefinition, kClose, kClose, kTabs), fSession(session), fProfile(profile), fStatus(status) {
    SetLayout(kLayout);
  }

 protected:
  // The layouts are registered before the pages are made, because each page names its definition
  // by its kView.
  UIPanel** MakePages(UIViewObject* view) override {
    RegisterDefinition(kGeneralLayout, nullptr);
    RegisterDefinition(kUserLayout, nullptr);
    RegisterDefinition(kSystemLayout, nullptr);
    // Four slots for three pages: the null pointer ends the list. A further page needs a larger
    // array and must go before it.
    return new UIPanel*[4]{new SVSessionGeneralPage(this, view, fSession, fProfile, fStatus),
                           new SVSessionUserPage(this, view, fSession), new SVSessionSystemPage(this, view, fSession),
                           nullptr};
  }

 private:
  const SVSessionInterface& fSession;
  const JobProfile* fProfile;
  int32_t fStatus;
};
}  // namespace

SVSessionGeneralPage::SVSessionGeneralPage(UIDialog* dialog, UIViewObject* parentView,
                                           const SVSessionInterface& session, const JobProfile* profile,
                                           int32_t profileStatus)
    : UIDialogPage(dialog, parentView, kView, kPage), fSession(session), fProfile(profile), fStatus(profileStatus) {}

void SVSessionGeneralPage::UpdateControls() {
  GText comment;
  fSession.GetComment(comment);
  // Written before the kind is tested, so that the comment shows for every session.
  SetControlText(kComment, comment);
  if (!IsWorkflowSession(fSession)) {
    for (int32_t id : kGeneralValues) SetControlText(id, GText());
    return;
  }
  GDayTime start, end;
  fSession.GetStartTime(start);
  SetControlText(kGeneralValues[0], Moment(start));
  // A false result from GetEndTime means there is no end to show, and start's neighbour then says
  // so in words.
  SetControlText(kGeneralValues[1], fSession.GetEndTime(end) ? Moment(end) : Text(kStillRunning));
  // The default stands only when there is no profile; otherwise GetName is given the text to fill.
  GText name = Text(kNoProfile);
  if (fProfile) fProfile->GetName(name);
  SetControlText(kGeneralValues[2], name);
  // Shown with or without a profile. The code is not checked here, so it must be within 0 to 6,
  // which gives texts 310020 to 310026.
  SetControlText(kGeneralValues[3], Text(kProfileStatusBase + static_cast<uint32_t>(fStatus)));
  // The early return above has ruled out kinds 4 and 5, so only a workflow kind is added to the
  // base. Without a profile the kind plays no part and the fixed text is used.
  SetControlText(kGeneralValues[4], fProfile ? Text(kDocumentStatusBase + static_cast<uint32_t>(fSession.GetKind()))
                                             : Text(kNotPreflightable));
  GText environment;
  fSession.GetEnvironmentName(environment);
  SetControlText(kGeneralValues[5], environment);
}

SVSessionUserPage::SVSessionUserPage(UIDialog* dialog, UIViewObject* parentView, const SVSessionInterface& session)
    : UIDialogPage(dialog, parentView, kView, kPage), fSession(session) {}

void SVSessionUserPage::UpdateControls() {
  // Eleven ids take the fields kUserName to kUserName + 10; the last of them, the postal code,
  // goes to control 104412.
  ShowEnvironmentFields(*this, fSession, kUserValues, SVSessionEnv::kUserName);
}

SVSessionSystemPage::SVSessionSystemPage(UIDialog* dialog, UIViewObject* parentView,
                                         const SVSessionInterface& session)
    : UIDialogPage(dialog, parentView, kView, kPage), fSession(session) {}

void SVSessionSystemPage::UpdateControls() {
  ShowEnvironmentFields(*this, fSession, kSystemValues, SVSessionEnv::kLogonName);
}

void RegisterSessionInfoStrings() {
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kPageNames,
                      static_cast<int32_t>(std::size(kPageNames)));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

void ShowSessionInfo(const SVSessionInterface& session, const JobProfile* profile, int32_t profileStatus) {
  SessionInfoDialog dialog(session, profile, profileStatus);
  // Page 1 is the general page's kPage.
  dialog.Run(1, false);
}
