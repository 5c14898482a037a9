// The checks made before an Action List or a PDF Profile runs on a document,
// with the questions they ask: the same for every place that starts a run
// (the control panels and the list toolbars).
#pragma once

class ActionList;
class DatabaseItem;
class XAVActionSequence;

// Appends the list's actions to the sequence and checks them: a list with
// unknown selections or with broken OR, AND or NOT logic (or an incomplete
// action) is refused with its alert; unknown changes, unreadable parameters
// and actions of a newer version run only when the user agrees. False when
// the run must not take place; the sequence is then empty again (its
// operations deleted).
bool PrepareActionListRun(ActionList& list, XAVActionSequence& sequence);

// A PDF Profile written by a newer application runs only when the user
// agrees that its unknown part is ignored.
bool ConfirmProfileRun(const DatabaseItem& profile);
