// The upgrade of an old-format profile (major version 1) into the current
// format in place: the old settings are read, the current settings derived
// from them, the version set to (2, 0), every old setting removed and the
// derived ones written. A check the old profile does not hold stays off, as
// the old settings' own checks read it.
#pragma once

class GText;
class JobProfile;

void UpgradeProfileKeys(JobProfile& profile);

// Two reals of an old point setting ("x y"); missing numbers read 0.
class ProfilePoint {
 public:
  void Parse(const GText& text);
  double X() const { return fX; }
  double Y() const { return fY; }

 private:
  double fX = 0, fY = 0;
};
