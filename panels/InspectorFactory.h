// The Inspector's factory object: made at init and published as the
// image-matching service, so the document code reaches the Inspector's image
// matching through the service slot alone.
#pragma once

#include "session/ImageMatchService.h"

class InspectorFactory : public ImageMatchService {
 public:
  InspectorFactory() = default;
  ~InspectorFactory() override = default;
};
