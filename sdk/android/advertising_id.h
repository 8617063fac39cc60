// The device's advertising id on the desktop: a random id made on first use and kept in the
// data directory ("advertising_id.txt"), so it stays the same for the life of the install.
//   std::string id = AdvertisingId::Get();   // "3f1c2a4e-8b7d-4c2e-9a61-0f5e2b7c9d13"
#pragma once
#include <string>

namespace sdk::android {

class AdvertisingId {
 public:
  // The stored id; a missing or unreadable file gets a new id, written back.
  static std::string Get();
  // Forgets the id held in memory (the file stays); tests that change the data directory.
  static void ResetForTests();
};

}  // namespace sdk::android
