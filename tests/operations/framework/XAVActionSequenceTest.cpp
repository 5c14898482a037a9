// Action sequences: the postfix condition check with its messages, the
// evaluation list with separators, operators and dependencies, ownership,
// and the operators and separator on the bit stacks of real elements.
#include "operations/framework/XAVActionSequence.h"

#include "operations/actions/XAVSequenceSeparator.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

class SequenceTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterSequenceSeparatorMaker();
    RegisterSelectionOperatorMaker();
  }
  void TearDown() override {
    SetSequenceSeparatorMaker(nullptr);
    SetSelectionOperatorMaker(nullptr);
    FrameworkTest::TearDown();
  }
  // S a selection, A an action, C a check; O, N, D the operators OR, AND, NOT
  // (each with its name); F an action whose parameters are wrong, Q one that
  // refuses them without saying why.
  void Fill(XAVActionSequence& seq, const std::string& items) {
    for (char c : items) {
      switch (c) {
        case 'S': seq.Append(new ProbeOperation(2000, 1, &deleted, "Select by line weight")); break;
        case 'A': seq.Append(new ProbeOperation(1010, 2, &deleted, "Line Weight")); break;
        case 'C': seq.Append(new ProbeOperation(3140, 3, &deleted)); break;
        case 'O': seq.Append(new XAVSelectionOperator(kOrOperator)); break;
        case 'N': seq.Append(new XAVSelectionOperator(kAndOperator)); break;
        case 'D': seq.Append(new XAVSelectionOperator(kNotOperator)); break;
        case 'F': {
          auto* bad = new ProbeOperation(1010, 2, &deleted);
          bad->fFault = "Line %1: the weight is missing";
          seq.Append(bad);
          break;
        }
        case 'Q': {
          auto* quiet = new ProbeOperation(1010, 2, &deleted);
          quiet->fRefusesSilently = true;
          seq.Append(quiet);
          break;
        }
      }
    }
  }
  // One letter per entry: S selection, A action, C check, P separator, &
  // the AND operator, * Select All.
  static std::string Shape(const XAVActionSequence& seq) {
    std::string out;
    for (int32_t i = 0; i < seq.Count(); ++i) {
      XAVOperation* op = seq.At(i);
      if (dynamic_cast<XAVSequenceSeparator*>(op)) out += 'P';
      else if (op->GetTypeCode() == 1217) out += '&';
      else if (op->GetTypeCode() == 1215) out += '*';
      else out += "?SAC"[op->GetKind()];
    }
    return out;
  }
  int deleted = 0;
};

TEST_F(SequenceTest, ConditionsAreCheckedInPostfixOrder) {
  struct Case {
    const char* items;
    int32_t result;
    int32_t line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"", 0, -1, "Correct"},
      {"SO", 1, 2, "Line 2: OR without two elements on the stack"},
      {"SSO", 0, -1, "Correct"},
      {"SN", 1, 2, "Line 2: AND without two elements on the stack"},
      {"D", 1, 1, "Line 1: NOT without an element on the stack"},
      {"SDSN", 0, -1, "Correct"},
      {"SSS", 0, -1, "Correct"},           // bits left over are not a fault
      {"ASSOAN", 1, 6, "Line 6: AND without two elements on the stack"},
      {"SSOSNAD", 0, -1, "Correct"},
      {"SAF", 2, 3, "Line 3: the weight is missing"},
      {"FO", 2, 1, "Line 1: the weight is missing"},  // the item's own fault comes first
      {"SAQ", 2, 3, "Incomplete action on line 3"},   // a fault without words still names its line
  };
  for (const Case& c : cases) {
    XAVActionSequence seq(0, 0, -1, -1);
    Fill(seq, c.items);
    GText message;
    int32_t line = 99;
    EXPECT_EQ(seq.ValidateConditions(message, &line), c.result) << c.items;
    EXPECT_EQ(line, c.line) << c.items;
    EXPECT_EQ(message, GText(c.message)) << c.items;
    seq.Clear();
  }
}

TEST_F(SequenceTest, EvaluationListsInsertSeparatorsAndOperators) {
  struct Case {
    int32_t mode;
    const char* items;
    const char* shape;
    std::vector<int32_t> lines;
  };
  const std::vector<Case> cases = {
      {2, "SSASA", "SSP&ASP&A", {0, 1, -1, -1, 2, 3, -1, -1, 4}},
      {2, "ASA", "ASP&A", {0, 1, -1, -1, 2}},
      {2, "SC", "SP&C", {0, -1, -1, 1}},
      {0, "ASA", "*ASA", {-1, 0, 1, 2}},
      {0, "SA", "SA", {0, 1}},
      {1, "C", "*C", {-1, 0}},
      {0, "", "", {}},
  };
  for (const Case& c : cases) {
    XAVActionSequence seq(1010, c.mode, 2, 5);
    Fill(seq, c.items);
    GArray<int32_t> lines;
    std::unique_ptr<XAVActionSequence> list(seq.BuildEvaluationList2(lines));
    EXPECT_EQ(Shape(*list), c.shape) << c.mode << c.items;
    EXPECT_EQ(std::vector<int32_t>(lines.begin(), lines.end()), c.lines) << c.mode << c.items;
    EXPECT_EQ(list->GetMode(), c.mode);
    EXPECT_EQ(list->GetFirstPage(), 2);
    EXPECT_EQ(list->GetLastPage(), 5);
    EXPECT_EQ(list->GetTypeCode(), 1010);
    const int before = deleted;
    list.reset();
    EXPECT_EQ(deleted, before) << "the user's operations outlive the evaluation list";
    const int items = seq.Count();
    seq.Clear();
    EXPECT_EQ(deleted, before + items);
    EXPECT_EQ(seq.Count(), 0);
  }
}

TEST_F(SequenceTest, DependenciesExpandInPlace) {
  XAVActionSequence seq(0, 1, -1, -1);
  auto* counter = new ProbeOperation(9001, 2, &deleted);
  auto* inner = new ProbeOperation(9002, 2, &deleted);
  auto* op = new ProbeOperation(9003, 2, &deleted);
  op->dependencies = {counter, op};
  inner->dependencies = {op, inner};          // expands op to counter, op
  auto* missing = new ProbeOperation(9004, 2, &deleted);
  missing->dependencies = {counter};           // does not list itself: it does not run
  auto* loop = new ProbeOperation(9005, 2, &deleted);
  auto* back = new ProbeOperation(9006, 2, &deleted);
  loop->dependencies = {back, loop};
  back->dependencies = {loop, back};           // leads back: the entry stands for itself
  for (XAVOperation* o : {static_cast<XAVOperation*>(inner), static_cast<XAVOperation*>(missing),
                          static_cast<XAVOperation*>(loop)})
    seq.Append(o);
  seq.SetParameters(1, -1, -1);
  std::unique_ptr<XAVActionSequence> list(seq.BuildEvaluationList());
  std::vector<int32_t> codes;
  for (int32_t i = 0; i < list->Count(); ++i) codes.push_back(list->At(i)->GetTypeCode());
  EXPECT_EQ(codes, (std::vector<int32_t>{1215, 9001, 9003, 9002, 9001, 9005, 9006, 9005}));
  list.reset();
  seq.Clear();
  delete counter;
  delete op;
  delete back;
}

TEST_F(SequenceTest, SharedItemsAndTheFirstActionsDescription) {
  XAVActionSequence seq(0, 2, -1, -1), copy(7, -1, 0, 0);
  Fill(seq, "SSA");
  copy.Assign(seq);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.At(2), seq.At(2));
  EXPECT_EQ(copy.GetMode(), 2);
  EXPECT_EQ(copy.GetTypeCode(), 0);
  seq.Insert(99, new ProbeOperation(3140, 3, &deleted));   // past the end: appended
  seq.Insert(-4, new ProbeOperation(2000, 1, &deleted));   // before the start: first
  EXPECT_EQ(Shape(seq), "SSSAC");
  GText description("stale");
  seq.DescribeFirstAction(description);
  EXPECT_EQ(description, GText("Line Weight"));
  XAVActionSequence selections(0, 2, -1, -1);
  Fill(selections, "SS");
  selections.DescribeFirstAction(description);
  EXPECT_TRUE(description.Length() == 0);
  selections.Clear();
  seq.Clear();
}

TEST_F(SequenceTest, OperatorsAndTheSeparatorWorkOnTheBitStacksOfRealElements) {
  OpenTree("0 0 10 10 re f 20 20 10 10 re f 40 40 10 10 re f");
  At(0).SetMark(true);
  At(2).SetMark(true);
  // Selections left 1, 0, 1 on the three elements; the separator and AND
  // keep only the marked elements among them.
  At(0).PushBit(true);
  At(1).PushBit(false);
  At(2).PushBit(false);
  std::unique_ptr<XAVOperation> separator(new XAVSequenceSeparator);
  tree->AcceptExecute(*separator);
  XAVSelectionOperator andOp(kAndOperator);
  tree->AcceptExecute(andOp);
  EXPECT_TRUE(At(0).TopBit());
  EXPECT_FALSE(At(1).TopBit());
  EXPECT_FALSE(At(2).TopBit());
  XAVSelectionOperator notOp(kNotOperator), selectAll(kSelectAllOperator), orOp(kOrOperator);
  tree->AcceptExecute(notOp);  // 0 1 1
  tree->AcceptExecute(selectAll);
  tree->AcceptExecute(orOp);   // 1 1 1
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(At(i).TopBit()) << i;
  EXPECT_EQ(XAVSelectionOperator(9).GetTypeCode(), 1214);
  GText name;
  orOp.GetName(name);
  EXPECT_EQ(name, GText("OR"));
}

}  // namespace
