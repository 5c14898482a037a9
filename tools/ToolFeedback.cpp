/*
 * Keeps one shared set of entries, replaced whole by each set.
 */
#include "tools/ToolFeedback.h"

namespace {
ToolFeedbackEntries gEntries;
}  // namespace

void SetToolFeedbackEntries(const ToolFeedbackEntries& entries) { gEntries = entries; }

const ToolFeedbackEntries& GetToolFeedbackEntries() { return gEntries; }
