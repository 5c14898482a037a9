// The link highlights of a certified document's session record: which
// session's changes (or which items) its page drawing shows.
#include <algorithm>

#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVChangeText.h"
#include "certification/engine/SVSessionRecord.h"
#include "foundation/base/GRangeList.h"

// Keeps which highlight the page drawing shows, a session's change given by two indexes or a plain
// list of items, and repaints after each switch. SetHighlight turns the index form on and empties
// the list; AssignHighlight turns it off and fills the list. Indexes out of range are still
// stored, but then no page is turned to.
void SVSessionRecord::SetHighlight(int32_t session, int32_t change) {
  fHighlightOn = true;
  fHighlightItems.clear();
  fHighlightSession = session;
  fHighlightChange = change;
  std::vector<SVSessionInterface*> sessions;
  fCertData.CollectSessions(sessions);
  if (session >= 0 && session < static_cast<int32_t>(sessions.size())) {
    std::vector<SVChangeWithApplication> changes;
    sessions[static_cast<size_t>(session)]->CollectChanges(changes);
    if (change >= 0 && change < static_cast<int32_t>(changes.size())) {
      std::vector<int32_t> pages;
      CollectEntryIds(changes[static_cast<size_t>(change)].snapshot, pages);
      GRangeList ranges;
      for (int32_t page : pages) ranges.Add(page);
      if (ranges.Count() > 0) {
        int32_t first = 0, length = 0;
        ranges.GetRange(0, first, length);
        // Only the first range picks the page to turn to; a negative start counts as page 0.
        const int32_t page = std::max(first, 0);
        RunInHostFrame([&] {
          if (AVDoc view = FindViewOfDocument(fDoc))
            if (AVPageView pageView = AVDocGetPageView(view)) AVPageViewGoTo(pageView, page);
        });
        SetCurrentPage(page);
      }
    }
  }
  RedrawPageView();
}

// Only the flag falls; the stored indexes stay as they were.
void SVSessionRecord::EndHighlight() {
  fHighlightOn = false;
  RedrawPageView();
}

// Leaves fHighlightOn alone, so a session's highlight set by index stays on.
void SVSessionRecord::ClearHighlight() {
  fHighlightItems.clear();
  RedrawPageView();
}

void SVSessionRecord::AssignHighlight(const std::vector<XAChangePageArea>& items) {
  fHighlightOn = false;
  // A caller may pass the record's own list, which then needs no copying.
  if (&items != &fHighlightItems) fHighlightItems = items;
  RedrawPageView();
}

void SVSessionRecord::BringDocumentToFront() {
  RunInHostFrame([&] {
    if (AVDoc view = FindViewOfDocument(fDoc)) AVDocBringToFront(view);
  });
}

void SVSessionRecord::RedrawPageView() {
  RunInHostFrame([&] {
    // The null rectangle stands for the whole page view.
    if (AVDoc view = FindViewOfDocument(fDoc))
      if (AVPageView pageView = AVDocGetPageView(view)) AVPageViewInvalidateRect(pageView, nullptr);
  });
}
