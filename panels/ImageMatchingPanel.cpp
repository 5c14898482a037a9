#include "panels/ImageMatchingPanel.h"

uint8_t ShowImageMatchingPanel(int32_t mode) {
  ImageMatchingPanel panel(mode);
  return panel.Run(0, false) == panel.GetDefaultButton() ? 1 : 0;
}
