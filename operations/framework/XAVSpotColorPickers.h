// The spot colour pickers that operation editors open: one over the spot
// colours of the current document, one over the colour repository, and
// whether there is a current document at all. The panels, which sit above
// the operations, install them at start-up; without them nothing is picked
// and there is no current document.
#pragma once

class XAColor;

struct XAVSpotColorPickers {
  // Each runs its picker modally and fills the colour; false when cancelled.
  bool (*pickFromDocument)(XAColor& color) = nullptr;
  bool (*pickFromRepository)(XAColor& color) = nullptr;
  bool (*hasCurrentDocument)() = nullptr;
};

// Null withdraws them.
void SetSpotColorPickers(const XAVSpotColorPickers* pickers);

bool PickDocumentSpotColor(XAColor& color);
bool PickRepositorySpotColor(XAColor& color);
bool HasCurrentDocumentRecord();
