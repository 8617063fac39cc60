/*
 * Turns the mediation SDK's error codes into readable text. Both methods search one table, so a
 * code is known exactly when it has a description here. A caller with a raw number asks IsKnown
 * first and casts to the enumeration only on true.
 */
#include "game/ads/ad_error_helper.h"

#include <array>
#include <utility>

namespace game {
namespace {

// The size is written out, so it must change with the rows. One row too many does not compile; one
// too few leaves an entry with code 0 and a null text, which GetDescription would then turn into a
// string for code 0.
constexpr std::array<std::pair<AdErrorCode, const char*>, 13> kDescriptions = {{
    {AdErrorCode::InitFailure, "Init failure of the mediation/Network, or API mode mismatch."},
    {AdErrorCode::MediationNoFill, "Show Fail: No ads to show."},
    {AdErrorCode::ServerResponseFailed, "Load Fail: Server response failed."},
    {AdErrorCode::NoInternetConnection, "Show Fail: No internet connection."},
    {AdErrorCode::PlacementCappingLimit, "Show Fail: Placement has reached its pace or capping limit."},
    {AdErrorCode::DailyCapReached, "Show Fail: Ad unit has reached its daily cap per session."},
    {AdErrorCode::AuctionInfoMissing, "Auction Fail: Auction request did not contain all required information."},
    {AdErrorCode::RewardedVideoConflict, "Show Fail: Cannot show a rewarded video while another is showing."},
    {AdErrorCode::NoAvailableRewardedAds, "Show Fail: No available rewarded video ads to show."},
    {AdErrorCode::EmptyWaterfall, "Empty Waterfall: No ads available in the waterfall."},
    {AdErrorCode::InterstitialConflict, "Show Fail: Cannot show an interstitial while another is showing."},
    {AdErrorCode::InterstitialLoadConflict, "Load Fail: Cannot load an interstitial while another is showing."},
    {AdErrorCode::InterstitialShowException, "Exception while calling show interstitial."},
}};

}  // namespace

std::string AdErrorHelper::GetDescription(AdErrorCode code) {
  // The first match wins, so a second row for the same code would never be reached.
  for (const auto& [c, text] : kDescriptions)
    if (c == code) return text;
  return "Unknown error code.";
}

bool AdErrorHelper::IsKnown(int code) {
  // Compares as plain numbers, so a value outside the enumeration needs no cast: 509 gives true,
  // 511 gives false.
  for (const auto& entry : kDescriptions)
    if (static_cast<int>(entry.first) == code) return true;
  return false;
}

}  // namespace game
