// The fix that puts a copy of stored graphics on every page it is given:
// turned by an angle (and by the page's rotation), placed by a reference
// point of the graphics on a reference point of the page as seen, shifted
// by an offset, in front of or behind the content. The insertion and its
// undo are those of the add-objects command the fix brings along as its
// dependency (made on demand when the sequence never asked for it).
#pragma once

#include <memory>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "operations/actions/XAVAddObjects.h"
#include "operations/framework/XAVChangeBases.h"

inline constexpr int32_t kAddCopiedGraphicsCode = 2013;

class XAVAddCopiedGraphics : public XAVPageChange {
 public:
  XAVAddCopiedGraphics();
  // Copies the parameters and shares the graphics; the add-objects command
  // is not copied.
  XAVAddCopiedGraphics(const XAVAddCopiedGraphics& other);
  XAVAddCopiedGraphics& operator=(const XAVAddCopiedGraphics&) = delete;
  ~XAVAddCopiedGraphics() override;
  XAVOperation* Clone() const override { return new XAVAddCopiedGraphics(*this); }

  void GetName(GText& out) const override;
  void GetDescription(GText& out) const override;
  uint32_t GetObjectMask() const override { return kPageKind; }
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // This fix, then a new add-objects command that it keeps (and frees).
  GPtrArray* GetDependencies() override;
  bool Report(XACosDict& record, ReportWriter& writer) override;

  // Prepares the graphics for the page and hands them to the add-objects
  // command; always false, the undo entry being the command's.
  bool ApplyNewValue(XANode& page) override;
  void WriteReportEntry(XANode& page, XARecordDatabase* report) override;

  // The graphics to add (the fix takes a reference); null for none.
  void SetGraphics(PDEContent graphics);
  PDEContent GetGraphics() const { return fGraphics; }

  // The editor: a preview tab and an attributes tab whose "Grab Selection"
  // takes the selected objects of the current page as the graphics.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;
  // The preview's repository document and the name of its element there;
  // null and empty until an editor shows the fix.
  XARepositoryDocument* GetPreviewRepository() const { return fPreviewRepository; }
  const GBytes& GetPreviewName() const { return fPreviewName; }

  bool fInForeground = true;
  int32_t fObjectAnchor = 0;
  int32_t fPageAnchor = 0;
  double fOffsetX = 0;
  double fOffsetY = 0;
  double fAngle = 0;

 private:
  // Stores the graphics, or an empty content without them, as a container
  // element under the name.
  void StoreGraphics(XARepositoryDocument* repository, const GBytes& name) const;
  // Takes the selection of the current page, turned as the page shows it;
  // false when there is nothing to take.
  bool GrabSelection();
  void ShowPreview(UIDialog& dialog) const;

  PDEContent fGraphics = nullptr;
  mutable XARepositoryDocument* fPreviewRepository = nullptr;
  mutable GBytes fPreviewName;
  std::vector<std::unique_ptr<XAVAddObjects>> fCommands;
  XAVAddObjects* fAddObjects = nullptr;
};
