// The Navigator panel: a small floating window that walks the user through
// the problems preflight finds on the current page of the current document,
// one check at a time (one distinct result message of one operation type)
// and, within a check, one hit (object) at a time, selecting the hit and
// scrolling the view to it. With a report linked to the document it also
// steps to the other pages on which the check has hits.
//
// What the preflight runs and the report records need of it (through the
// report's Navigator service, which this file installs): the message of a
// result record, the check it shows, and its hold on the page results of
// the last correction-editing report.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/GRangeList.h"
#include "foundation/base/GText.h"
#include "platform/hostapi/PDModel.h"
#include "session/XABroadcaster.h"
#include "ui/toolkit/UIDialog.h"

class ReportDatabase;
class XACosDict;
class XADocSession;
class XAElement;

// One check: the key of its operation's records and one result message.
struct NavigatorCheck {
  int32_t typeCode = -1;
  GText text;
  bool operator==(const NavigatorCheck& other) const { return typeCode == other.typeCode && text == other.text; }
};

// The checks in order of first appearance; -1 for a check not listed.
class NavigatorCheckList {
 public:
  int32_t Count() const { return static_cast<int32_t>(fChecks.size()); }
  const NavigatorCheck& At(int32_t i) const { return fChecks[static_cast<size_t>(i)]; }
  int32_t IndexOf(const NavigatorCheck& check) const;
  void Append(const NavigatorCheck& check) { fChecks.push_back(check); }
  void Clear() { fChecks.clear(); }

 private:
  std::vector<NavigatorCheck> fChecks;
};

class NavigatorPanel : public UIDialog {
 public:
  enum : int32_t {
    kDefinition = 4100,
    kSeverityLine = 4102,
    kMessageLine = 4103,
    kPreviousCheck = 4104,
    kNextCheck = 4105,
    kFirstHit = 4106,
    kPreviousHit = 4107,
    kNextHit = 4108,
    kLastHit = 4109,
  };
  static NavigatorPanel& Instance();
  ~NavigatorPanel() override;
  // The panel has its window.
  bool IsShown() const { return HasWindow(); }

  // The message of a result record: the report name that the operation of
  // its type code (key 6) gives it; without a registered operation "Unknown
  // check!", or "Unsupported object" for the codes 7 to 18.
  static void DescribeResult(XACosDict& record, GText& out);

  // Makes {type code, text} the check the Navigator shows.
  virtual void SetCurrentCheck(int32_t typeCode, const GText& text);
  const NavigatorCheck& GetCurrentCheck() const;

  // Opens the correction-editing report of the last page check and its
  // report database (the page results) for the page; false, with none
  // open, when the host cannot open the file.
  bool OpenPageResults(int32_t page);
  ReportDatabase* GetPageResults() const;
  int32_t GetCheckedPage() const;
  // With page results open: drops them, closes the correction report and
  // forgets the checked page; otherwise nothing.
  virtual void ReleaseResults();

  // The coalesced document and page events: the panel checks the page anew
  // while it is shown.
  void OnBroadcast();

 protected:
  UIViewObject* CreateWindowView() override;
  void Refresh() override;
  void OnMessage(int32_t message, void* data) override;
  // Home, Left, Right, End, Up and Down press the buttons (when enabled)
  // and are taken; other keys go on.
  bool HandleKey(const UIKeyMessage& event) override;
  // Closing the window while View Problems is on turns the mode off.
  void OnClosing() override;

 private:
  NavigatorPanel();
  void OnControl(int32_t id);
  void LoadPageResults();
  void CollectReportChecks();
  // Runs the checks of the profile in use on the current page; false when
  // nothing ran.
  bool CheckCurrentPage();
  void CollectChecks(ReportDatabase& database, NavigatorCheckList& list, bool withPageSets);
  // The next (step 1) or previous (-1) check; false when there is none or
  // the step went to another page (whose refresh shows the check).
  bool StepCheck(int32_t step);
  // Steps the view to the page; the page event's refresh settles the hit
  // index (-2 the last hit, -3 the first).
  void GoToPage(int32_t page, int32_t hitMarker);
  // The current check's pages with hits (from the linked report), or null.
  const GRangeList* CurrentPageSet() const;
  void RefreshViewPart();
  void UpdateTexts();
  void UpdateButtons();
  void SelectCurrentHit();
  void SelectElement(XAElement* element);

  class Listener : public XABroadcastListener {
   public:
    void OnEvent(int32_t, intptr_t) override { NavigatorPanel::Instance().OnBroadcast(); }
  };
  std::unique_ptr<Listener> fListener;
  NavigatorCheckList fReportChecks;
  // Parallel to the report checks: the pages of each check's hits, or null.
  std::vector<std::unique_ptr<GRangeList>> fPageSets;
  bool fTurningModeOff = false;
};
