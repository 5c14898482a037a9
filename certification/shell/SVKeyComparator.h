// The rules that judge one check's settings when a certified document's PDF
// Profile (the candidate) is compared with a reference profile. A rule may
// only lower the two answers; when it answers true it has cleared both and
// the whole comparison ends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/GRangeList.h"
#include "foundation/base/GText.h"

class JobProfile;

// Relation codes, read with the candidate's value on the left.
enum : int32_t {
  kRelationLess = 1,
  kRelationAtMost = 2,
  kRelationEqual = 3,
  kRelationNotEqual = 4,
  kRelationAtLeast = 5,
  kRelationGreater = 6,
};

// Any other code never holds.
bool RelationHolds(double left, double right, int32_t relation);

class SVKeyComparator {
 public:
  SVKeyComparator(const JobProfile& candidate, const JobProfile& reference)
      : fCandidate(candidate), fReference(reference) {}
  virtual ~SVKeyComparator() = default;
  SVKeyComparator(const SVKeyComparator&) = delete;
  SVKeyComparator& operator=(const SVKeyComparator&) = delete;

  // True ends the comparison, with both answers already cleared.
  virtual bool Evaluate(bool& equal, bool& stricterOrEqual) = 0;

  // Clears both answers; always true, so that rules can answer with it.
  static bool End(bool& equal, bool& stricterOrEqual);

 protected:
  // Values of the candidate (C) and the reference (R): an absent key reads
  // as an empty text and so as 0.
  long CInt(int32_t key) const;
  long RInt(int32_t key) const;
  double CReal(int32_t key) const;
  double RReal(int32_t key) const;
  GText CText(int32_t key) const;
  GText RText(int32_t key) const;
  bool COn(int32_t key) const { return CInt(key) != 0; }
  bool ROn(int32_t key) const { return RInt(key) != 0; }

  const JobProfile& fCandidate;
  const JobProfile& fReference;
};

// The integer set of an operator and a value: 0 below, 1 up to, 2 only,
// 3 all but, 4 above, 5 from the value; any other operator gives nothing.
// The set is bounded by -2147483647 and 2147483646.
void AddOperatorRange(GRangeList& set, long op, long value);
// True when the candidate's set does not hold the reference's (the end);
// clears equal when the sets differ.
bool JudgeRangeSets(const GRangeList& candidate, const GRangeList& reference, bool& equal);

// The generic rules.
namespace SVKeyRules {

class Relation : public SVKeyComparator {
 public:
  Relation(const JobProfile& c, const JobProfile& r, int32_t key, int32_t relation)
      : SVKeyComparator(c, r), fKey(key), fRelation(relation) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fKey, fRelation;
};

// Real values, compared exactly.
class RealRelation : public SVKeyComparator {
 public:
  RealRelation(const JobProfile& c, const JobProfile& r, int32_t key, int32_t relation)
      : SVKeyComparator(c, r), fKey(key), fRelation(relation) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fKey, fRelation;
};

class TextEqual : public SVKeyComparator {
 public:
  TextEqual(const JobProfile& c, const JobProfile& r, int32_t key) : SVKeyComparator(c, r), fKey(key) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fKey;
};

// Each flag that the reference turns on must be on in the candidate.
class FlagList : public SVKeyComparator {
 public:
  FlagList(const JobProfile& c, const JobProfile& r, std::vector<int32_t> keys)
      : SVKeyComparator(c, r), fKeys(std::move(keys)) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  std::vector<int32_t> fKeys;
};

// A flag that lets a check ignore something: the candidate may not ignore
// more than the reference.
class NoExtraFlag : public SVKeyComparator {
 public:
  NoExtraFlag(const JobProfile& c, const JobProfile& r, int32_t key) : SVKeyComparator(c, r), fKey(key) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fKey;
};

class FlagValue : public SVKeyComparator {
 public:
  FlagValue(const JobProfile& c, const JobProfile& r, int32_t flag, int32_t value)
      : SVKeyComparator(c, r), fFlag(flag), fValue(value) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fFlag, fValue;
};

class CompareFlagValue : public SVKeyComparator {
 public:
  CompareFlagValue(const JobProfile& c, const JobProfile& r, int32_t flag, int32_t value)
      : SVKeyComparator(c, r), fFlag(flag), fValue(value) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fFlag, fValue;
};

// The sets of an operator key and a value key.
class Range : public SVKeyComparator {
 public:
  Range(const JobProfile& c, const JobProfile& r, int32_t op, int32_t value)
      : SVKeyComparator(c, r), fOperator(op), fValue(value) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  int32_t fOperator, fValue;
};

class Sequence : public SVKeyComparator {
 public:
  Sequence(const JobProfile& c, const JobProfile& r, std::unique_ptr<SVKeyComparator> a,
           std::unique_ptr<SVKeyComparator> b)
      : SVKeyComparator(c, r), fFirst(std::move(a)), fSecond(std::move(b)) {}
  bool Evaluate(bool& equal, bool& stricterOrEqual) override;

 private:
  std::unique_ptr<SVKeyComparator> fFirst, fSecond;
};

}  // namespace SVKeyRules
