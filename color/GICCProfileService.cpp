#include "color/GICCProfileService.h"

namespace {
GICCProfileService* gService = nullptr;
}

GICCProfileService::~GICCProfileService() = default;

GICCProfileService* GICCProfileService::Get() { return gService; }

void GICCProfileService::Install(GICCProfileService* service) {
  GICCProfileService* old = gService;
  gService = service;
  delete old;
}
