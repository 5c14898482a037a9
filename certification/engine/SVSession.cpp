#include "certification/engine/SVSession.h"

#include <cstdint>

#include "foundation/base/GEventChannel.h"

namespace {
int32_t gNextChangeId = 1;
}  // namespace

void SVSession::BeginChangeBatch(int32_t application) { ++fBatchDepth[application]; }

bool SVSession::EndChangeBatch(int32_t application) {
  auto it = fBatchDepth.find(application);
  if (it == fBatchDepth.end()) return false;
  if (--it->second > 0) return true;
  fBatchDepth.erase(it);
  if (fNoticePending) PostChangeNotice();
  return true;
}

bool SVSession::HasOpenBatch(int32_t application) const { return fBatchDepth.count(application) != 0; }

void SVSession::CloseChangeBatches(int32_t application) {
  bool closed = false;
  for (auto it = fBatchDepth.begin(); it != fBatchDepth.end();) {
    if (application == -1 || it->first == application) {
      it = fBatchDepth.erase(it);
      closed = true;
    } else {
      ++it;
    }
  }
  if (!closed) return;
  fBatchLeftOpen = true;
  if (fNoticePending) PostChangeNotice();
}

int32_t SVSession::AddChangeDescription(int32_t application, const XAEditSnapshot& snapshot, int32_t code) {
  SVChangeDescription change;
  change.id = gNextChangeId++;
  change.application = application;
  change.code = code;
  change.snapshot = snapshot;
  fChanges.push_back(std::move(change));
  fNoticePending = true;
  if (!HasOpenBatch(application)) PostChangeNotice();
  return fChanges.back().id;
}

bool SVSession::RemoveChangeDescription(int32_t application, int32_t id) {
  for (auto it = fChanges.begin(); it != fChanges.end(); ++it) {
    if (it->id != id) continue;
    if (it->application != application) return false;
    fChanges.erase(it);
    fNoticePending = true;
    if (!HasOpenBatch(application)) PostChangeNotice();
    return true;
  }
  return false;
}

void SVSession::PostChangeNotice() {
  fNoticePending = false;
  const uintptr_t record[] = {reinterpret_cast<uintptr_t>(fDocument)};
  GEventChannel::GetOrCreate(kChangeListChangedChannel)->Broadcast(record);
}
