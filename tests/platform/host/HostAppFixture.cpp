/*
 * Keeps the call log and backs the host's document layer with in-memory records, each document
 * handle being a pointer to its record.
 */
#include "tests/platform/host/HostAppFixture.h"

std::vector<std::string> gCalls;
void Called(const std::string& what) { gCalls.push_back(what); }

PDDoc FakeDocuments::Add(std::vector<HostPageBox> pages) {
  // Each record has its own allocation, so handles already given out stay valid when the vector
  // grows.
  docs.push_back(std::make_unique<Doc>());
  docs.back()->pages = std::move(pages);
  docs.back()->refs = 1;
  return reinterpret_cast<PDDoc>(docs.back().get());
}

void FakeDocuments::Install(HostDocumentLayer& layer) {
  layer = {};
  layer.acquire = [this](PDDoc d) { ++Of(d).refs; };
  // Reaching zero frees nothing; the record stays readable until the FakeDocuments is destroyed.
  layer.release = [this](PDDoc d) { --Of(d).refs; };
  layer.pageCount = [this](PDDoc d) { return static_cast<ASInt32>(Of(d).pages.size()); };
  layer.pageBox = [this](PDDoc d, ASInt32 i) { return Of(d).pages.at(static_cast<size_t>(i)); };
  layer.needsSave = [this](PDDoc d) { return Of(d).needsSave; };
  layer.save = [this](PDDoc d) {
    ++Of(d).saves;
    Of(d).needsSave = false;
  };
  layer.annotations = [this](PDDoc d, ASInt32) { return Of(d).annots; };
}
