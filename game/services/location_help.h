// Which country the user is in, at most once a day, and the two privacy flags drawn from it:
// the GDPR region (the European Economic Area) and the COPPA region (the United States). The
// answer of the IP-geolocation service (GET "<geo host>/json") is cached for 24 hours in
// "location.json"; when the service cannot be reached or its answer is not a flat object with a
// string "country", the device language stands in (cached too, but the next launch asks again).
// Lives on the ads facade's object, which calls ManualStart() right after adding it.
//   auto* loc = go->AddComponent<LocationHelp>();  loc->ManualStart();
//   ... later: if (loc->isGdprRegion) AskConsent();   LocationHelp::user_country (none until known)
// The geolocation host is a build setting (ORBITCAT_GEO_HOST); --geo-host overrides it.
#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/core/component.h"

namespace game {

class LocationHelp : public engine::Component {
 public:
  static constexpr const char* LocationFileName = "location.json";
  static constexpr int kFreshSeconds = 86400;  // a cached answer younger than this is used

  // The 30 GDPR country codes, upper case.
  static const std::set<std::string>& GdprCountries();
  // The country code as received (not upper-cased); none until the first answer.
  static inline std::optional<std::string> user_country;
  bool isGdprRegion = false;
  bool isCoppaRegion = false;
  // The region callback has run: the flags and user_country hold this launch's answer.
  bool regionKnown = false;

  // Looks the location up (cache younger than 24 h, else the service) and sets the flags.
  void ManualStart();
  // Hands a location document to `callback`: the cached one when younger than
  // frequencyInSeconds, else the service's answer (some frames later) or the fallback.
  void GetLocation(std::function<void(const std::string&)> callback, int frequencyInSeconds);
  static std::string LocationFilePath();

  // The geolocation host without a trailing '/'.
  static std::string ServiceHost();
  // The country the device language stands for: its two-letter code ("en" when it has none),
  // with "en" read as "US". The language comes from LC_ALL, else LC_MESSAGES, else LANG, else
  // the platform's preferred locale.
  static std::string SubstituteCountry();
  // The service's answer with "timestamp" set to now (the Unix time, as a string); the body
  // unchanged, with a warning, when it is not a flat object.
  static std::string AddTimestamp(const std::string& body);
  // Why the service's answer cannot stand for a location (empty when it can): the region
  // callback needs a flat object with the country code as a string.
  static std::string AnswerProblem(const std::string& body);

 private:
  engine::Routine FetchLocation(std::function<void(const std::string&)> callback);
  // The region callback of ManualStart.
  void ApplyRegion(const std::string& json);
};

}  // namespace game
