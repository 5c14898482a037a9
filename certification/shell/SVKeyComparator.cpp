/*
 * Judges settings of a candidate profile against a reference, one rule object per setting or group
 * of settings. A rule reads both profiles by key and either leaves the answers alone, clears
 * equal, or clears both through End and returns true. No rule ever sets an answer, so the caller
 * must start with both true and stop at the first rule that returns true. Range rules turn
 * operator and value into integer sets, which JudgeRangeSets compares.
 */
#include "certification/shell/SVKeyComparator.h"

#include "profiles/JobProfile.h"

namespace {
constexpr int32_t kSetLow = -2147483647;
constexpr int32_t kSetHigh = 2147483646;

// The last value of a range; the span of a whole bounded set does not fit a
// signed length, but wraps back exactly.
int32_t LastOf(int32_t first, int32_t length) {
  // The whole set from -2147483647 to 2147483646 has 4294967294 values, which reads as length -2;
  // the unsigned sum wraps back to 2147483646.
  return static_cast<int32_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(length) - 1u);
}

// Takes 64-bit limits so that a value plus or minus one can pass the 32-bit range before it is cut
// to the bounds. A range left empty adds nothing, such as "below -2147483647".
void AddBounded(GRangeList& set, int64_t first, int64_t last) {
  if (first < kSetLow) first = kSetLow;
  if (last > kSetHigh) last = kSetHigh;
  if (first <= last) set.AddRange(static_cast<int32_t>(first), static_cast<int32_t>(last));
}
}  // namespace

bool RelationHolds(double left, double right, int32_t relation) {
  switch (relation) {
    case kRelationLess: return left < right;
    case kRelationAtMost: return left <= right;
    case kRelationEqual: return left == right;
    case kRelationNotEqual: return left != right;
    case kRelationAtLeast: return left >= right;
    case kRelationGreater: return left > right;
    default: return false;
  }
}

bool SVKeyComparator::End(bool& equal, bool& stricterOrEqual) {
  equal = false;
  stricterOrEqual = false;
  return true;
}

long SVKeyComparator::CInt(int32_t key) const { return fCandidate.GetValue(key).ToInteger(); }
long SVKeyComparator::RInt(int32_t key) const { return fReference.GetValue(key).ToInteger(); }
double SVKeyComparator::CReal(int32_t key) const { return fCandidate.GetValue(key).ToDouble(); }
double SVKeyComparator::RReal(int32_t key) const { return fReference.GetValue(key).ToDouble(); }
GText SVKeyComparator::CText(int32_t key) const { return fCandidate.GetValue(key); }
GText SVKeyComparator::RText(int32_t key) const { return fReference.GetValue(key); }

void AddOperatorRange(GRangeList& set, long op, long value) {
  const int64_t v = value;
  switch (op) {
    case 0: AddBounded(set, kSetLow, v - 1); break;
    case 1: AddBounded(set, kSetLow, v); break;
    case 2: AddBounded(set, v, v); break;
    case 3:
      AddBounded(set, kSetLow, v - 1);
      AddBounded(set, v + 1, kSetHigh);
      break;
    case 4: AddBounded(set, v + 1, kSetHigh); break;
    case 5: AddBounded(set, v, kSetHigh); break;
    default: break;
  }
}

// A larger candidate set is the stricter one: "from 5" holds a reference "above 10" (11 and up)
// and only clears equal, while the reverse returns true. Each reference range must lie within a
// single candidate range; this suffices for AddOperatorRange, whose two ranges always have a gap
// between them.
bool JudgeRangeSets(const GRangeList& candidate, const GRangeList& reference, bool& equal) {
  // Catches extra candidate ranges: a reference "up to 4" finds its twin in a candidate "all but
  // 5", yet one range against two is not identical.
  bool identical = reference.Count() >= candidate.Count();
  for (int i = 0; i < reference.Count(); ++i) {
    int32_t first = 0, length = 0;
    reference.GetRange(i, first, length);
    const int32_t last = LastOf(first, length);
    bool inside = candidate.IsAllInclusive();
    bool same = false;
    for (int j = 0; j < candidate.Count(); ++j) {
      int32_t cFirst = 0, cLength = 0;
      candidate.GetRange(j, cFirst, cLength);
      const int32_t cLast = LastOf(cFirst, cLength);
      inside = inside || (cFirst <= first && last <= cLast);
      same = same || (cFirst == first && cLast == last);
    }
    // The answers are not cleared here; Range does that through End.
    if (!inside) return true;
    identical = identical && same;
  }
  if (!identical) equal = false;
  return false;
}

namespace SVKeyRules {

// With kRelationAtMost, candidate 3 against reference 5 clears equal only, 5 against 5 changes
// nothing, and 6 against 5 ends the comparison.
bool Relation::Evaluate(bool& equal, bool& stricterOrEqual) {
  const long c = CInt(fKey), r = RInt(fKey);
  if (!RelationHolds(static_cast<double>(c), static_cast<double>(r), fRelation)) return End(equal, stricterOrEqual);
  if (c != r) equal = false;
  return false;
}

bool RealRelation::Evaluate(bool& equal, bool& stricterOrEqual) {
  const double c = CReal(fKey), r = RReal(fKey);
  if (!RelationHolds(c, r, fRelation)) return End(equal, stricterOrEqual);
  if (c != r) equal = false;
  return false;
}

// Texts have no stricter side, so any difference ends the comparison.
bool TextEqual::Evaluate(bool& equal, bool& stricterOrEqual) {
  if (!(CText(fKey) == RText(fKey))) return End(equal, stricterOrEqual);
  return false;
}

bool FlagList::Evaluate(bool& equal, bool& stricterOrEqual) {
  for (int32_t key : fKeys) {
    const bool r = ROn(key), c = COn(key);
    if (r && !c) return End(equal, stricterOrEqual);
    // A flag on only in the candidate costs equality but not strictness, and the remaining keys
    // are still checked.
    if (!r && c) equal = false;
  }
  return false;
}

bool NoExtraFlag::Evaluate(bool& equal, bool& stricterOrEqual) {
  const bool r = ROn(fKey), c = COn(fKey);
  if (r && !c) equal = false;
  if (!r && c) return End(equal, stricterOrEqual);
  return false;
}

// The values count only when both flags are on; 3 against 7 with both off changes nothing. A flag
// on only in the reference clears equal, one on only in the candidate ends the comparison.
bool FlagValue::Evaluate(bool& equal, bool& stricterOrEqual) {
  const bool r = ROn(fFlag), c = COn(fFlag);
  if (r) {
    if (!c) equal = false;
    else if (CInt(fValue) != RInt(fValue)) return End(equal, stricterOrEqual);
  } else if (c) {
    return End(equal, stricterOrEqual);
  }
  return false;
}

// Unlike in FlagValue, the values count even with both flags off, where a difference ends the
// comparison. With the flag on only in the candidate, 5 against 5 ends it, while 7 against 5 just
// clears equal.
bool CompareFlagValue::Evaluate(bool& equal, bool& stricterOrEqual) {
  const bool r = ROn(fFlag), c = COn(fFlag);
  const bool sameValue = CInt(fValue) == RInt(fValue);
  if (r) {
    if (!c || !sameValue) return End(equal, stricterOrEqual);
  } else if (c) {
    if (sameValue) return End(equal, stricterOrEqual);
    equal = false;
  } else if (!sameValue) {
    return End(equal, stricterOrEqual);
  }
  return false;
}

// The candidate's set must go first, as the test is one-sided. Absent keys read as operator 0 and
// value 0, which is the set below 0 and not an empty one.
bool Range::Evaluate(bool& equal, bool& stricterOrEqual) {
  GRangeList c, r;
  AddOperatorRange(c, CInt(fOperator), CInt(fValue));
  AddOperatorRange(r, RInt(fOperator), RInt(fValue));
  if (JudgeRangeSets(c, r, equal)) return End(equal, stricterOrEqual);
  return false;
}

// The second rule runs only if the first did not end the comparison, and it keeps an equal that
// the first has cleared.
bool Sequence::Evaluate(bool& equal, bool& stricterOrEqual) {
  if (fFirst->Evaluate(equal, stricterOrEqual)) return true;
  return fSecond->Evaluate(equal, stricterOrEqual);
}

}  // namespace SVKeyRules
