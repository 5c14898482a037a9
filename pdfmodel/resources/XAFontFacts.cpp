/*
 * Holds the answers in one map keyed by font handle; a switch decides whether lookups reach it,
 * and setting the switch, to either value, empties the map first.
 */
#include "pdfmodel/resources/XAFontFacts.h"

#include <unordered_map>

namespace {

struct KeptFont {
  XAFont holder;  // keeps the font alive, so its address names no other font
  XAFontFacts facts;
};

bool gSharing = false;

std::unordered_map<PDEFont, KeptFont>& Store() {
  static std::unordered_map<PDEFont, KeptFont> store;
  return store;
}

}  // namespace

void ShareFontFacts(bool share) {
  ForgetFontFacts();
  gSharing = share;
}

void ForgetFontFacts() {
  auto& store = Store();
  if (!store.empty()) store.clear();
}

XAFontFacts* KeptFontFacts(PDEFont font) {
  if (!gSharing || font == nullptr) return nullptr;
  auto& store = Store();
  auto found = store.find(font);
  if (found == store.end()) found = store.emplace(font, KeptFont{XAFont(font), XAFontFacts()}).first;
  // Adding other fonts leaves this address valid; forgetting the facts ends it.
  return &found->second.facts;
}
