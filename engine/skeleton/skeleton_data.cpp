/*
 * Turns skeleton JSON into read-only data in which names have been replaced by indices. Load tries
 * a cache keyed by path, then reads the file under a size cap and passes the text to FromJson,
 * which parses it under a depth limit and runs Reader over the result. Reader works through the
 * sections in a fixed order, since later ones look up names that earlier ones stored. Missing,
 * oversized or malformed input ends in a warning and empty data rather than null, so callers need
 * no null check.
 */
#include "engine/core/assets.h"
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Nesting deeper than this is refused (the format needs 7 levels).
constexpr int kMaxJsonDepth = 32;

using json = nlohmann::ordered_json;

void Warn(std::string_view source, const std::string& what) {
  Debug::LogWarning("[Skeleton] " + what + ": " + std::string(source));
}

// Reads a member as a finite float; false when it is there but not a number.
bool ReadFloat(const json& obj, const char* key, float& out) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return true;  // keep the default
  // The output is written only after both checks pass, so a refused value leaves it as it was.
  if (!it->is_number()) return false;
  double v = it->get<double>();
  if (!std::isfinite(v)) return false;
  out = static_cast<float>(v);
  return true;
}

// Stricter than ReadFloat: a missing, non-string or empty member is a failure, which makes every
// name read through here compulsory.
bool ReadString(const json& obj, const char* key, std::string& out) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return !out.empty();
}

// Fills `data` from the parsed document; on failure returns the reason and leaves `data` partial.
class Reader {
 public:
  // Keeps only a reference, so the data must outlive the reader.
  explicit Reader(SkeletonData& data) : d_(data) {}

  bool Read(const json& doc) {
    if (!doc.is_object()) return Fail("the document is not an object");
    if (auto it = doc.find("reference"); it != doc.end() && it->is_object()) {
      if (!ReadFloat(*it, "width", d_.referenceWidth) || !ReadFloat(*it, "height", d_.referenceHeight))
        return Fail("bad reference size");
    }
    // The order matters: slots refer to bones and attachments, skins to slots and attachments,
    // animations to bones, slots and attachments. Evaluation stops at the first failure, so
    // `reason` describes that one.
    return Bones(doc) && Attachments(doc) && Slots(doc) && Skins(doc) && Animations(doc);
  }

  std::string reason;

 private:
  // Returns false so that a check can record its reason and leave in a single return statement.
  bool Fail(std::string why) {
    reason = std::move(why);
    return false;
  }

  bool Bones(const json& doc) {
    auto it = doc.find("bones");
    // At least one bone is required, so the document "{}" fails here and becomes empty data.
    if (it == doc.end() || !it->is_array() || it->empty()) return Fail("no bones");
    for (const json& b : *it) {
      BoneData bone;
      if (!b.is_object() || !ReadString(b, "name", bone.name)) return Fail("a bone without a name");
      if (d_.FindBone(bone.name) >= 0) return Fail("bone " + bone.name + " appears twice");
      auto parent = b.find("parent");
      if (parent != b.end() && !parent->is_null()) {
        if (!parent->is_string()) return Fail("bone " + bone.name + " has a bad parent");
        // Only bones already stored can be found, so an unknown parent, a later one and the bone
        // itself are all refused. That rules out cycles and lets world matrices be computed in one
        // forward pass.
        bone.parent = d_.FindBone(parent->get<std::string>());
        if (bone.parent < 0) return Fail("bone " + bone.name + " comes before its parent");
      } else if (!d_.bones.empty()) {
        // Only the first bone may lack a parent, which makes index 0 the single root.
        return Fail("bone " + bone.name + " is a second root");
      }
      if (!ReadFloat(b, "x", bone.x) || !ReadFloat(b, "y", bone.y) || !ReadFloat(b, "rotation", bone.rotation) ||
          !ReadFloat(b, "scale_x", bone.scaleX) || !ReadFloat(b, "scale_y", bone.scaleY))
        return Fail("bone " + bone.name + " has a bad value");
      d_.bones.push_back(std::move(bone));
    }
    return true;
  }

  bool Attachments(const json& doc) {
    auto it = doc.find("attachments");
    if (it == doc.end()) return true;
    if (!it->is_object()) return Fail("attachments is not an object");
    for (auto& [name, a] : it->items()) {
      AttachmentData att;
      att.name = name;
      // Absent numbers keep their defaults, and a size of zero is accepted; only negative sizes
      // are refused.
      if (!a.is_object() || !ReadFloat(a, "x", att.x) || !ReadFloat(a, "y", att.y) ||
          !ReadFloat(a, "rotation", att.rotation) || !ReadFloat(a, "width", att.width) ||
          !ReadFloat(a, "height", att.height) || att.width < 0 || att.height < 0)
        return Fail("attachment " + name + " has a bad value");
      d_.attachments.push_back(std::move(att));
    }
    return true;
  }

  // An attachment name, or null for none; false when it names no attachment.
  bool AttachmentRef(const json& v, int& out) {
    // Set before the checks so that null succeeds with -1, the index that shows nothing.
    out = -1;
    if (v.is_null()) return true;
    if (!v.is_string()) return false;
    out = d_.FindAttachment(v.get<std::string>());
    return out >= 0;
  }

  bool Slots(const json& doc) {
    auto it = doc.find("slots");
    if (it == doc.end()) return true;
    if (!it->is_array()) return Fail("slots is not a list");
    std::vector<std::pair<double, SlotData>> ordered;
    for (const json& s : *it) {
      SlotData slot;
      std::string bone;
      if (!s.is_object() || !ReadString(s, "name", slot.name)) return Fail("a slot without a name");
      // The lookup runs only when the bone name was read, and the index is stored in the slot as
      // part of the test.
      if (!ReadString(s, "bone", bone) || (slot.bone = d_.FindBone(bone)) < 0)
        return Fail("slot " + slot.name + " has no bone");
      auto att = s.find("attachment");
      if (att != s.end() && !AttachmentRef(*att, slot.attachment))
        return Fail("slot " + slot.name + " names an unknown attachment");
      // Duplicates are looked for in the local list because d_.slots stays empty until the sort is
      // done.
      for (auto& [_, other] : ordered)
        if (other.name == slot.name) return Fail("slot " + slot.name + " appears twice");
      // A slot without an order uses its place in the list. Slots A, B with order -1, and C get 0,
      // -1 and 2, so they end up as B, A, C.
      double order = static_cast<double>(ordered.size());
      if (auto o = s.find("order"); o != s.end()) {
        if (!o->is_number()) return Fail("slot " + slot.name + " has a bad order");
        order = o->get<double>();
      }
      ordered.emplace_back(order, std::move(slot));
    }
    // Position after this sort is the slot's index and its drawing order, later slots covering
    // earlier ones. It must be final before skins and animations store slot indices. Being stable,
    // the sort keeps slots of equal order as listed.
    std::stable_sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [_, slot] : ordered) d_.slots.push_back(std::move(slot));
    return true;
  }

  bool Skins(const json& doc) {
    auto it = doc.find("skins");
    if (it == doc.end()) return true;
    if (!it->is_array()) return Fail("skins is not a list");
    for (const json& s : *it) {
      SkinData skin;
      if (!s.is_object() || !ReadString(s, "name", skin.name)) return Fail("a skin without a name");
      if (d_.FindSkin(skin.name)) return Fail("skin " + skin.name + " appears twice");
      auto slots = s.find("slots");
      if (slots != s.end()) {
        if (!slots->is_object()) return Fail("skin " + skin.name + " has bad slots");
        for (auto& [slotName, images] : slots->items()) {
          int slot = d_.FindSlot(slotName);
          if (slot < 0 || !images.is_object()) return Fail("skin " + skin.name + " names an unknown slot");
          for (auto& [attName, path] : images.items()) {
            int att = d_.FindAttachment(attName);
            if (att < 0 || !path.is_string()) return Fail("skin " + skin.name + " has a bad image for " + attName);
            // The slot goes in the high 32 bits and the attachment in the low ones: slot 2 with
            // attachment 5 gives 8589934592 + 5 = 8589934597. Both indices were checked to be
            // non-negative, and SkinData::Image must build its key the same way.
            skin.images[(static_cast<long long>(slot) << 32) | att] = path.get<std::string>();
          }
        }
      }
      d_.skins.push_back(std::move(skin));
    }
    return true;
  }

  // Reads one timeline's keys of whatever type: the time is handled here and `fill` reads the
  // rest, returning false to refuse the key. A failure may leave `out` partly filled, which does
  // no harm because the whole document is then dropped.
  template <class Key, class Fill>
  bool Keys(const json& list, std::vector<Key>& out, Fill fill) {
    if (!list.is_array()) return false;
    for (const json& k : list) {
      Key key;
      if (!k.is_object() || !ReadFloat(k, "time", key.time) || key.time < 0 || !fill(k, key))
        return false;
      out.push_back(key);
    }
    // Keys may be listed in any order. Times 0.5, 0, 0.5 become 0, 0.5, 0.5, with the two equal
    // ones still in file order.
    std::stable_sort(out.begin(), out.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    return true;
  }

  bool Animations(const json& doc) {
    auto it = doc.find("animations");
    if (it == doc.end()) return true;
    if (!it->is_object()) return Fail("animations is not an object");
    for (auto& [name, a] : it->items()) {
      Animation anim;
      anim.name = name;
      if (!a.is_object() || !ReadFloat(a, "duration", anim.duration) || anim.duration < 0)
        return Fail("animation " + name + " has a bad duration");
      // A `loop` that is not a boolean is ignored and the default stays, whereas a bad duration
      // refuses the document.
      if (auto loop = a.find("loop"); loop != a.end() && loop->is_boolean()) anim.loop = loop->get<bool>();
      if (!AnimBones(a, anim) || !AnimSlots(a, anim)) return Fail("animation " + name + " has bad keys");
      d_.animations.push_back(std::move(anim));
    }
    return true;
  }

  bool AnimBones(const json& a, Animation& anim) {
    auto it = a.find("bones");
    if (it == a.end()) return true;
    if (!it->is_object()) return false;
    for (auto& [boneName, tl] : it->items()) {
      BoneTimeline line;
      line.bone = d_.FindBone(boneName);
      if (line.bone < 0 || !tl.is_object()) return false;
      auto vec = [](const json& k, VectorKey& key) { return ReadFloat(k, "x", key.x) && ReadFloat(k, "y", key.y); };
      for (auto& [kind, keys] : tl.items()) {
        // The kind picks both the target list and the way a key is read. An unknown kind counts as
        // a failure, so a misspelt one is reported instead of being skipped.
        bool ok = kind == "rotate"
                      ? Keys(keys, line.rotate,
                             [](const json& k, RotateKey& key) { return ReadFloat(k, "angle", key.angle); })
                  : kind == "translate" ? (Keys(keys, line.translate, vec))
                  : kind == "scale"     ? (Keys(keys, line.scale,
                                                [&](const json& k, VectorKey& key) {
                                                  // Must come before `vec`, which leaves absent axes
                                                  // alone. A scale key with only x = 2 therefore
                                                  // becomes (2, 1) and does not alter y.
                                                  key.x = key.y = 1;
                                                  return vec(k, key);
                                                }))
                                        : false;
        if (!ok) return false;
      }
      anim.bones.push_back(std::move(line));
    }
    return true;
  }

  bool AnimSlots(const json& a, Animation& anim) {
    auto it = a.find("slots");
    if (it == a.end()) return true;
    if (!it->is_object()) return false;
    for (auto& [slotName, tl] : it->items()) {
      SlotTimeline line;
      line.slot = d_.FindSlot(slotName);
      if (line.slot < 0 || !tl.is_object()) return false;
      for (auto& [kind, keys] : tl.items()) {
        if (kind != "attachment") return false;
        bool ok = Keys(keys, line.attachment, [&](const json& k, AttachmentKey& key) {
          auto n = k.find("name");
          // The name has to be present but may be null, which makes the key hide the slot from
          // that time on.
          return n != k.end() && AttachmentRef(*n, key.attachment);
        });
        if (!ok) return false;
      }
      anim.slots.push_back(std::move(line));
    }
    return true;
  }

  SkeletonData& d_;
};

// Paths starting with a slash are used as they are; others go through Assets::Path.
std::string ResolvePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return Assets::Path(path);
}

// The source is kept even without content, so later messages, such as the one for an unknown skin,
// can still name the file.
std::shared_ptr<const SkeletonData> Empty(std::string_view source) {
  auto d = std::make_shared<SkeletonData>();
  d->source = std::string(source);
  return d;
}

// A function-local static is built on first use, so it is ready whenever Load runs, even during
// start-up of other statics.
std::map<std::string, std::shared_ptr<const SkeletonData>>& Cache() {
  static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
  return cache;
}

// The file's bytes, or nothing (with a warning) when it is missing, unreadable or too large.
bool ReadCapped(const std::string& file, const std::string& source, std::string& out) {
  std::error_code ec;
  // The error_code overload reports a missing file through `ec` instead of throwing.
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    Warn(source, "cannot read the skeleton file");
    return false;
  }
  if (size > SkeletonData::kMaxFileBytes) {
    Warn(source, "skeleton file too large (" + std::to_string(size) + " bytes, limit " +
                     std::to_string(SkeletonData::kMaxFileBytes) + ")");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  // One byte more than the limit is requested so that growth after the size check shows. With a
  // limit of 10 the buffer holds 11: reading 11 bytes means refusal, 10 or fewer pass. The buffer
  // is then cut to what was read.
  out.resize(SkeletonData::kMaxFileBytes + 1);
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  out.resize(static_cast<size_t>(in.gcount()));
  if (out.size() > SkeletonData::kMaxFileBytes) {  // grew while we looked
    Warn(source, "skeleton file too large");
    return false;
  }
  // Only `bad` is tested, because reaching the end before the buffer is full sets the fail bit on
  // every normal read.
  if (in.bad()) {
    Warn(source, "cannot read the skeleton file");
    return false;
  }
  return true;
}

}  // namespace

// Expects a non-negative attachment: -1 would set all the high bits and wipe out the slot number.
// AttachmentImage filters that case first. The returned pointer lives as long as the skin's entry.
const std::string* SkinData::Image(int slot, int attachment) const {
  auto it = images.find((static_cast<long long>(slot) << 32) | attachment);
  return it == images.end() ? nullptr : &it->second;
}

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(std::string_view text, std::string_view source) {
  bool tooDeep = false;
  json::parser_callback_t limitDepth = [&](int depth, json::parse_event_t event, json&) {
    // Depth counts from 0 at the outermost value, so 32 nested levels pass and the 33rd is
    // refused.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
      tooDeep = true;
      return false;  // drop the value; the whole document is refused below
    }
    return true;
  };
  // With exceptions off, invalid text yields a discarded value, tested next. `tooDeep` needs its
  // own test because dropping a nested value can leave a document that looks valid.
  json doc = json::parse(text.begin(), text.end(), limitDepth, /*allow_exceptions=*/false);
  if (doc.is_discarded() || tooDeep) {
    Warn(source, tooDeep ? "skeleton file nests too deep" : "skeleton file is not valid JSON");
    return Empty(source);
  }
  auto data = std::make_shared<SkeletonData>();
  data->source = std::string(source);
  Reader reader(*data);
  if (!reader.Read(doc)) {
    Warn(source, "skeleton file is malformed (" + reader.reason + ")");
    // The half-filled data is abandoned for a fresh empty object, so callers never see a partly
    // read skeleton.
    return Empty(source);
  }
  return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path) {
  static std::once_flag hook;
  // Registered once, on the first Load, however many skeletons follow.
  std::call_once(hook, [] {
    Resources::AddUnloadHook([] {
      // A count of 1 means the cache is the sole owner. Data still shared by a skeleton stays and
      // is handed out again by the next Load.
      std::erase_if(Cache(), [](auto& entry) { return entry.second.use_count() == 1; });
    });
  });
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string text;
  auto data = ReadCapped(ResolvePath(path), path, text) ? FromJson(text, path) : Empty(path);
  // Empty results are cached too, so a broken file is not read and warned about on every Load
  // while its entry remains.
  cache[path] = data;
  return data;
}

std::vector<std::string> SkeletonData::SkinNames() const {
  std::vector<std::string> names;
  for (auto& s : skins) names.push_back(s.name);
  return names;
}

// The first match wins and -1 means absent, a result the reader relies on for both duplicate and
// unknown-name checks.
int SkeletonData::FindBone(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::FindAttachment(std::string_view name) const {
  for (size_t i = 0; i < attachments.size(); ++i)
    if (attachments[i].name == name) return static_cast<int>(i);
  return -1;
}

// Points into the skins vector, so adding a skin may invalidate it. The reader, which is still
// adding skins, uses the result only as a test for existence.
const SkinData* SkeletonData::FindSkin(std::string_view name) const {
  for (auto& s : skins)
    if (s.name == name) return &s;
  return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  for (auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace engine
