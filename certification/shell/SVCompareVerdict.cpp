/*
 * Compares the certified profile with the profile of each pair and folds the results into one
 * verdict, listing the profiles that gave it. BuildItems first settles which results count for
 * each item; Evaluate then compares, marks namesakes that disagree as ambiguous, picks the
 * strongest result and collects the profiles that fit it. The order matters, as ambiguity can be
 * seen only once all items are judged. SVShellProfileJudge passes its calls on to this and to the
 * stored modes.
 */
#include "certification/shell/SVCompareVerdict.h"

#include "certification/shell/SVCompareModes.h"
#include "certification/shell/SVProfileComparison.h"
#include "foundation/base/GText.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/JobProfile.h"

namespace {

// Results of one item: 0 equal, 1 not, 2 stricter or equal, 3 and 4 the
// ambiguous forms, 5 not compared, 6 no certified profile.
constexpr int32_t kNotCompared = 5;
// Also given to an item without a profile. It is no matching result, so such an item never reaches
// the output list.
constexpr int32_t kNoCertified = 6;

// The two need flags decide which result ItemValue reads; both results are filled in whatever the
// mode.
struct SVCompareItem {
  const JobProfile* profile;
  int32_t mode;
  GText name;
  bool needEqual = false;
  bool needStricter = false;
  bool hasNamesake = false;
  int32_t equalResult = kNotCompared;
  int32_t stricterResult = kNotCompared;
};

// Namesakes lend each other their needs: if one "X" is ignored and another "X" must be matched or
// bettered, the ignored one gets needStricter too and can take part in the verdict.
std::vector<SVCompareItem> BuildItems(const std::vector<SVComparePair>& pairs) {
  std::vector<SVCompareItem> items;
  for (const SVComparePair& pair : pairs) {
    SVCompareItem item{pair.profile, pair.mode, GText()};
    if (pair.profile) pair.profile->GetName(item.name);
    item.needEqual = pair.mode == kCompareEqual || pair.mode == kCompareStricter;
    item.needStricter = pair.mode == kCompareStricter;
    items.push_back(item);
  }
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = 0; j < items.size() && !(items[i].needEqual && items[i].needStricter); ++j) {
      if (i == j || !(items[i].name == items[j].name)) continue;
      items[i].hasNamesake = true;
      if (items[j].mode == kCompareEqual) items[i].needEqual = true;
      if (items[j].mode == kCompareStricter) items[i].needStricter = true;
    }
  // The search may stop before it meets a namesake of no consequence.
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = 0; j < items.size() && !items[i].hasNamesake; ++j)
      if (i != j && items[i].name == items[j].name) items[i].hasNamesake = true;
  return items;
}

// Equality goes before strictness: results 0 and 2 give 0, while 1 and 2 give 2.
int32_t ItemValue(const SVCompareItem& item) {
  if (item.needStricter) return item.equalResult == 0 || item.equalResult == 3 ? item.equalResult : item.stricterResult;
  if (item.needEqual) return item.equalResult;
  return kNotCompared;
}

}  // namespace

int32_t SVCompareVerdict::Evaluate(const std::vector<SVComparePair>& pairs, const JobProfile* certified,
                                   std::vector<const JobProfile*>& out) {
  out.clear();
  std::vector<SVCompareItem> items = BuildItems(pairs);
  for (SVCompareItem& item : items) {
    if (!certified || !item.profile) {
      item.equalResult = item.stricterResult = kNoCertified;
      continue;
    }
    SVProfileComparison comparison(*certified, *item.profile);
    comparison.Compare();
    item.equalResult = comparison.equal ? 0 : 1;
    item.stricterResult = comparison.stricterOrEqual ? 2 : 1;
  }
  // Namesakes that judge differently make each other ambiguous; the
  // results compared are those before this pass.
  const std::vector<SVCompareItem> judged = items;
  for (size_t i = 0; i < items.size(); ++i) {
    // Only an item that matched in some way can become ambiguous; a failed one keeps its results.
    if (!judged[i].hasNamesake || (judged[i].equalResult != 0 && judged[i].stricterResult != 2)) continue;
    for (size_t j = 0; j < items.size(); ++j) {
      if (i == j || !(judged[i].name == judged[j].name)) continue;
      // With two profiles "X", one equal (0) and one not (1), the first becomes 3 and the second
      // stays 1. An ignored namesake counts here as well.
      if (judged[j].equalResult != judged[i].equalResult && items[i].equalResult == 0) items[i].equalResult = 3;
      if (judged[j].stricterResult != judged[i].stricterResult && items[i].stricterResult == 2)
        items[i].stricterResult = 4;
    }
  }
  // The ranking is 3, 0, 4, 2, then no match, whatever the order of the items.
  int32_t state = kVerdictNoMatch;
  for (const SVCompareItem& item : items) {
    switch (ItemValue(item)) {
      case 3: state = kVerdictEqualAmbiguous; break;
      case 0:
        if (state != kVerdictEqualAmbiguous) state = kVerdictEqual;
        break;
      case 4:
        if (state != kVerdictEqualAmbiguous && state != kVerdictEqual) state = kVerdictStricterAmbiguous;
        break;
      case 2:
        if (state == kVerdictNoMatch) state = kVerdictStricter;
        break;
      default: break;
    }
  }
  if (state == kVerdictNoMatch) return state;
  for (const SVCompareItem& item : items) {
    const int32_t value = ItemValue(item);
    const bool stricterKind = state == kVerdictStricter || state == kVerdictStricterAmbiguous;
    // An equal verdict leaves out merely stricter profiles: values 0 and 2 list only the first.
    // Under a stricter verdict 0 and 3 cannot occur, since either would have raised the state.
    if (value == 0 || value == 3 || (stricterKind && (value == 2 || value == 4))) out.push_back(item.profile);
  }
  return state;
}

// Asking for a mode may add a record to the stored modes and mark them as changed.
int32_t SVShellProfileJudge::CompareMode(const DatabaseEntry& entry) { return SVCompareModes::GetMode(entry); }

int32_t SVShellProfileJudge::Verdict(const std::vector<SVComparePair>& pairs, const JobProfile* certified,
                                     std::vector<const JobProfile*>& out) {
  return SVCompareVerdict::Evaluate(pairs, certified, out);
}
