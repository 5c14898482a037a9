#include "operations/checks/XAVCheckMaximumPathLength.h"

#include "operations/checks/CheckResultLine.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/XACosDict.h"
#include "pdfmodel/elements/XAPath.h"

namespace {
constexpr uint32_t kNameText = 410500;
constexpr uint32_t kDescriptionText = 410501;
constexpr uint32_t kResultText = 301123;
constexpr int32_t kLimitKey = 16;
constexpr int32_t kCountKey = 17;

const GStringTableEntry kTexts[] = {
    {410500, "Check Maximum Path Length"},
    {410501, "Check Path Length is Less than %1"},
    {472020, "Path must have less than"},
    {472021, "nodes."},
    {111123, "Path contains too many nodes"},
    {301123, "The number of nodes (%1) in the single path is more than %2"},
};
XAVCheckRegistration gRegistration("XAVCheckMaximumPathLength",
                                   [] { return static_cast<XAVOperation*>(new XAVCheckMaximumPathLength(1000)); },
                                   kTexts, static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]));
}  // namespace

void XAVCheckMaximumPathLength::GetName(GText& out) const { out = CheckText(kNameText); }

void XAVCheckMaximumPathLength::GetDescription(GText& out) const {
  out = CheckText(kDescriptionText);
  out.Format1(GText(fMaxNodeCount));
}

void XAVCheckMaximumPathLength::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetInt(1, fMaxNodeCount);
}

void XAVCheckMaximumPathLength::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetInt(1, fMaxNodeCount);
}

void XAVCheckMaximumPathLength::TestObject(XANode& item, XARecordDatabase* report) {
  auto* path = dynamic_cast<XAPath*>(&item);
  if (path == nullptr) return;
  const int32_t nodes = path->CountNodes();
  if (nodes <= fMaxNodeCount) return;
  XACosDict record = XACosDict::OpenChild(report, kCheckMaximumPathLengthCode, false);
  WriteObjectEntry(record, *path, true);
  record.SetInt(kLimitKey, fMaxNodeCount);
  record.SetInt(kCountKey, nodes);
}

bool XAVCheckMaximumPathLength::Report(XACosDict& record, ReportWriter& writer) {
  int32_t limit = 0, nodes = 0;
  record.GetInt(kLimitKey, limit);
  record.GetInt(kCountKey, nodes);
  GText message = CheckText(kResultText);
  message.Format2(GText(nodes), GText(limit));
  return PostLocatedCheckLine(record, writer, message);
}
