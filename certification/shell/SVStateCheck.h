// The certification plug-in's evaluation of the Sealify PDF State check:
// whether the visited document is certified, with the PDF Profile the check
// names, and preflighted as the check asks.
#pragma once

#include <cstdint>

class XANode;
class XAVCheckSealvantState;

// The result bits for the document (0: no hit): 2 not certified; 4 the
// certified profile differs from the one the check names (nothing is
// compared when it names none); 8 not preflighted; 16 not preflighted
// without errors.
int32_t EvaluateSealvantState(const XAVCheckSealvantState& check, XANode& document);
// Publishes the evaluation to the check (null: withdraws it).
void InstallSealvantStateEvaluation(bool install);
