// The image-matching service: the object the Inspector publishes at init so
// that the document code can match images without linking the Inspector.
#pragma once

class ImageMatchService {
 public:
  virtual ~ImageMatchService() = default;
};

// Frees the published service and publishes the given one (null clears).
void SetImageMatchService(ImageMatchService* service);
ImageMatchService* GetImageMatchService();
