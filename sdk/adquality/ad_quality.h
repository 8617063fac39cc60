// The ad-quality companion of the mediation SDK on the desktop: it is started with the app key
// and logs what it is told; there is nothing to watch on the desktop.
//   AdQuality::Initialize("85460dcd5");
#pragma once
#include <string>

namespace sdk::adquality {

class AdQuality {
 public:
  // Starts the companion for the app key (logged); a second call is logged and ignored.
  static void Initialize(const std::string& appKey);
  static bool isInitialized();
  // The app key it was started with ("" before).
  static const std::string& appKey();
  static void ResetForTests();
};

}  // namespace sdk::adquality
