#include "certification/engine/SVFileSource.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "certification/engine/SVXRefTable.h"

namespace {
constexpr int32_t kSearchBlock = 4096;
}  // namespace

SVFileSource::SVFileSource(ASFile file, int64_t length) : fFile(std::make_unique<SVHostFile>(file)) {
  const int64_t size = fFile->GetSize();
  fLength = length < 0 || length > size ? size : length;
}

SVFileSource::SVFileSource(const GFile& path, int64_t length) : fFile(std::make_unique<SVHostFile>(path)) {
  const int64_t size = fFile->GetSize();
  fLength = length < 0 || length > size ? size : length;
}

int64_t SVFileSource::HeaderOffset() {
  if (fHeaderOffset == -2) fHeaderOffset = FindHeaderOffset(*fFile);
  return fHeaderOffset;
}

int64_t SVFileSource::FindLast(const std::string& text) {
  const int64_t n = static_cast<int64_t>(text.size());
  const int64_t floor = std::max<int64_t>(HeaderOffset(), 0);
  // Blocks read backwards, each overlapping the next by the text's length.
  std::string block;
  for (int64_t end = fLength; end - n >= floor;) {
    const int64_t begin = std::max(floor, end - kSearchBlock);
    block.resize(static_cast<size_t>(end - begin));
    if (!fFile->SetPosition(begin)) return -1;
    if (fFile->Read(block.data(), static_cast<int32_t>(block.size())) != static_cast<int32_t>(block.size())) return -1;
    const size_t at = block.rfind(text);
    if (at != std::string::npos) return begin + static_cast<int64_t>(at);
    if (begin == floor) break;
    end = begin + n - 1;
  }
  return -1;
}

int64_t SVFileSource::StartXRef() {
  const int64_t at = FindLast("startxref");
  if (at < 0) return -1;
  char bytes[21] = {};
  if (!fFile->SetPosition(at)) return -1;
  fFile->Read(bytes, 20);
  unsigned value = 0;
  if (std::sscanf(bytes, "startxref %u", &value) != 1 || value == 0) return -1;
  const int64_t x = std::max<int64_t>(HeaderOffset(), 0) + value;
  return x < fLength ? x : -1;
}

bool SVFileSource::IsXRefStreamAt(int64_t position) {
  SVTokenScanner scanner(*fFile, position);
  std::string token;
  int64_t value = 0;
  if (scanner.NextToken(token) < 0 || token.compare(0, 4, "xref") == 0) return false;
  return ParseTokenNumber(token, value) && value > 0;
}

int64_t SVFileSource::FindObjectOffset(int32_t number, int32_t generation, CosDoc doc) {
  const int64_t x = StartXRef();
  if (x < 0) return -1;
  const int64_t floor = std::max<int64_t>(HeaderOffset(), 0);
  // Each revision is read once: a chain that comes back to a revision read
  // before ends the walk.
  std::set<int64_t> seen{x};
  if (IsXRefStreamAt(x)) {
    SVXRefStream stream(*fFile, x, doc);
    if (!stream.Read(x)) return -1;
    for (;;) {
      if (const int64_t found = stream.Lookup(number, generation); found >= 0) return found;
      const int64_t prev = stream.PreviousOffset();
      if (prev <= floor || prev >= fLength || !seen.insert(prev).second || !stream.Read(prev)) return -1;
    }
  }
  for (int64_t at = x;;) {
    SVXRefTable table(*fFile, at);
    if (!table.Read(at)) return -1;
    if (const int64_t found = table.Lookup(number, generation); found >= 0) return found;
    SVTrailerReader trailer(*fFile, at + table.TrailerDistance());
    if (!trailer.Read(at + table.TrailerDistance())) return -1;
    const int64_t prev = trailer.PreviousOffset();
    if (prev <= floor || prev >= fLength || !seen.insert(prev).second) return -1;
    at = prev;
  }
}

int64_t SVFileSource::FindObjectOffsetOf(CosObj object) {
  int32_t number = 0, generation = 0;
  CosDoc doc = nullptr;
  if (RunInHostFrame([&] {
        number = CosObjGetID(object);
        generation = CosObjGetGeneration(object);
        doc = CosObjGetDoc(object);
      }) != 0)
    return -1;
  return FindObjectOffset(number, generation, doc);
}

void SVFileSource::BuildRevisionEnds() {
  fRevisionEnds = std::make_unique<std::vector<int64_t>>();
  const int64_t x = StartXRef();
  if (x < 0) return;
  const int64_t floor = std::max<int64_t>(HeaderOffset(), 0);
  std::set<int64_t> seen;
  for (int64_t at = x; at >= floor && at < fLength && seen.insert(at).second;) {
    SVXRefTable table(*fFile, at);
    if (!table.Read(at)) return;
    SVTrailerReader trailer(*fFile, at + table.TrailerDistance());
    if (!trailer.Read(at + table.TrailerDistance())) return;
    fRevisionEnds->insert(fRevisionEnds->begin(), at + table.TrailerDistance() + trailer.TrailerLength());
    at = trailer.PreviousOffset();
  }
}

int32_t SVFileSource::RevisionCount() {
  if (!fRevisionEnds) BuildRevisionEnds();
  return static_cast<int32_t>(fRevisionEnds->size());
}

int64_t SVFileSource::RevisionEnd(int32_t index) {
  if (!fRevisionEnds) BuildRevisionEnds();
  return index >= 0 && index < static_cast<int32_t>(fRevisionEnds->size()) ? (*fRevisionEnds)[index] : -1;
}
