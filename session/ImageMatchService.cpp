#include "session/ImageMatchService.h"

namespace {
ImageMatchService* gService = nullptr;
}

void SetImageMatchService(ImageMatchService* service) {
  if (service == gService) return;
  ImageMatchService* old = gService;
  gService = service;
  delete old;
}

ImageMatchService* GetImageMatchService() { return gService; }
