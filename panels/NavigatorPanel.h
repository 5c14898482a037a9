// The Navigator panel: one object, made on first use. What the shell needs
// of it: whether it is on screen, showing it and closing it. What the
// preflight runs and the report records need of it (through the report's
// Navigator service, which this file installs): the message of a result
// record, the check it shows, and its hold on the page results of the last
// correction-editing report.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/GText.h"
#include "platform/hostapi/PDModel.h"

class ReportDatabase;
class XACosDict;

// One check: the key of its operation's records and one result message.
struct NavigatorCheck {
  int32_t typeCode = -1;
  GText text;
};

class NavigatorPanel {
 public:
  static NavigatorPanel& Instance();
  bool IsShown() const { return fShown; }
  void Show() { fShown = true; }
  void Close() { fShown = false; }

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

  virtual ~NavigatorPanel() = default;

 private:
  NavigatorPanel() = default;
  bool fShown = false;
};
