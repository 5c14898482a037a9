/*
 * Connects the report writer to the report library: starting the module installs a service,
 * through which the writer asks for the file-information block and for a database's keys. The
 * block is written from one shared card, which WriteReport fills before the record files are
 * opened. Stopping the module shuts the writer down, detaches the service and drops the card.
 */
#include "report/ReportWriterModule.h"

#include <memory>

#include "foundation/base/GLocalizedText.h"
#include "report/ReportDatabase.h"
#include "report/ReportLibrary.h"
#include "report/ReportWriterTexts.h"

namespace {

// A function-local static, so the slot is constructed on first use whatever the order of the
// global objects.
std::unique_ptr<DocumentInfo>& CardSlot() {
  static std::unique_ptr<DocumentInfo> card;
  return card;
}

class ReportLayerService final : public ReportWriterService {
 public:
  void WriteFileInformation(ReportWriter& writer) override {
    WriteFileInformationBlock(writer, ReportWriterDocumentInfo());
  }
  void ListKeys(XARecordDatabase& database, std::vector<int32_t>& keys) override {
    ReportDatabase::ListKeysOf(database.StoredRoot(), keys);
  }
};
ReportLayerService gService;

ReportWriterModule gReportWriterModule;

// Label ids of the file-information block.
enum : int32_t {
  kEmptyLabel = 302006,
  kProfileLabel = 302004,
  kCreatedByLabel = 302005,
  kDocumentNameLabel = 302031,
  kPdfVersionLabel = 302021,
  kDashText = 302032,
};

// State 2 takes the first text, 0 the second and any other value the third: a trapped state of 1
// gives 300526.
GText Pick(int32_t state, int32_t two, int32_t zero, int32_t other) {
  GText text;
  CopyLocalizedText(static_cast<uint32_t>(state == 2 ? two : state == 0 ? zero : other), text);
  return text;
}

GText YesNo(bool flag) {
  GText text;
  YesNoText(text, flag);
  return text;
}

// The last part of a slash-separated path.
GText FileNameOf(const GText& path) {
  GText unicode(path);
  unicode.EnsureUnicode();
  int32_t start = 0;
  for (int32_t i = 0; i < unicode.Length() / 2; ++i)
    if (unicode.UnitAt(i) == '/') start = i + 1;
  GText name;
  unicode.Mid(name, start, -1);
  return name;
}

}  // namespace

// Makes an empty card when none exists, so callers need no null check. Init and Exit replace or
// delete the card, so a reference must not be held across them.
DocumentInfo& ReportWriterDocumentInfo() {
  std::unique_ptr<DocumentInfo>& card = CardSlot();
  if (!card) card = std::make_unique<DocumentInfo>();
  return *card;
}

void WriteFileInformationBlock(ReportWriter& writer, const DocumentInfo& info) {
  bool profileLines = false;
  const std::pair<int32_t, const GText*> kProfile[] = {{kProfileLabel, &info.GetProfileName()},
                                                      {kCreatedByLabel, &info.GetProfileAuthor()},
                                                      {kEmptyLabel, &info.GetProfileCompany()}};
  // Empty profile texts get no line, and the blank line follows only when at least one was
  // written, so a run without profile texts does not open the block with a gap.
  for (const auto& [label, value] : kProfile) {
    if (value->IsEmpty()) continue;
    writer.WriteFileInfoText(label, *value);
    profileLines = true;
  }
  if (profileLines) writer.WriteBlankLine(kFileInfoRecordFile);

  writer.WriteFileInfoText(kDocumentNameLabel, FileNameOf(info.GetPath()));
  // -1 in either part stands for no version, and the line is left out; 1 and 7 give "1.7".
  if (info.GetMajor() != -1 && info.GetMinor() != -1) {
    GText version(info.GetMajor());
    version.Append(GText("."));
    version.Append(GText(info.GetMinor()));
    writer.WriteFileInfoText(kPdfVersionLabel, version);
  }
  const std::pair<int32_t, const GText*> kInfoTexts[] = {
      {302012, &info.GetCreationDate()}, {302013, &info.GetModificationDate()}, {302014, &info.GetProducer()},
      {302015, &info.GetCreator()},      {302016, &info.GetAuthor()},           {302017, &info.GetTitle()},
      {302018, &info.GetSubject()},      {302019, &info.GetKeywords()}};
  // Unlike the profile lines, an empty Info text keeps its row and shows the dash text, so these
  // eight rows are present in every report.
  for (const auto& [label, value] : kInfoTexts) {
    if (value->IsEmpty())
      writer.WriteFileInfoNumbers(label, kDashText);
    else
      writer.WriteFileInfoText(label, *value);
  }
  writer.WriteBlankLine(kFileInfoRecordFile);

  writer.WriteFileInfoText(302020, Pick(info.TrappedState(), 300524, 300525, 300526));
  writer.WriteFileInfoText(302033, Pick(info.TrapInfoState(), 300527, 300525, 300529));
  writer.WriteFileInfoText(302022, YesNo(info.WasRepaired()));
  writer.WriteFileInfoText(302023, YesNo(info.IsLinearized()));
  writer.WriteFileInfoText(302024, Pick(info.ThumbnailState(), 300524, 300525, 300528));
  writer.WriteFileInfoNumbers(302029, info.LeftToRight() ? 300530 : 300531);
  writer.WriteFileInfoText(302030, YesNo(info.HasJobTicket()));
  writer.WriteBlankLine(kFileInfoRecordFile);

  const PermissionBits& may = info.GetPermissions();
  writer.WriteFileInfoText(302026, YesNo(may.MayEdit));
  writer.WriteFileInfoText(302025, YesNo(may.MayPrint));
  writer.WriteFileInfoText(302027, YesNo(may.MayCopy));
  writer.WriteFileInfoText(302028, YesNo(may.MayEditNotes));
  writer.WriteBlankLine(kFileInfoRecordFile);
}

ReportWriterModule::ReportWriterModule() { ReportLibraryAddModule(this); }

void ReportWriterModule::Init() {
  RegisterReportWriterTexts();
  SetStarted(true);
  ReportWriter::Initialize();
  ReportWriter::SetService(&gService);
  // Replaces a card left from an earlier start, so a restarted module begins with an empty one.
  CardSlot() = std::make_unique<DocumentInfo>();
}

void ReportWriterModule::Exit() {
  SetStarted(false);
  ReportWriter::Shutdown();
  ReportWriter::SetService(nullptr);
  // Dropped last, because the service reads the card and is detached by now.
  CardSlot().reset();
}
