// The checker behind `orbitcat --check-remote FILE`: reads a settings or an eCPM floor document
// the way the game does and says, per key, whether the game knows it, whether its value converts,
// and what the game would use. For whoever edits the remote documents, before they ship.
//   std::ostringstream out;
//   int code = CheckRemoteDocument("remote/remote/orbit_cat.json", out);   // 0: all good
#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace game {

// Writes one line per key to `out`, then a summary. Returns 0 when every key is known and every
// value converts; 1 on any unknown key or unconvertible value, or a file that is not a JSON
// object. A document whose members are all arrays is an eCPM document, anything else settings.
int CheckRemoteDocument(const std::string& path, std::ostream& out);
// The same for a document's text; `name` heads the report.
int CheckRemoteText(std::string_view text, const std::string& name, std::ostream& out);

}  // namespace game
