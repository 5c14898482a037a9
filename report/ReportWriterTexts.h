// The texts the report writer writes into the record files.
#pragma once

// Registers them for "enUS"; an id registered before keeps its text.
void RegisterReportWriterTexts();
