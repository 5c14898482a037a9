/*
 * Looks a text up by its id and converts it to the system encoding.
 */
#include "eggs/LocalizedSystemText.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"

GBytes GetLocalizedTextInSystemEncoding(int32_t id) {
  GBytes converted;
  GetLocalizedText(static_cast<uint32_t>(id)).ConvertTo(converted, GetSystemEncoding());
  return converted;
}
