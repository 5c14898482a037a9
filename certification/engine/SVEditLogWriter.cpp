/*
 * Writes a certified document's session history as text pages, has them laid out as a PDF and
 * opens that PDF linked to the certified document. The pages are a general page, one page for each
 * session and a summary, handed to the report in that order; the writer object deletes the text
 * files when it is destroyed. Lines for changes carry the numbers that lead a link back to its
 * change. The log now open is remembered in process-wide state, which is cleared before a new log
 * is written and by the host's close notifications.
 */
#include "certification/engine/SVEditLogWriter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include "binding/GProductInfo.h"
#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVCertData.h"
#include "certification/engine/SVCertInfo.h"
#include "certification/engine/SVChangeText.h"
#include "certification/engine/SVOrigDocRecord.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/engine/SVTemporaryCopies.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GRangeList.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/system/GFileArray.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "foundation/system/GReportFile.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "profiles/JobProfile.h"
#include "report/DocumentInfo.h"
#include "report/ReportPDFWriter.h"

namespace {
constexpr int32_t kPdfFileType = 1;
// Counted in UTF-16 units, not bytes: WrapEditLogValue compares it with the number of units
// collected so far.
constexpr int32_t kWrapLength = 50;
constexpr uint32_t kDataLinkKind = 2147483604u, kPageLinkKind = 2147483600u;
constexpr const char kLinkType[] = "SealvantWF";
// The first number of each layout equals the number of fields that Width gives for such a page, so
// the two have to change together.
constexpr const char kThreeColumns[] = "3 0 10 135";
constexpr const char kSixColumns[] = "6 0 10 60 135 370 52";

// The two status bases are added to a number at run time: a session kind of 3 with
// kDocumentStatusBase gives 310003, "Preflight OK", and a profile status of 2 with
// kProfileStatusBase gives 310022, "Match". The texts therefore have to stay in the order of those
// values.
enum : uint32_t {
  kEditLogFileText = 21100,
  kBetaText = 21101,
  kReleaseCandidateText = 21102,
  kAlphaText = 21103,
  kGeneralFileText = 20020,
  kHistoryFileText = 20021,
  kDocumentStatusBase = 310000,
  kNotPreflightable = 310007,
  kGeneralTitle = 310010,
  kSessionTitle = 310011,
  kSummaryTitle = 310012,
  kActiveSessionTitle = 310013,
  kGeneralInfo = 310014,
  kProfileStatusBase = 310020,
  kSessionInfo = 310100,
  kPersonalInfo = 310101,
  kSystemInfo = 310109,
  kSessionStart = 310113,
  kSessionEnd = 310114,
  kStillRunning = 310115,
  kProfileLabel = 310116,
  kProfileStatusLabel = 310117,
  kDocumentStatusLabel = 310118,
  kEnvironment = 310119,
  kComments = 310120,
  kProductsUsed = 310121,
  kEditLogHeading = 310122,
  kPagesText = 310123,
  kNothingChanged = 310124,
  kNoProducts = 310125,
  kNoProfile = 310126,
  kNotCertified = 310127,
  kPageText = 310128,
  kCorrupt = 310129,
  kNumberOfSessions = 310200,
  kDocumentName = 310201,
  kOriginalDocuments = 310212,
  kFullPath = 310213,
  kTypeText = 310214,
  kNoOriginals = 310215,
  kSessionHeading = 310216,
  kActiveSessionHeading = 310217,
};

// Texts with %1 are completed by Format1 where they are used. The ids 310203 to 310210 are also
// reached by counting up from 310203 on the general page, so their order is tied to the array of
// document properties there.
const GStringTableEntry kTexts[] = {
    {20020, "General.txt"},
    {20021, "History%1.txt"},
    {21100, "Edit Log.pdf"},
    {21101, "Beta Version"},
    {21102, "Release Candidate"},
    {21103, "Alfa Version"},
    {310000, "-"},
    {310001, "Not Preflighted"},
    {310002, "Preflight with Errors"},
    {310003, "Preflight OK"},
    {310004, "Edited outside the Workflow"},
    {310005, "Corrupt"},
    {310007, "Not Preflightable"},
    {310010, "General File Info"},
    {310011, "Session %1"},
    {310012, "Edit Log Summary"},
    {310013, "Active Session"},
    {310014, "General Info"},
    {310020, "No PDF Profile selected"},
    {310021, "No Database found"},
    {310022, "Match"},
    {310023, "Confusing Match"},
    {310024, "Match Failed"},
    {310025, "Stricter"},
    {310026, "Confusing Stricter"},
    {310100, "Session Info"},
    {310101, "Personal Info"},
    {310102, "Name"},
    {310103, "Department"},
    {310104, "Contact"},
    {310109, "System Info"},
    {310110, "User Name"},
    {310111, "Network Name"},
    {310112, "Ethernet Address"},
    {310113, "Session Start"},
    {310114, "Session End"},
    {310115, "Still running"},
    {310116, "Sealvant Preflight Profile"},
    {310117, "Preflight Profile Status"},
    {310118, "Document Status"},
    {310119, "Environment"},
    {310120, "Comments"},
    {310121, "PRODUCTS USED"},
    {310122, "EDIT LOG"},
    {310123, "Pages:"},
    {310124, "Nothing changed in this session"},
    {310125, "No products found"},
    {310126, "No PDF Profile selected for this session"},
    {310127, "THIS  SESSION  WAS  NOT  CERTIFIED"},
    {310128, "Page:"},
    {310129, "THIS SESSION IS CORRUPT"},
    {310200, "Number of Sessions"},
    {310201, "Document Name"},
    {310202, "PDF Version"},
    {310203, "Creation Date"},
    {310204, "Modification Date"},
    {310205, "Producer"},
    {310206, "Creator"},
    {310207, "Author"},
    {310208, "Title"},
    {310209, "Subject"},
    {310210, "Keywords"},
    {310211, "Number of Pages"},
    {310212, "Original Documents"},
    {310213, "Full Path"},
    {310214, "Type"},
    {310215, "No original documents found"},
    {310216, "SESSION %1"},
    {310217, "ACTIVE SESSION"},
};

GText Text(uint32_t id) { return GetLocalizedText(id); }

// A range test: it relies on the workflow kinds having consecutive values from
// kSessionNotPreflighted to kSessionPreflightOK.
bool IsWorkflowKind(int32_t kind) { return kind >= kSessionNotPreflighted && kind <= kSessionPreflightOK; }

// The kind a session's choice of profile is read by: a session whose stamp
// no longer holds (a byte it covers changed later) still chose the profile
// it recorded, and the sessions after it work with that profile.
int32_t ChoosingKind(const SVSessionInterface& session) {
  const int32_t kind = session.GetKind();
  if (kind != kSessionTampered) return kind;
  const auto* stored = dynamic_cast<const SVHistorySession*>(&session);
  // Only a stored session can tell its recorded kind; any other session keeps the tampered kind it
  // reported.
  return stored ? stored->GetRecordedKind() : kind;
}

// Where a change's link leads other viewers: the page of its first item,
// counted from 1 as the report's links count it, and the bounds of that
// item's areas (left, bottom, right, top, truncated toward zero). A change
// without items names no page (0), and its line leads nowhere.
struct ChangeTarget {
  int32_t page = 0;
  long box[4] = {0, 0, 0, 0};
};
ChangeTarget TargetOfChange(const XAChangeDescription& change) {
  ChangeTarget target;
  if (change.items.empty()) return target;
  const XAChangePageArea& area = change.items.front();
  target.page = area.GetPageNumber() + 1;
  // Marks whether bounds holds a rectangle yet: the first one seeds it and the later ones widen
  // it. Starting from zeros instead would pull the corner (0, 0) into every result.
  bool any = false;
  ASFixedRect bounds;
  for (const ASFixedRect& r : area.GetRectangles()) {
    // The corners are sorted first, since a rectangle may be given with its sides swapped: left
    // 200 and right 50 are taken as 50 and 200.
    const ASFixed left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const ASFixed bottom = std::min(r.top, r.bottom), top = std::max(r.top, r.bottom);
    if (!any) bounds = {left, top, right, bottom};
    bounds.left = std::min(bounds.left, left);
    bounds.right = std::max(bounds.right, right);
    bounds.bottom = std::min(bounds.bottom, bottom);
    bounds.top = std::max(bounds.top, top);
    any = true;
  }
  // An item without rectangles still names its page; only the box stays at four zeros.
  if (!any) return target;
  const ASFixed corners[4] = {bounds.left, bounds.bottom, bounds.right, bounds.top};
  // The cast drops the fraction, so 10.75 becomes 10 and -0.5 becomes 0.
  for (int i = 0; i < 4; ++i) target.box[i] = static_cast<long>(FixedToDouble(corners[i]));
  return target;
}

// The date and time of the user's format, joined by the separator.
GText DateAndTime(const GDayTime& time, const char* separator) {
  GText date, clock;
  time.FormatDate(date, false);
  time.FormatTime(clock, false);
  date.Append(GText(separator));
  date.Append(clock);
  return date;
}

// What is remembered of the edit log now open, and the notifications that
// forget it when the host lets it go.
struct OpenEditLog {
  PDDoc document = nullptr;
  AVDoc view = nullptr;
  ASCallback viewClosed = nullptr;
  ASCallback documentClosed = nullptr;
};
// One instance for the process, so a single edit log is remembered at a time. Both handles are
// cleared before the host is asked to close or release what they name.
OpenEditLog& Remembered() {
  static OpenEditLog open;
  return open;
}
void ViewClosed(AVDoc view, void*) {
  OpenEditLog& open = Remembered();
  // The host reports the closing of every view, so views other than the remembered one are passed
  // over.
  if (open.view != view) return;
  open.view = nullptr;
  // The closing view holds the document too: letting go of the log's own
  // hold leaves the host to close it, and its file goes with it.
  if (const PDDoc doc = open.document) {
    // Forgotten before the release: should the release close the document, DocumentClosed then
    // finds nothing remembered.
    open.document = nullptr;
    RunInHostFrame([&] { PDDocRelease(doc); });
  }
}
void DocumentClosed(PDDoc doc, void*) {
  if (Remembered().document == doc) Remembered().document = nullptr;
}
void RegisterCloseNotifications() {
  OpenEditLog& open = Remembered();
  // A set callback means that both notifications are registered already; registering again for
  // each new log would run the handlers several times for one close.
  if (open.viewClosed) return;
  open.viewClosed = MakeHostCallback(&ViewClosed);
  open.documentClosed = MakeHostCallback(&DocumentClosed);
  AVAppRegisterNotification(kAVDocDidClose, gHostBinding.extension, open.viewClosed, nullptr);
  AVAppRegisterNotification(kPDDocDidClose, gHostBinding.extension, open.documentClosed, nullptr);
}

// One page file: UTF-16 text with CR LF line ends, begun by its header.
class SVEditLogPage {
 public:
  // A page is used in a fixed order: header, layout, lines, Close. The header call creates fOut,
  // which the other writing methods use without a check.
  SVEditLogPage(const GFile& file, bool sixColumns) : fFile(file), fSix(sixColumns) {}
  // The file made anew in the temporary folder and opened as a report file
  // (CR LF line ends), then the byte-order mark directly followed by the
  // language code, and the title line.
  void WriteEditLogPageHeader(const GText& title) {
    // A page left from an earlier run under the same name is removed first, so that none of its
    // text can remain.
    if (fFile.Exists()) fFile.Delete();
    fOut = std::make_unique<GReportFile>(fFile, 3, false);
    static const uint8_t kByteOrderMark[2] = {0xFF, 0xFE};
    fOut->WriteBytes(kByteOrderMark, 2);
    GText language;
    GetCurrentLanguage(language);
    fOut->WriteLine(language);
    fOut->WriteLine(title);
  }
  // The column layout line that follows the header.
  void WriteLayout(const char* layout) { fOut->WriteLine(GText(layout)); }
  // Its result is what Finish returns as the page's success; the methods that write lines report
  // nothing themselves.
  bool Close() { return fOut->Close(); }
  const GFile& File() const { return fFile; }
  int32_t Width() const { return fSix ? 6 : 3; }

  // One line of `width` fields; fields beyond those given are empty.
  void Line(std::initializer_list<GText> fields, int32_t width) {
    int32_t written = 0;
    for (const GText& field : fields) {
      Field(field);
      ++written;
    }
    for (; written < width; ++written) Field(GText());
    fOut->WriteLineEnd();
  }
  void Empty() { fOut->WriteLineEnd(); }
  // Forms of the page's width.
  void Heading(const GText& label) { Line({label}, Width()); }
  // The label stands in the first field and the value in the last column used for values: the
  // fourth field on a six-column page, the third on a three-column page. The wrapped forms put
  // their continuation lines in the same column.
  void Pair(const GText& label, const GText& value) {
    if (fSix)
      Line({label, GText(), GText(), value}, 6);
    else
      Line({label, GText(), value}, 3);
  }
  // As Pair, but with the label moved one field to the right, so that it stands indented under a
  // heading or a pair.
  void SubPair(const GText& label, const GText& value) {
    if (fSix)
      Line({GText(), label, GText(), value}, 6);
    else
      Line({GText(), label, value}, 3);
  }
  // The value in pieces on a three-column page: the first as a sub-pair
  // with the label, the rest on continuation lines, written as they are.
  void WriteWrappedField3(const GText& label, const GText& value) {
    // WrapEditLogValue returns at least one piece even for an empty value, which makes the access
    // to pieces[0] below valid.
    const std::vector<GText> pieces = WrapEditLogValue(value);
    SubPair(label, pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i) Line({GText(), GText(), pieces[i]}, 3);
  }
  // The same on a six-column page: the first piece as a pair with the
  // label.
  void WriteWrappedField6(const GText& label, const GText& value) {
    const std::vector<GText> pieces = WrapEditLogValue(value);
    Pair(label, pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i) Line({GText(), GText(), GText(), pieces[i]}, 6);
  }

 private:
  // Every field escaped, as the report reads every field back: a double
  // quote or a backslash in a name or a title would otherwise end the
  // field early or be taken for an escape.
  void Field(const GText& text) {
    // The escape works in place, so it is done on a copy and the caller's text stays as it was.
    // The surrounding quotes are written separately and are not escaped.
    GText escaped(text);
    escaped.Escape();
    fOut->Write(GText("\""));
    fOut->Write(escaped);
    fOut->Write(GText("\"\t"));
  }

  GFile fFile;
  bool fSix;
  std::unique_ptr<GReportFile> fOut;
};

class SVEditLogWriter {
 public:
  // Both arguments are kept by reference and have to outlive the writer. The sessions are
  // collected once here, and their positions in the list become the session numbers in titles,
  // file names and links.
  SVEditLogWriter(SVCertData& data, const std::vector<GFile>& profiles) : fData(data), fProfiles(profiles) {
    data.CollectSessions(fSessions);
    const GProductInfo* product = GProductInfo::Get();
    switch (product ? product->GetBuildType() : 0) {
      case kBuildAlpha: fReleaseLabel = Text(kAlphaText); break;
      case kBuildBeta: fReleaseLabel = Text(kBetaText); break;
      case kBuildReleaseCandidate: fReleaseLabel = Text(kReleaseCandidateText); break;
      // Any other build type leaves the release label empty.
      default: break;
    }
    // The name is taken from the "Neutral" language, whatever language the rest of the log is
    // written in.
    fProductTitle = GetLanguageText(GText("Neutral"), kProductNameTextId);
    fProductTitle.Append(GText(" "));
    GText version;
    if (product) product->GetVersionText(version);
    fProductTitle.Append(version);
    GetTempFolder(fTempFolder);
    fOutput = fTempFolder;
    fOutput.SetFileName(Text(kEditLogFileText));
    fDocumentFile = FileOfDocument(data.GetCertInfo().GetDocument());
  }
  ~SVEditLogWriter() {
    // Removes the text pages only; the finished PDF stays, because it is opened after Build. The
    // writer therefore has to live until Build has returned.
    for (GFile& file : fPageFiles) file.Delete();
  }
  // A copy would share the list of page files, and the first of the two to be destroyed would
  // delete the files under the other.
  SVEditLogWriter(const SVEditLogWriter&) = delete;
  SVEditLogWriter& operator=(const SVEditLogWriter&) = delete;

  // The order of the calls is the order of the pages in the report, since each finished page is
  // appended to fPageFiles. The first page that fails ends the work.
  bool WritePages() {
    if (!WriteEditLogGeneralPage()) return false;
    for (size_t i = 0; i < fSessions.size(); ++i)
      if (!WriteEditLogHistoryPage(static_cast<int32_t>(i))) return false;
    return WriteEditLogSummaryPage();
  }
  // Lays the pages out as the output file; false when the writer failed.
  bool Build() {
    // The output has the same name each time, which is why WriteEditLogDocument closes the
    // previous log before it comes here.
    if (fOutput.Exists()) fOutput.Delete();
    GFileArray files;
    for (const GFile& file : fPageFiles) files.Append(file);
    return ReportPDFWriter::Instance().BuildReport(fDocumentFile, files, fReleaseLabel, fOutput, fProductTitle);
  }
  const GFile& Output() const { return fOutput; }

 private:
  // A page in the temporary folder under its name, begun by its header and
  // its column layout.
  SVEditLogPage BeginPage(const GText& name, const GText& title, bool sixColumns) const {
    GFile file = fTempFolder;
    file.SetFileName(name);
    SVEditLogPage page(file, sixColumns);
    page.WriteEditLogPageHeader(title);
    page.WriteLayout(sixColumns ? kSixColumns : kThreeColumns);
    return page;
  }
  bool Finish(SVEditLogPage& page) {
    const bool written = page.Close();
    // Recorded even when closing failed, so that the destructor removes the incomplete file too.
    fPageFiles.push_back(page.File());
    return written;
  }

  // Walking back from the last session, the profile of the first workflow
  // session that chose one; null when none did.
  const JobProfile* LastChosenProfile(bool& chosen) const {
    chosen = false;
    for (auto it = fSessions.rbegin(); it != fSessions.rend(); ++it) {
      if (!IsWorkflowKind(ChoosingKind(**it)) || !(*it)->IsProfileChanged()) continue;
      chosen = true;
      return (*it)->GetNewProfile();
    }
    return nullptr;
  }
  static GText ProfileName(const JobProfile* profile) {
    if (!profile) return Text(kNoProfile);
    GText name;
    profile->GetName(name);
    return name;
  }
  int32_t StatusOfSession(int32_t index) {
    std::vector<GText> names;
    return fData.ProfileStatusOfSession(index, fProfiles, names);
  }

  bool WriteEditLogGeneralPage() {
    SVEditLogPage page = BeginPage(Text(kGeneralFileText), Text(kGeneralTitle), false);
    page.Heading(Text(kGeneralInfo));
    bool chosen = false;
    const JobProfile* profile = LastChosenProfile(chosen);
    page.Pair(Text(kProfileLabel), ProfileName(profile));
    const int32_t last = static_cast<int32_t>(fSessions.size()) - 1;
    page.Pair(Text(kProfileStatusLabel), Text(kProfileStatusBase + StatusOfSession(last)));
    // Without sessions the kind is 0, which reads as "-". The kind is shown only when a profile is
    // known; otherwise the line says "Not Preflightable" whatever the kind.
    const int32_t kind = last >= 0 ? fSessions[last]->GetKind() : 0;
    page.Pair(Text(kDocumentStatusLabel), profile ? Text(kDocumentStatusBase + kind) : Text(kNotPreflightable));
    page.Pair(Text(kNumberOfSessions), GText(static_cast<int32_t>(fSessions.size())));
    page.Empty();

    const PDDoc doc = fData.GetCertInfo().GetDocument();
    DocumentInfo info;
    // The result of the frame below is not looked at, so the count starts at 0 for the case that a
    // host error prevents it from being read.
    int32_t pages = 0;
    RunInHostFrame([&] {
      info = DocumentInfo(doc, false);
      pages = PDDocGetNumPages(doc);
    });
    GText name;
    fDocumentFile.GetFileName(name);
    page.Pair(Text(kDocumentName), name);
    GText version;
    // A negative number in either part leaves the version empty; 1 and 7 give "1.7".
    if (info.GetMajor() >= 0 && info.GetMinor() >= 0) {
      version = GText(info.GetMajor());
      version.Append(GText("."));
      version.Append(GText(info.GetMinor()));
    }
    page.Pair(Text(310202), version);
    // The position in this array selects the label: index 0 is the creation date with 310203,
    // index 2 the producer with 310205. An entry added or moved here needs its label moved in the
    // text table as well.
    const GText* texts[] = {&info.GetCreationDate(), &info.GetModificationDate(), &info.GetProducer(),
                            &info.GetCreator(), &info.GetAuthor(), &info.GetTitle(), &info.GetSubject(),
                            &info.GetKeywords()};
    for (size_t i = 0; i < std::size(texts); ++i) page.Pair(Text(310203 + static_cast<uint32_t>(i)), *texts[i]);
    page.Pair(Text(310211), GText(pages));
    page.Empty();
    WriteOriginalDocuments(page);
    return Finish(page);
  }

  void WriteOriginalDocuments(SVEditLogPage& page) {
    page.Heading(Text(kOriginalDocuments));
    page.Empty();
    std::vector<SVOrigDocRecord> originals;
    fData.GetCertInfo().CollectOriginalDocuments(originals);
    if (originals.empty()) {
      page.Pair(Text(kNoOriginals), GText());
      return;
    }
    for (const SVOrigDocRecord& original : originals) {
      GFile file;
      // The file object only serves to split the file name from the recorded path; nothing is
      // opened, so the original need not exist any more.
      file.SetNativePath(original.GetFullPath());
      GText name;
      file.GetFileName(name);
      page.Pair(name, GText());
      page.WriteWrappedField3(Text(kFullPath), original.GetFullPath());
      page.SubPair(Text(kTypeText), original.GetTypeDescription());
      page.SubPair(Text(310203), DateAndTime(original.GetCreationDate(), " "));
      page.SubPair(Text(310204), DateAndTime(original.GetModificationDate(), " "));
    }
  }

  // The index counts from 0 and names the file, while the title counts from 1: index 0 of several
  // sessions gives "History0.txt" with the title "Session 1". The last session is the active one
  // and has a title without a number.
  bool WriteEditLogHistoryPage(int32_t index) {
    const SVSessionInterface& session = *fSessions[static_cast<size_t>(index)];
    const bool active = index + 1 == static_cast<int32_t>(fSessions.size());
    const int32_t kind = session.GetKind();
    GText title = Text(active ? kActiveSessionTitle : kSessionTitle);
    if (!active) title.Format1(GText(index + 1));
    GDayTime start;
    session.GetStartTime(start);
    if (IsWorkflowKind(kind)) {
      GText date;
      start.FormatDate(date, false);
      title.Append(GText(" - "));
      title.Append(date);
    }
    GText fileName = Text(kHistoryFileText);
    fileName.Format1(GText(index));
    SVEditLogPage page = BeginPage(fileName, title, true);
    page.Heading(Text(kSessionInfo));
    // Read before the branch because certified and uncertified sessions both show it; a tampered
    // session is the one whose comment is left out.
    GText comment;
    session.GetComment(comment);
    if (IsWorkflowKind(kind)) {
      const SVSessionEnv env = session.GetSessionEnvironment();
      page.Pair(Text(kPersonalInfo), GText());
      page.SubPair(Text(310102), env.fields[SVSessionEnv::kUserName]);
      page.SubPair(Text(310103), env.fields[SVSessionEnv::kDepartment]);
      page.SubPair(Text(310104), SessionEnvContact(env));
      page.Pair(Text(kSystemInfo), GText());
      page.SubPair(Text(310110), env.fields[SVSessionEnv::kLogonName]);
      page.SubPair(Text(310111), env.fields[SVSessionEnv::kNetworkName]);
      page.SubPair(Text(310112), env.fields[SVSessionEnv::kMacAddress]);
      page.Empty();
      page.Pair(Text(kSessionStart), DateAndTime(start, " "));
      GDayTime end;
      // A session without an end time is shown as still running instead of with a date.
      page.Pair(Text(kSessionEnd), session.GetEndTime(end) ? DateAndTime(end, " ") : Text(kStillRunning));
      page.Empty();
      // The profile in force during this session, which may have been chosen by an earlier one.
      const JobProfile* profile = ProfileUpTo(index);
      page.Pair(Text(kProfileLabel), ProfileName(profile));
      page.Pair(Text(kProfileStatusLabel), Text(kProfileStatusBase + StatusOfSession(index)));
      page.Pair(Text(kDocumentStatusLabel), profile ? Text(kDocumentStatusBase + kind) : Text(kNotPreflightable));
      page.Empty();
      GText environment;
      session.GetEnvironmentName(environment);
      page.Pair(Text(kEnvironment), environment);
      page.Empty();
      WriteComment(page, comment);
      page.Empty();
      page.Heading(Text(kProductsUsed));
      page.Empty();
      WriteProductsUsed(page, session);
      page.Empty();
      page.Heading(Text(kEditLogHeading));
      page.Empty();
      WriteEditLogLines(page, session, index);
      page.Empty();
    } else {
      for (int i = 0; i < 5; ++i) page.Empty();
      page.Pair(GText(), Text(kind == kSessionTampered ? kCorrupt : kNotCertified));
      for (int i = 0; i < 4; ++i) page.Empty();
      if (kind != kSessionTampered) WriteComment(page, comment);
    }
    return Finish(page);
  }

  // Walking the sessions from the first up to the index: the profile the
  // last of them chose; null when none is known.
  const JobProfile* ProfileUpTo(int32_t index) const {
    const JobProfile* known = nullptr;
    for (int32_t i = 0; i <= index; ++i) {
      const SVSessionInterface& session = *fSessions[static_cast<size_t>(i)];
      if (IsWorkflowKind(ChoosingKind(session)) && session.IsProfileChanged()) known = session.GetNewProfile();
    }
    return known;
  }

  static void WriteComment(SVEditLogPage& page, const GText& comment) {
    if (comment.IsEmpty())
      page.Pair(Text(kComments), GText());
    else
      page.WriteWrappedField6(Text(kComments), comment);
  }

  // Lists each product once, in the order of its first change. Only the short name is compared, so
  // the long name and the version shown are those of that first change, even when later changes
  // carry another version.
  static void WriteProductsUsed(SVEditLogPage& page, const SVSessionInterface& session) {
    std::vector<SVChangeWithApplication> changes;
    session.CollectChanges(changes);
    if (changes.empty()) {
      page.Heading(Text(kNoProducts));
      return;
    }
    std::vector<GText> seen;
    for (const SVChangeWithApplication& change : changes) {
      bool known = false;
      for (const GText& name : seen) known = known || name == change.shortUser;
      if (known) continue;
      seen.push_back(change.shortUser);
      GText longName = change.longUser;
      if (!change.version.IsEmpty()) {
        longName.Append(GText(" ("));
        longName.Append(change.version);
        longName.Append(GText(")"));
      }
      page.Line({change.shortUser, GText(), longName}, 6);
    }
  }

  // Writes one line of nine fields per change: the six columns of the layout, then the page link,
  // the data link and the link type. The history page and the summary share this method, so a
  // change gets the same links in both places.
  static void WriteEditLogLines(SVEditLogPage& page, const SVSessionInterface& session, int32_t index) {
    std::vector<SVChangeWithApplication> changes;
    session.CollectChanges(changes);
    if (changes.empty()) {
      page.Heading(Text(kNothingChanged));
      return;
    }
    GText language;
    GetCurrentLanguage(language);
    for (size_t c = 0; c < changes.size(); ++c) {
      const SVChangeWithApplication& change = changes[c];
      GText description;
      FindTextForLanguage(change.snapshot.texts, language, description);
      std::vector<int32_t> pages;
      CollectEntryIds(change.snapshot, pages);
      description.Append(GText(" "));
      description.Append(EditLogPageNote(pages));
      // Both texts fit: page bounds come from 16.16 fixed numbers, so each takes at most six
      // characters and the page link at most 52, while the data link takes at most 36.
      char pageLink[96], dataLink[64];
      const ChangeTarget target = TargetOfChange(change.snapshot);
      std::snprintf(pageLink, sizeof pageLink, "%u 3 %d %ld %ld %ld %ld", kPageLinkKind, target.page, target.box[0],
                    target.box[1], target.box[2], target.box[3]);
      // Session and change are identified by position, both counted from 0: the third change of
      // the first session gives 0 and 2. A different order in CollectSessions or CollectChanges
      // would make the links point at other changes.
      std::snprintf(dataLink, sizeof dataLink, "%u 3 %d %d", kDataLinkKind, index, static_cast<int32_t>(c));
      page.Line({change.shortUser, GText(), description, GText(), GText(), GText(), GText(pageLink),
                 GText(dataLink), GText(kLinkType)},
                9);
    }
  }

  bool WriteEditLogSummaryPage() {
    SVEditLogPage page = BeginPage(Text(kHistoryFileText), Text(kSummaryTitle), true);
    page.Heading(Text(kEditLogHeading));
    for (size_t i = 0; i < fSessions.size(); ++i) {
      const bool active = i + 1 == fSessions.size();
      if (active) {
        GText label = Text(kActiveSessionHeading);
        label.Append(GText(" "));
        page.Line({GText(), label}, 6);
      } else {
        GText label = Text(kSessionHeading);
        // The heading counts sessions from 1, but the index passed on below stays 0-based, because
        // it goes into the data links.
        label.Format1(GText(static_cast<int32_t>(i + 1)));
        page.Line({GText(), label}, 6);
      }
      page.Empty();
      if (IsWorkflowKind(fSessions[i]->GetKind()))
        WriteEditLogLines(page, *fSessions[i], static_cast<int32_t>(i));
      else
        page.Pair(GText(), Text(kNotCertified));
      page.Empty();
    }
    return Finish(page);
  }

  SVCertData& fData;
  const std::vector<GFile>& fProfiles;
  // Ordered from the first session to the last, with the active one at the end; the writer does
  // not delete them.
  std::vector<SVSessionInterface*> fSessions;
  GText fReleaseLabel, fProductTitle;
  GFile fTempFolder, fOutput, fDocumentFile;
  // Serves both as the page order for the report and as the list of files to delete.
  std::vector<GFile> fPageFiles;
};

// Marks the opened file as an edit log and gives it the certified
// document's identity card, so that its links find that document again.
void MarkAsEditLog(PDDoc editLog, PDDoc certified) {
  const CosDoc cos = PDDocGetCosDoc(editLog);
  const CosObj privateDict = GetPrivateDictionary(cos, true);
  const CosObj editLogDict = CosNewDict(cos, true, 1);
  CosDictPut(editLogDict, ASAtomFromString("Version"), CosNewInteger(cos, false, 1));
  CosDictPut(privateDict, ASAtomFromString("EditLog"), editLogDict);
  DocumentInfo(certified, false).WriteFileInfo(cos, privateDict);
  PDDocClearFlags(editLog, 1);
}
}  // namespace

void RegisterEditLogStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

PDDoc OpenEditLogDocument() { return Remembered().document; }
AVDoc OpenEditLogView() { return Remembered().view; }

// The smallest and largest page decide between the two words, so a page listed twice still reads
// "Page:", while pages 2 and 5 read "Pages:". The early return keeps Bounds from being asked about
// an empty list.
GText EditLogPageNote(const std::vector<int32_t>& pages) {
  if (pages.empty()) return GText();
  GRangeList ranges;
  for (int32_t page : pages) ranges.Add(page);
  int32_t first = 0, last = 0;
  ranges.Bounds(first, last);
  GText note("(");
  note.Append(Text(first == last ? kPageText : kPagesText));
  GText list;
  ranges.ToText(list, 1);
  note.Append(list);
  note.Append(GText(")"));
  return note;
}

// A value of 120 characters without line ends gives pieces of 50, 50 and 20. Line ends start a new
// piece and are dropped, and a blank line in the middle is kept as an empty piece.
std::vector<GText> WrapEditLogValue(const GText& value) {
  GText unicode(value);
  // Length counts bytes, so the text has to be in two-byte units before it is halved into a unit
  // count.
  unicode.EnsureUnicode();
  const auto* units = reinterpret_cast<const uint16_t*>(unicode.Data());
  const int32_t count = unicode.Length() / 2;
  std::vector<GText> pieces;
  std::vector<uint16_t> piece;
  const auto flush = [&] {
    pieces.emplace_back(piece.data(), static_cast<int32_t>(piece.size() * 2), UnicodeEncoding::Instance());
    piece.clear();
  };
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t unit = units[i];
    if (unit == '\r' || unit == '\n') {
      // CR LF counts as one line end; without the skip it would leave an empty piece between two
      // lines.
      if (unit == '\r' && i + 1 < count && units[i + 1] == '\n') ++i;
      flush();
      continue;
    }
    piece.push_back(unit);
    if (static_cast<int32_t>(piece.size()) == kWrapLength && i + 1 < count) flush();
  }
  // Writes the rest, or a single empty piece for an empty value. A line end that closes the value
  // adds no further piece.
  if (!piece.empty() || pieces.empty()) flush();
  return pieces;
}

bool WriteEditLogDocument(SVCertData& data, const std::vector<GFile>& profiles) {
  RegisterCloseNotifications();
  OpenEditLog& open = Remembered();
  if (open.view) {
    const AVDoc view = open.view;
    // Forgotten before the close, so that ViewClosed ignores this view and does not release the
    // document, which is closed separately below.
    open.view = nullptr;
    RunInHostFrame([&] { AVDocClose(view, true); });
  }
  if (open.document) {
    const PDDoc doc = open.document;
    open.document = nullptr;
    RunInHostFrame([&] { PDDocClose(doc); });
  }

  SVEditLogWriter writer(data, profiles);
  if (!writer.WritePages() || !writer.Build()) return false;

  const PDDoc certified = data.GetCertInfo().GetDocument();
  ASPathName path = CreateHostPathName(writer.Output());
  if (!path) return false;
  // Stays null when the host raises an error while opening, so the check below covers that case
  // too; the path is released before it on either outcome.
  PDDoc editLog = nullptr;
  RunInHostFrame([&] { editLog = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true); });
  ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  if (!editLog) return false;
  // The mark has to be in place before the view opens, because that is when an edit log record is
  // made for the document. The linking below looks that record up.
  const ASInt32 error = RunInHostFrame([&] { MarkAsEditLog(editLog, certified); });
  if (error != 0) {
    RunInHostFrame([&] { PDDocClose(editLog); });
    return false;
  }
  open.document = editLog;
  KeepTemporaryCopy(editLog, writer.Output());
  GBytes title;
  Text(kEditLogFileText).ConvertTo(title, GetSystemEncoding());
  RunInHostFrame([&] { open.view = AVDocOpenFromPDDoc(editLog, title.CStr()); });

  // The certified document and its edit log know each other.
  XADocumentRecord* certifiedRecord = GetDocumentRecordOf(certified);
  XADocumentRecord* editLogRecord = GetDocumentRecordOfKind(editLog, kEditLogDocument);
  if (certifiedRecord && editLogRecord) {
    certifiedRecord->SetLinked(kEditLogDocument, editLogRecord);
    editLogRecord->SetLinked(kOrdinaryDocument, certifiedRecord);
    // The value 3 is SVEditLogRecord::kLinked: the first click on a link then uses the certified
    // record set here and does not search for the document by path.
    static_cast<XAEditLogRecord*>(editLogRecord)->SetOrigin(3);
  }
  return true;
}
