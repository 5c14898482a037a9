// The progress-factory slot of the edit framework, published at plug-in
// start under the name of the image-matching service: the object that makes
// the two visible kinds of progress object, so that the document code shows
// progress without linking the code that displays it.
#pragma once

class GProgressBase;

class ImageMatchService {
 public:
  virtual ~ImageMatchService() = default;
  // A new progress object owned by the caller: the host's document progress
  // bar, or the wait cursor for the life of the object.
  virtual GProgressBase* CreateMonitorProgress();
  virtual GProgressBase* CreateWaitCursorProgress();
};

// Frees the published service and publishes the given one (null clears).
void SetImageMatchService(ImageMatchService* service);
ImageMatchService* GetImageMatchService();
