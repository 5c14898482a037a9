// The editing session of an ordinary document (record kind 1): its current
// page, selection, undo history and view modes. The shell's notification
// handlers call its host hooks when the host changes the document behind the
// plug-in's back; the hooks do nothing while one of the session's own edit
// commands runs (the session is locked).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdfmodel/cos/CosUtilities.h"
#include "session/XABroadcaster.h"
#include "session/XADocumentRecord.h"
#include "session/XAGuideMarker.h"
#include "session/XAMarker.h"
#include "session/ShapeTracker.h"
#include "session/XASelection.h"

class XAActiveTextLayout;
class XAContent;
class XAElement;
class XAFontArray;
class XAPage;
class XAUndoManager;

class XADocSession : public XADocumentRecord, public XABroadcasterBase {
 public:
  // A session over a document view showing the given page: posts the
  // current record, page and selection and joins the every-idle list. The
  // undo depth is preference 3 of the product's section.
  XADocSession(AVDoc view, int32_t pageNumber);
  // Posts the selection, page and record as none.
  ~XADocSession() override;

  int32_t GetKind() const override { return kOrdinaryDocument; }
  // The record's commit; the selection is posted again when the page is the
  // current one (also when the page model wrote the page back itself).
  bool CommitPageContent(XAPage& page) override;
  void OnPageContentCommitted(int32_t page);
  // Posts the current record (this), page and selection; Deactivate posts
  // them as none (-1 for the page).
  void Activate() override;
  void Deactivate() override;
  // Save bracket: before the host writes the document the view changes come
  // off and the selection and undo history go (unless the save keeps them,
  // the save flag); after it the session follows the host's current page and
  // applies the view changes again.
  void WillSave() override;
  void DidSave() override;
  bool IsSaving() const { return fSaving; }

  // Makes the page current (nothing when it is, or when locked unless
  // forced): the selection is cleared, then the page and selection posted.
  void SetCurrentPage(int32_t page, bool force = false);
  int32_t GetCurrentPageNumber() const { return fPage; }
  // The page node of the current page, made by the document model on
  // demand (null without a model or page); whether the model holds it now;
  // the root of its content.
  XAPage* GetCurrentPage();
  bool HasCurrentPageNode() const;
  XAContent* GetCurrentPageContent();
  // Whether the current page holds layer elements; asked once per page and
  // remembered until the current page changes.
  bool HasLayerElements();

  // Edit commands lock the session while they change the document.
  void BeginLock() { ++fLock; }
  void EndLock() {
    if (fLock > 0) --fLock;
  }
  bool IsLocked() const { return fLock != 0; }

  XASelection& GetSelection() { return fSelection; }
  // The host's selection of the document changed. Without drop the
  // selection is posted again; with drop the session lets it go, as
  // Deselect does.
  void OnSelectionChanged(bool drop);
  // Draws the feedback of the selected objects (their highlights) into the
  // document's page view again, over what the host drew.
  void RedrawSelectionFeedback();
  XAUndoManager* GetUndoManager() const { return fUndo; }
  // The keys of the questions the user answered OK for this document while
  // it is open (edit commands ask them once).
  bool IsConfirmed(const char* key) const {
    for (const std::string& k : fConfirmed)
      if (k == key) return true;
    return false;
  }
  void AddConfirmed(const char* key) { fConfirmed.emplace_back(key); }
  void ClearUndo();

  // View modes. A toggle flips its mode, refreshes the page and answers the
  // new state; the caller claims the document's selection for the plug-in
  // when a mode switches on. Their page changes are temporary: recorded in
  // the document's temporary-change record, taken off before every save and
  // when the current page changes, and applied again by Refresh.
  bool ToggleViewAnnotations();
  bool ToggleViewPageBoxes();
  bool ToggleViewWireframe();
  bool ToggleViewProblems();
  bool IsViewAnnotations() const { return fViewAnnotations; }
  bool IsViewPageBoxes() const { return fViewPageBoxes; }
  bool IsViewWireframe() const { return fViewWireframe; }
  bool IsViewProblems() const { return fViewProblems; }
  void SetNothingHidden();
  // Every mode off and nothing hidden, then Refresh.
  void ResetViews();
  // Switches every view mode off and re-reads the current page.
  void DisableViewOverlays();
  // Applies the changes of the modes that are on to the current page and
  // takes those of the modes that are off away (nothing while locked); the
  // document's needs-save flag stays as it was.
  void Refresh();
  // The change of one mode on a page (on or off); whether the page content
  // changed. Nothing happens when the record shows the page in that state.
  // The annotation mode hides the visible annotations and records exactly
  // those, so that switching it off leaves hidden what the author hid.
  bool ChangeViewAnnotations(int32_t page, bool on);
  // Shows the media box as the crop box (the crop box kept under "Cr").
  bool ChangeViewPageBoxes(int32_t page, bool on);
  bool ChangeViewWireframe(int32_t page, bool on);
  bool ChangeViewProblems(int32_t, bool) { return false; }
  // Takes every change off (before a save, when leaving a page).
  void RemoveViewChanges();

  // Undo and Redo work on the pages' own objects: while held (with the
  // wireframe view on), the view changes are off on every page the step
  // shows, and they go on again over what the step left when released.
  void HoldViewChanges();
  void ReleaseViewChanges();
  // An edit under the wireframe view works on the page's elements as the
  // file has them: the view's change leaves the page node (not the page)
  // for the edit, and goes on again over what the edit wrote, which is
  // then what switching the view off puts back.
  void BeginEditUnderView();
  void EndEditUnderView();
  // The page's /Contents, /Resources and /LastModified from before the view
  // changes, while the page holds what those changes wrote; false otherwise.
  bool FileContentUnderView(CosObj pageDict, CosObj& contents, CosObj& resources, CosObj& lastModified) const;
  // After content changes: the annotation change comes off.
  void ReapplyAnnotationView();
  // Removes the record's markers; kept while the user declined to repair a
  // document saved with changes applied.
  void RemoveChangeMarkers();
  // Takes the recorded changes off the page the record names.
  bool RepairCorruptedPage();
  // Draws the session's page decorations into a page view of its document:
  // the wireframe, the page-box outlines, the text editor's feedback or else
  // the selection handles, the markers, the area tracker and the guides.
  void Draw(AVPageView pageView);
  bool GetDrawFromRecord() const { return fDrawFromRecord; }
  void SetDrawFromRecord(bool on) { fDrawFromRecord = on; }
  bool GetPageBoxToolFlag() const { return fPageBoxToolFlag; }
  void SetPageBoxToolFlag(bool on) { fPageBoxToolFlag = on; }

  // The rotation of a page in degrees (-1: the current page) and the matrix
  // in 16.16 fixed point that undoes it (the identity for other angles).
  int32_t GetPageRotation(int32_t page) const;
  // The media box of a page (-1 for the current page); false, and all zero,
  // when the document has no such page.
  bool GetPageMediaBox(int32_t page, ASFixedRect& out) const;
  void GetPageMatrix(int32_t page, ASFixedMatrix& out) const;
  // The current page's crop box; false without the page.
  bool CurrentCropBox(ASFixedRect& out) const;

  // The host deleted or inserted a page: the current page follows.
  void OnPageDeleted(int32_t page);
  void OnPageInserted(int32_t page);
  // Before the host changes the document: with the flag every view is
  // reset, else the view changes come off; unless the record's save flag is
  // set, the selection and undo history go.
  void PrepareForChange(bool resetViews);

  // Hiding objects for a while: the selected objects of the current page are
  // made invisible in the page model (each element moved out of the picture
  // keeps its real matrix) and made visible again by ShowAll, before every
  // save, when the current page changes, when the host changes the pages and
  // when the session ends; the document never needs saving because of it.
  // The temporary-change record marks a page with hidden objects ("Hi").
  // While objects are hidden nothing can be undone or redone: the pages the
  // history would put back hold them out of the picture.
  bool CanHideSelection() const { return fSelection.Count() > 0; }
  void HideSelection();
  bool HasHidden() const { return !fNothingHidden; }
  bool CanShowAll() const { return HasHidden(); }
  void ShowAll();
  void ShowHidden();
  // Takes the hidden-objects change off the page (on: nothing, hiding
  // happens only through HideSelection); true when the page content changed.
  bool ChangeViewHidden(int32_t page, bool on);
  // The temporary-change record (catalog / "KWEL:Tarlemo" / "Dorvane" /
  // "CC"), made on demand; null object without a host document.
  CosObj GetChangeRecord();
  // The record when the document has one, else the null object.
  CosObj FindChangeRecord() const;
  // A record that holds no change applied leaves the document, with the
  // levels above it that hold nothing else: a view writes nothing.
  void DropIdleChangeRecord();
  // The record holds a change still applied ("Cr", "A", "Cn" or "Hi").
  bool IsCorrupted() const;

  // Host notifications (nothing while locked):
  // pages first..last are about to change: the view changes come off and
  // the selection goes (PrepareForChange);
  void OnPagesWillChange(int32_t first, int32_t last);
  // they changed: the current page is read again from the view, the
  // feedback redrawn, the undo history cleared and the view changes applied
  // again;
  void OnPagesDidChange(int32_t first, int32_t last);
  // one page is about to change: both of the above;
  void OnPageWillChange(int32_t page);
  // the content changed: the undo history goes, the page model hears of
  // it, the annotation view change comes off and the current page is read
  // again;
  void OnContentDidChange();
  // the document or its view changed: as after changed pages.
  void OnChanged();

  // Guides: added at the end of the list at a page point, removed by index
  // (nothing for an index out of range; the later ones move down and the
  // removed one is erased), drawn in list order; destroyed with the session
  // (ForgetGuides, which erases nothing).
  void AddGuide(ASFixed x, ASFixed y, const FeedbackColor& color, int32_t orientation);
  const XAGuideMarker* GetGuideEntry(int32_t i) const;
  XAGuideMarker* GetGuideEntry(int32_t i);
  int32_t GuideCount() const { return static_cast<int32_t>(fGuides.size()); }
  void RemoveGuide(int32_t i);
  void DrawGuides();
  void ForgetGuides();
  // Corrects a proposed move (16.16) of the selection transformed by the
  // matrix so that the nearest edge of a selected object lies on the nearest
  // guide when it comes within the snap distance (preference 10 of the
  // product's section, points); whether it corrected anything. On pages
  // turned by 90 or 270 degrees the coordinates swap; other turns that are
  // not right angles never snap.
  bool SnapToGuides(ASFixedPoint& offset, const ASFixedMatrix& matrix);

  // The host replaced the content: the view changes come off.
  void OnContentReplaced();

  // Idle work of the session: the text editor's idle step, then
  // CheckModifierKeys, EggIdle, ZoomKeySwitch.
  void OnIdle() override;
  // A change of the Control key runs the pointer feedback again at the
  // pointer's place, so that cursors that depend on it change at once.
  void CheckModifierKeys();
  // Lets the running easter egg go on.
  void EggIdle();
  // While the page-box tool is current, holding Control or Alt makes the
  // host's Zoom tool active for a while; letting go returns to the page-box
  // tool when Zoom is still the active host tool. The two switches are
  // process-wide.
  void ZoomKeySwitch();
  static bool IsZoomSwitchActive();
  // Lets the page-box tool finish on this session (id 50, no zoom switch).
  void FinishPageBoxTool(int32_t tool);

  // Markers (the transform tools' reference point, the Measure tool's end
  // points): added at the end of the list at a page point (AddMarker2) or a
  // device point of the page view (AddMarker3); cleared from the last; drawn
  // in list order.
  XAMarker& AddMarker2(const ASFixedPoint& point, const FeedbackColor& color);
  XAMarker& AddMarker3(int32_t x, int32_t y, const FeedbackColor& color);
  XAMarker* GetMarker(int32_t i) const;
  int32_t MarkerCount() const { return static_cast<int32_t>(fMarkers.size()); }
  const std::vector<std::unique_ptr<XAMarker>>& Markers() const { return fMarkers; }
  void ClearMarkers();
  void DrawMarkers();
  // Whether a page point lies within the tolerance (device pixels) of the
  // device point (x, y); pages turned by other than right angles never hit.
  bool HitMarker(const ASFixedPoint& point, int32_t x, int32_t y, int32_t tolerance) const;
  bool HitMarkerPoint(int32_t i, int32_t x, int32_t y, int32_t tolerance) const;
  // At the page view's pointer position.
  bool HitMarkerAt(int32_t i, int32_t tolerance) const;
  // The transform tools' cursor: 3002 with a reference point, 3001 without.
  int32_t GetTransformCursor() const { return fTransformCursor; }
  void SetTransformCursor(int32_t cursor) { fTransformCursor = cursor; }
  // The Measure tool's current point: 0 the start marker, 1 the end marker.
  int32_t GetMeasurePoint() const { return fMeasurePoint; }
  void SetMeasurePoint(int32_t point) { fMeasurePoint = point; }

  // Guides added through the centre of the visible part of the page.
  void AddGuideAtCenter(int32_t orientation);
  const std::vector<XAGuideMarker>& Guides() const { return fGuides; }
  // The marker test on one coordinate: y for horizontal guides on upright
  // and upside-down pages, x otherwise; swapped on pages turned by 90 or 270.
  bool HitGuidePosition(const ASFixedPoint& point, int32_t x, int32_t y, int32_t tolerance,
                        int32_t orientation) const;
  bool HitGuide(int32_t i, int32_t tolerance) const;

  // The area tracker (owned): a new one replaces and deletes the old.
  ShapeTracker* GetAreaTracker() const { return fAreaTracker.get(); }
  void SetAreaTracker(ShapeTracker* tracker);
  void ClearAreaTracker();
  void DrawAreaTracker();
  void ResetAreaTracker();

  // Page-box editing (a palette switches it on): the page's boxes and the
  // palette's new box become what the select, move and rectangular-area
  // tools drag. Box kinds: 1 media, 2 crop, 3 art, 4 trim, 5 bleed box, 6
  // the new box. The flag setters do not repaint; bringing a box to the
  // front and setting the new box repaint the page view unless a drag
  // suppresses it.
  bool IsShowingPageBoxes() const { return fShowingPageBoxes; }
  void SetShowingPageBoxes(bool on) { fShowingPageBoxes = on; }
  bool IsPageBoxEditing() const { return fPageBoxEditing; }
  void SetPageBoxEditing(bool on) { fPageBoxEditing = on; }
  void BringPageBoxToFront(int32_t kind);
  int32_t GetFrontPageBox() const { return fBoxOrder.empty() ? 1 : fBoxOrder.front(); }
  // The new box, left, bottom, right, top in points; none while all four
  // are 0.
  bool HasNewPageBox() const;
  void SetNewPageBox(const double box[4]);
  void GetNewPageBox(double out[4]) const;
  // The rectangle of a box kind on the current page (left, bottom, right,
  // top in points): kinds 2 to 5 from the page, 6 the new box, any other
  // the media box. All 0 without a page.
  void GetPageBoxRect(int32_t kind, double out[4]);
  bool IsSuppressingRepaint() const { return fSuppressRepaint; }
  void SetSuppressRepaint(bool on) { fSuppressRepaint = on; }

  // The wireframe view's change of the current page node: every graphic
  // element is hidden (on) or shown again (off).
  void ApplyWireframe(bool on);
  // The bracket round the session's changes of a certified document: the
  // certification plug-in hears of them as one batch.
  void BeginCertifiedDraw();
  void EndCertifiedDraw();

  // The plug-in's host tool on this document: events go to the handler of
  // the tool in effect (XAToolHandler.h); true when it consumed them.
  bool ToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks);
  bool ToolMouseMove(ASInt32 x, ASInt32 y);
  bool ToolKeyDown(ASUns16 key, ASInt16 flags);
  // The tools' handlers, one per entry of the dispatch: each forwards to the
  // handler its tool registered (XAToolHandler.h) and answers false ("not
  // handled") when none did. The shape and text handlers serve several
  // tools and take the tool id. Mouse moves answer whether the handler set
  // the cursor, clicks whether they were consumed, keys whether handled.
  bool SelectToolMouseMove(ASInt32 x, ASInt32 y);
  bool ShapeToolMouseMove(int32_t tool, ASInt32 x, ASInt32 y);
  bool RotateToolMouseMove(ASInt32 x, ASInt32 y);
  bool ShearToolMouseMove(ASInt32 x, ASInt32 y);
  bool ScaleToolMouseMove(ASInt32 x, ASInt32 y);
  bool TextToolMouseMove(int32_t tool, ASInt32 x, ASInt32 y);
  bool EditPathToolMouseMove(ASInt32 x, ASInt32 y);
  bool AddAnchorPointToolMouseMove(ASInt32 x, ASInt32 y);
  bool RemoveAnchorPointToolMouseMove(ASInt32 x, ASInt32 y);
  bool CreatePathToolMouseMove(ASInt32 x, ASInt32 y);
  bool CopyPasteAttributesToolMouseMove(ASInt32 x, ASInt32 y);
  bool EyeDropperToolMouseMove(ASInt32 x, ASInt32 y);
  bool GuidesToolMouseMove(ASInt32 x, ASInt32 y);
  bool MeasureToolMouseMove(ASInt32 x, ASInt32 y);
  bool RectAreaToolMouseMove(ASInt32 x, ASInt32 y);
  bool PolygonAreaToolMouseMove(ASInt32 x, ASInt32 y);
  bool MoveToolMouseMove(ASInt32 x, ASInt32 y);
  bool SelectSimilarToolMouseMove(ASInt32 x, ASInt32 y);

  bool SelectToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool SelectToolMouseDownSelect(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool RectangleToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool EllipseToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool RotateToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool ShearToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool ScaleToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool EditTextLineToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool EditParagraphToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool EditPathToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool AddAnchorPointToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool RemoveAnchorPointToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool CreatePathToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool CopyPasteAttributesToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool EyeDropperToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool GuidesToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool MeasureToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool RectAreaToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool RectAreaToolTrack(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool PolygonAreaToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool MoveToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool MoveToolDrag(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool SelectSimilarToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);
  bool EditVerticalTextLineToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 clickCount);

  bool SelectToolKeyDown(ASUns16 key, ASInt16 flags);
  bool RotateToolKeyDown(ASUns16 key, ASInt16 flags);
  bool ShearToolKeyDown(ASUns16 key, ASInt16 flags);
  bool ScaleToolKeyDown(ASUns16 key, ASInt16 flags);
  bool TextToolKeyDown(int32_t tool, ASUns16 key, ASInt16 flags);
  bool EditPathToolKeyDown(ASUns16 key, ASInt16 flags);
  bool GuidesToolKeyDown(ASUns16 key, ASInt16 flags);
  bool MeasureToolKeyDown(ASUns16 key, ASInt16 flags);
  bool MoveToolKeyDown(ASUns16 key, ASInt16 flags);

  // The current tool changed: the transform tools' centre marker, the area
  // tracker, the end of path editing and of the tool's interaction, the
  // eyedropper's wireframe rule and the page-box tool's start and finish.
  // OnToolLeft: the host tool was left while `tool` was current.
  void OnToolChanged(int32_t oldTool, int32_t newTool);
  void OnToolLeft(int32_t tool);
  // Ends the interaction of the tool in effect on this session.
  void EndToolInteraction();
  // Whether the tool's handler holds a selected area on this document.
  bool HoldsArea(int32_t tool) const;

  // Clipboard and selection commands (XADocSessionClipboard.cpp). Copy puts
  // the selected objects on the plug-in's clipboard in the page's upright
  // space (its rotation undone), Paste adds them to the current page turned
  // like it, PasteInto scales them into the rectangular area tool's
  // rectangle or in place of the selection; Delete, Cut, Paste and
  // PasteInto run as undoable edits. While text is edited the commands that
  // act on objects are off (Copy follows the text editor's check).
  bool HasSelection() const { return fSelection.Count() > 0; }
  bool CanDelete() const;
  bool CanCut() const { return CanDelete(); }
  bool CanCopy() const;
  bool CanPaste() const;
  bool CanPasteInto() const;
  bool CanSelectAll();
  void Cut();
  void Copy();
  void Paste();
  void PasteInto();
  void Delete();
  // Copy and Paste Attributes: the copy writes which attribute groups the
  // source has into the "CopyAttribs" section, keeps a sample of it in the
  // clipboard document under a new numbered name and answers the text id
  // that names the sample's kind (0 when none could be made); the paste
  // applies the attributes the user chose and the sample has to the
  // selection as one undoable edit (nothing before a copy).
  int32_t CopyAttributes(XAElement& source);
  void PasteAttributes();
  // Select Similar: a text run, sub-path or image becomes the sample kept
  // under one name in the clipboard document, with the attribute groups it
  // has written into the "SelSimilar" section (the text id of its kind;
  // 0 for other objects, which leave the sample as it was). SelectSimilarObjects
  // selects the objects of the current page that match it in the chosen
  // attributes (Shift keeps the selection and adds them).
  int32_t PickSimilarSample(XAElement& source);
  void SelectSimilarObjects();
  // Every object of the current page; while text is edited, all the text of
  // the text editor instead.
  void SelectAll();
  // Splitting the selected text runs into words or characters, as an
  // undoable edit of the current page; never while text is edited.
  bool CanSplitText() const;
  void SplitInCharacters();
  void SplitInWords();
  void Deselect();

  // The page on which single elements of the current page are drawn alone:
  // made on first use in the scratch document with the current page's media
  // box, rotation and a deep copy of its resources; null without a page.
  // Released when the current page changes, before a save and at the end.
  PDPage GetPageOverlay();
  void ReleaseOverlay();

  // The text editor of the text tools (not owned; the tools set it while
  // they work on this document and set null when they let go).
  void SetActiveTextLayout(XAActiveTextLayout* layout) { fTextLayout = layout; }
  XAActiveTextLayout* GetActiveTextLayout() const { return fTextLayout; }
  // Text is being edited: the text editor is there and says it edits.
  bool IsEditingText() const;
  // Commits the typed text of the open layout as an undoable edit of its
  // own (type code 1105 for a line, 1106 for a paragraph, on the current
  // page's selection), without logging it for the certification engine.
  // Nothing while no layout is open or while a commit runs.
  void CommitPendingTextEdit();
  // The fonts, neither embedded whole nor installed, whose text the user
  // said he may edit: asked once per font and kept while the session lasts.
  XAFontArray& GetAcceptedFonts();
  // Takes back the last edit when Undo would take back an edit of that
  // name code, and forgets it, the document's need of a save as it stood
  // before it: an edit that came to nothing leaves no trace. False when the
  // last edit is another or an edit runs.
  bool ForgetLastEdit(int32_t nameCode, bool neededSave);

 private:
  // The page the document's view shows now, made current when it differs.
  void ReadCurrentPage();
  void PostCurrent();
  // Asks the user to repair a document saved with view changes applied.
  void CheckRecordedChanges();
  // The page the record's "P" names, or -1.
  int32_t PageOfRecord();
  // The invisible elements of the current page node (marked on their bit
  // stacks as the invisible-element selection marks them).
  int32_t InvisibleCount();
  void InvalidateView();
  // Writes the current page node's content back to the host page.
  void SaveCurrentPageContent();
  // The write-back of the view changes: while the page holds what the
  // temporary changes wrote, what it writes now is theirs too.
  void SaveViewContent();
  // The page content as the file held it before the wireframe view or the
  // hiding of objects changed it, and the content they last wrote. Taking
  // the last of them off puts the file's own objects back while the page
  // still holds theirs, so that a display never rewrites the page; an edit
  // made meanwhile breaks the chain and the page is written anew.
  struct KeptContent {
    bool held = false;
    CosObj page{};
    CosObj contents{};
    CosObj resources{};
    CosObj lastModified{};
    std::vector<CosDictEntry> resourceEntries;
    CosObj written{};
  };
  // Keeps the page's content unless a change already keeps it.
  void KeepFileContent(int32_t page);
  // The page still holds what the temporary changes wrote.
  bool HoldsViewContent() const;
  void NoteViewContent();
  // Puts the kept content back and reads the page node again when the page
  // still holds what the changes wrote; the kept content goes either way.
  bool PutBackFileContent();
  // Changes this session applied; while the user keeps the recorded changes
  // of an earlier session, only these are taken off.
  enum : uint32_t { kAppliedAnnotations = 1, kAppliedPageBoxes = 2, kAppliedWireframe = 4 };
  bool MayTakeOff(uint32_t change) const;

  int32_t fPage;
  int32_t fLock = 0;
  bool fSaving = false;
  XASelection fSelection;
  XAUndoManager* fUndo;
  bool fViewAnnotations = false;
  bool fViewPageBoxes = false;
  bool fViewWireframe = false;
  bool fViewProblems = false;
  bool fDrawFromRecord = true;
  bool fPageBoxToolFlag = false;
  // The tools' question about the current page: 1 not asked yet, 0 no
  // layer elements, 2 some.
  int32_t fPageQueryState = 1;
  uint32_t fApplied = 0;
  int32_t fViewChangesHeld = 0;
  bool fEditUnderView = false;
  KeptContent fKept;
  bool fContentPutBack = false;
  bool fRecordedChangesKept = false;
  std::vector<XAGuideMarker> fGuides;
  std::vector<std::unique_ptr<XAMarker>> fMarkers;
  std::unique_ptr<ShapeTracker> fAreaTracker;
  bool fShowingPageBoxes = true;
  bool fPageBoxEditing = false;
  bool fSuppressRepaint = false;
  double fNewPageBox[4] = {0, 0, 0, 0};
  std::vector<int32_t> fBoxOrder{1, 2, 3, 4, 5, 6};
  // The pointer feedback: the last position dispatched and the Control key
  // as the last idle call saw it.
  int32_t fLastMouseX = -32000, fLastMouseY = -32000;
  bool fControlDown = false;
  int32_t fTransformCursor = 3001;
  int32_t fMeasurePoint = 0;
  // Nesting of the certified bracket and whether its batch was opened.
  int32_t fCertifiedDepth = 0;
  bool fCertifiedBatch = false;
  std::vector<std::string> fConfirmed;
  bool fNothingHidden = true;
  bool fDestroying = false;
  PDPage fOverlay = nullptr;
  XAActiveTextLayout* fTextLayout = nullptr;
  bool fCommittingText = false;
  std::unique_ptr<XAFontArray> fAcceptedFonts;
};

// The session of a host document (its record when of kind 1), or null.
XADocSession* GetDocumentSession(PDDoc doc);
// The current record when it is a session, or null.
XADocSession* GetCurrentDocumentSession();
// Visits the session of every ordinary document, from a copy of the
// registry's list (a visit may add or remove records).
template <class Visit>
void ForEachDocumentSession(Visit&& visit) {
  const GPtrArray records = GetDocumentRecords();
  for (int32_t i = 0; i < records.Count(); ++i) {
    auto* record = static_cast<XADocumentRecord*>(records[i]);
    if (record && record->GetKind() == kOrdinaryDocument) visit(*static_cast<XADocSession*>(record));
  }
}

// A document's session ends: the attribute sample copied in it goes too.
void ForgetAttributeSampleOf(const XADocSession* session);
