/*
 * Shows a modeless window that lists the logged changes between two snapshots for the page in view
 * and highlights the selected one in the documents. Opening stores the records and subscribes to
 * three event channels, and the first Refresh afterwards fills the list and brings the current
 * snapshot to the front. From then on, list clicks, the toggle button and the host's page,
 * front-document and close events keep the list, the highlight and the current snapshot in step.
 * The document records are not owned and may vanish, so they are looked up again before use.
 */
#include "certification/engine/SVEditLogNavigator.h"

#include <algorithm>
#include <iterator>

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVChangeText.h"
#include "certification/engine/SVSessionRecord.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/UIDialog.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t {
  kDefinition = 104200,
  kList = 104202,
  kShowing = 104203,
  kToggle = 104204,
};
// Channels: a page view changed {page view, flags}; the front document
// changed {host document}; a document was closed.
enum : int32_t { kPageViewChanged = 1000019, kFrontDocumentChanged = 1000018, kDocumentClosed = 1000017 };
constexpr int32_t kEnglish = 0x656E5553;
constexpr int32_t kModeless = 2;

const GStringTableEntry kTexts[] = {
    {104046, "Toggle"},
    {104200, "Tarlemo Sealvant PDF Edit Log Navigator"},
    {104201, "Edits logged between snapshots for the current page."},
    {104203, "Currently showing: first snapshot."},
    {104204, "Currently showing: second snapshot."},
};

constexpr int32_t kLayout[] = {
    kClassDialogWindow, kDefinition, kEnglish,
    30, 4, 100, 100, 400, 155,  2, 1, 104200,  48, 1, kModeless,  1,
    kClassCaption, 104201,  30, 4, 10, 8, 380, 16,  2, 1, 104201,  0,
    kClassListBox, kList,  30, 4, 10, 28, 380, 80,  0,
    kClassCaption, kShowing,  30, 4, 10, 122, 270, 16,  2, 1, 104203,  0,
    kClassTextButton, kToggle,  30, 4, 290, 118, 100, 22,  2, 1, 104046,  0,
    0};

// What stays across openings and page changes: the last change selected,
// and whether the navigator is closing.
int32_t gSelectedChange = -1;
// Set by CloseNavigator and cleared at the end of WindowBuilt. While it is set, channel events and
// further close calls are ignored.
bool gClosing = false;

bool Registered(XADocumentRecord* record) { return record && GetDocumentRecordIndex(record); }
SVSessionRecord* SessionOf(XADocumentRecord* record) {
  // The registration test comes first because dynamic_cast reads the object, which must not happen
  // for a record that is already gone.
  return Registered(record) ? dynamic_cast<SVSessionRecord*>(record) : nullptr;
}

// The page view of a record's document window, or null.
AVPageView PageViewOf(XADocumentRecord* record) {
  SVSessionRecord* session = SessionOf(record);
  AVPageView pageView = nullptr;
  if (session)
    RunInHostFrame([&] {
      if (AVDoc view = FindViewOfDocument(session->GetDocument())) pageView = AVDocGetPageView(view);
    });
  return pageView;
}

class SVEditLogNavigator : public UIDialog {
 public:
  SVEditLogNavigator() : UIDialog(kDefinition, 0), fPageListener(*this, true), fDocumentListener(*this, false) {
    SetLayout(kLayout);
  }
  // The listeners are members of this object, so the channels must let go of them before it is
  // destroyed.
  ~SVEditLogNavigator() override { Unsubscribe(); }

  void Open(XADocumentRecord* main, XADocumentRecord* first, XADocumentRecord* second,
            const std::vector<SVChangeWithApplication>& changes) {
    // Must run before the snapshots are replaced, or the highlights in the previous pair would
    // stay behind.
    ClearHighlights();
    if (&changes != &fChanges) fChanges = changes;
    fMain = main;
    fSnapshots[0] = first;
    fSnapshots[1] = second;
    fCurrent = 0;
    fPage = 0;
    fSelectedRow = 0;
    // Makes the next Refresh run WindowBuilt again, also when this object is reused for another
    // opening.
    fBuilt = false;
    fPageListener.Subscribe(kPageViewChanged);
    fDocumentListener.Subscribe(kFrontDocumentChanged);
    fDocumentListener.Subscribe(kDocumentClosed);
    Show();
  }

  void CloseNavigator() {
    // Close can come back here through OnClosing; the flag ends that second call. It is set before
    // the main document is brought to the front, so the resulting front-document event is ignored
    // too.
    if (gClosing) return;
    gClosing = true;
    ClearHighlights();
    if (SVSessionRecord* main = SessionOf(fMain)) main->BringDocumentToFront();
    Unsubscribe();
    Close();
  }

 protected:
  void Refresh() override {
    if (!fBuilt) {
      // Set before the call so that a Refresh arriving during WindowBuilt does not start a second
      // build.
      fBuilt = true;
      WindowBuilt();
    }
    SetControlText(kShowing, GetLocalizedText(fCurrent == 0 ? 104203 : 104204));
    SetControlValue(kList, fShown.empty() ? -1 : fSelectedRow);
  }
  void OnMessage(int32_t message, void* data) override {
    // Once either snapshot is gone, messages are dropped, including those the base class would
    // handle.
    if (!Registered(fSnapshots[0]) || !Registered(fSnapshots[1])) return;
    if (message == kList)
      SelectRow(GetControlValue(kList));
    else if (message == kToggle)
      Toggle();
    else
      UIDialog::OnMessage(message, data);
  }
  void OnClosing() override { CloseNavigator(); }

 private:
  class Listener : public GEventListener {
   public:
    Listener(SVEditLogNavigator& navigator, bool pages) : fNavigator(navigator), fPages(pages) {}
    // One class serves both listeners: fPages marks the one for page views, and the other tells
    // its two channels apart by number. The first word of the record is the page view or the
    // document, and a missing record is passed on as null.
    void OnEvent(int32_t channel, const void* record) override {
      const auto* words = static_cast<const uintptr_t*>(record);
      if (gClosing) return;
      if (fPages)
        fNavigator.PageViewChanged(words ? reinterpret_cast<AVPageView>(words[0]) : nullptr);
      else if (channel == kFrontDocumentChanged)
        fNavigator.FrontDocumentChanged(words ? reinterpret_cast<PDDoc>(words[0]) : nullptr);
      else
        fNavigator.DocumentClosed();
    }

   private:
    SVEditLogNavigator& fNavigator;
    bool fPages;
  };

  // Runs on closing and again in the destructor, and covers the three channels for both listeners
  // whichever of them subscribed.
  void Unsubscribe() {
    for (int32_t channel : {kPageViewChanged, kFrontDocumentChanged, kDocumentClosed}) {
      fPageListener.Unsubscribe(channel);
      fDocumentListener.Unsubscribe(channel);
    }
  }
  void ClearHighlights() {
    for (XADocumentRecord* record : fSnapshots)
      if (SVSessionRecord* session = SessionOf(record)) session->ClearHighlight();
  }
  // A change is listed on page p when its items name p or no page at all.
  bool OnPage(const SVChangeWithApplication& change, int32_t page) const {
    // The items' pages are compared directly with the host's page number, which counts from 0, so
    // they have to count from 0 as well.
    std::vector<int32_t> pages;
    CollectEntryIds(change.snapshot, pages);
    return pages.empty() || std::find(pages.begin(), pages.end(), page) != pages.end();
  }
  // fShown maps list rows to positions in fChanges: if only changes 1 and 3 belong to the page, it
  // is {1, 3} and row 1 means change 3. It is filled even when the list control is missing.
  void FillList() {
    fShown.clear();
    auto* list = dynamic_cast<ListBox*>(GetControl(kList));
    if (list) list->DeleteAllItems();
    GText language;
    GetCurrentLanguage(language);
    for (size_t i = 0; i < fChanges.size(); ++i) {
      if (!OnPage(fChanges[i], fPage)) continue;
      fShown.push_back(static_cast<int32_t>(i));
      GText text;
      FindTextForLanguage(fChanges[i].snapshot.texts, language, text);
      if (list) list->AppendItem(text);
    }
  }
  void Highlight(XADocumentRecord* record) {
    SVSessionRecord* session = SessionOf(record);
    if (!session) return;
    // A row outside the list clears the highlight, so a page without changes does not keep the one
    // from the page before.
    if (fShown.empty() || fSelectedRow < 0 || fSelectedRow >= static_cast<int32_t>(fShown.size()))
      session->ClearHighlight();
    else
      session->AssignHighlight(fChanges[static_cast<size_t>(fShown[static_cast<size_t>(fSelectedRow)])].snapshot.items);
  }
  void ShowPage(XADocumentRecord* record) {
    if (AVPageView pageView = PageViewOf(record)) RunInHostFrame([&] { AVPageViewGoTo(pageView, fPage); });
  }
  void WindowBuilt() {
    FillList();
    // The row is clamped to the list: row 5 of 3 rows becomes row 2. With an empty list the
    // remembered change stays as it was.
    if (!fShown.empty()) gSelectedChange = fShown[static_cast<size_t>(std::min<int32_t>(
                             std::max(fSelectedRow, 0), static_cast<int32_t>(fShown.size()) - 1))];
    // Both snapshots get the highlight and the page here, though only the current one is brought
    // to the front.
    for (XADocumentRecord* record : fSnapshots) {
      if (!Registered(record)) continue;
      Highlight(record);
      ShowPage(record);
    }
    if (SVSessionRecord* current = SessionOf(fSnapshots[fCurrent])) current->BringDocumentToFront();
    // Cleared last, so on a reopening the events caused by the page moves and the activation above
    // are still ignored.
    gClosing = false;
  }
  // The list for the page: the change selected before keeps its row.
  void ListPage(int32_t page) {
    fPage = page;
    fSelectedRow = 0;
    FillList();
    // Looks for the remembered change: with fShown {1, 3} and change 3 remembered, row 1 is
    // selected. If it is not on this page, row 0 is selected but gSelectedChange stays, so going
    // back to its page selects it again.
    for (size_t row = 0; row < fShown.size(); ++row)
      if (fShown[row] == gSelectedChange) fSelectedRow = static_cast<int32_t>(row);
    Highlight(fSnapshots[fCurrent]);
    Activate();
  }
  void SelectRow(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(fShown.size())) return;
    // Stored before the test for the same row: after ListPage has fallen back to row 0, a click on
    // that row must still make its change the remembered one.
    gSelectedChange = fShown[static_cast<size_t>(row)];
    if (row == fSelectedRow) return;
    fSelectedRow = row;
    Highlight(fSnapshots[fCurrent]);
    Activate();
  }
  // The other snapshot becomes current, on the page shown (the last page of
  // the current snapshot at most) and at the same place as the snapshot
  // shown before: its layout, zoom and scroll.
  void Toggle() {
    SVSessionRecord* current = SessionOf(fSnapshots[fCurrent]);
    if (current) {
      int32_t count = 0;
      RunInHostFrame([&] { count = PDDocGetNumPages(current->GetDocument()); });
      // Page 9 of a snapshot with 6 pages becomes page 5. A count of 0, also what remains if the
      // host call sets nothing, gives page 0.
      if (fPage >= count) fPage = std::max(count - 1, 0);
    }
    // Must be fetched before fCurrent flips, as afterwards the same expression gives the other
    // snapshot's view.
    const AVPageView shown = PageViewOf(fSnapshots[fCurrent]);
    fCurrent = 1 - fCurrent;
    // Already works on the new snapshot, so the list, the selected row and the highlight are set
    // for it before its view is moved.
    ListPage(fPage);
    if (SVSessionRecord* next = SessionOf(fSnapshots[fCurrent])) {
      const AVPageView pageView = PageViewOf(fSnapshots[fCurrent]);
      if (pageView && shown)
        RunInHostFrame([&] {
          AVPageViewSetLayoutMode(pageView, AVPageViewGetLayoutMode(shown));
          // An XYZ destination carries position and zoom. The host allocates it for the caller, so
          // it is destroyed after use.
          if (AVViewDest place = AVPageViewToViewDest(shown, ASAtomFromString("XYZ"))) {
            AVPageViewUseViewDest(pageView, place);
            AVViewDestDestroy(place);
          }
        });
      next->BringDocumentToFront();
    }
    Activate();
  }
  void PageViewChanged(AVPageView pageView) {
    // Events of other page views, the other snapshot's among them, are ignored.
    if (!pageView || pageView != PageViewOf(fSnapshots[fCurrent])) return;
    // Starts at the page shown, so a host call that sets nothing counts as no page change.
    int32_t page = fPage;
    RunInHostFrame([&] { page = AVPageViewGetPageNum(pageView); });
    if (page != fPage) ListPage(page);
  }
  void FrontDocumentChanged(PDDoc doc) {
    if (!Registered(fSnapshots[0]) || !Registered(fSnapshots[1]) || !doc) return;
    for (int32_t i = 0; i < 2; ++i) {
      SVSessionRecord* session = SessionOf(fSnapshots[i]);
      // A snapshot that is already current is skipped; Toggle flips fCurrent before bringing the
      // document to the front, so its own event does not rebuild the list.
      if (!session || session->GetDocument() != doc || i == fCurrent) continue;
      fCurrent = i;
      int32_t page = 0;
      if (AVPageView pageView = PageViewOf(fSnapshots[i])) RunInHostFrame([&] { page = AVPageViewGetPageNum(pageView); });
      ListPage(std::max(page, 0));
    }
  }
  void DocumentClosed() {
    // Does not ask which document was closed: the navigator stays open as long as its three
    // records are registered.
    if (Registered(fSnapshots[0]) && Registered(fSnapshots[1]) && Registered(fMain)) return;
    CloseNavigator();
  }

  Listener fPageListener, fDocumentListener;
  XADocumentRecord* fMain = nullptr;
  XADocumentRecord* fSnapshots[2] = {nullptr, nullptr};
  int32_t fCurrent = 0;
  int32_t fPage = 0;
  // A row in fShown, unlike gSelectedChange, which is a position in fChanges and so stays valid
  // from page to page.
  int32_t fSelectedRow = 0;
  bool fBuilt = false;
  std::vector<int32_t> fShown;
  std::vector<SVChangeWithApplication> fChanges;
};

// Made on the first opening, kept until the plug-in unloads.
SVEditLogNavigator* gNavigator = nullptr;
}  // namespace

void RegisterEditLogNavigatorStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

void OpenEditLogNavigator(XADocumentRecord* main, XADocumentRecord* first, XADocumentRecord* second,
                          const std::vector<SVChangeWithApplication>& changes) {
  if (!gNavigator) gNavigator = new SVEditLogNavigator();
  gNavigator->Open(main, first, second, changes);
}

void CloseEditLogNavigator() {
  // The window test matters: closing without one would set gClosing and bring the main document to
  // the front for nothing.
  if (gNavigator && gNavigator->HasWindow()) gNavigator->CloseNavigator();
}

bool IsEditLogNavigatorShown() { return gNavigator && gNavigator->HasWindow(); }

void DestroyEditLogNavigator() {
  // Closing first clears the highlights while the navigator still knows its snapshots.
  CloseEditLogNavigator();
  delete gNavigator;
  gNavigator = nullptr;
}
