// Ad-load and show error codes of the mediation SDK and their readable descriptions, for the
// pacing handlers' log lines.
//   if (AdErrorHelper::IsKnown(error.code))
//     Log::Info(AdErrorHelper::GetDescription(static_cast<AdErrorCode>(error.code)));
#pragma once
#include <cstdint>
#include <string>

namespace game {

enum class AdErrorCode : int32_t {
  InitFailure = 508,
  MediationNoFill = 509,
  ServerResponseFailed = 510,
  NoInternetConnection = 520,
  PlacementCappingLimit = 524,
  DailyCapReached = 526,
  AuctionInfoMissing = 1007,
  RewardedVideoConflict = 1022,
  NoAvailableRewardedAds = 1023,
  EmptyWaterfall = 1035,
  InterstitialConflict = 1036,
  InterstitialLoadConflict = 1037,
  InterstitialShowException = 1039,
};

class AdErrorHelper {
 public:
  // The description of a code; "Unknown error code." for a value outside the enumeration.
  static std::string GetDescription(AdErrorCode code);
  // True when `code` is one of the AdErrorCode values.
  static bool IsKnown(int code);
};

}  // namespace game
