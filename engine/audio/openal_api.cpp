#include "engine/audio/openal_api.h"

#include <dlfcn.h>

#include <atomic>
#include <type_traits>

namespace engine::audio_detail {

// The shared library opened by the thread that opens the sound device.
constexpr const char* kOpenAlLibrary = "libopenal.so.1";

namespace {

// An entry of the table before (or without) OpenAL: does nothing, returns zero.
template <class F>
struct Silent;
template <class R, class... Args>
struct Silent<R (*)(Args...)> {
  static R Call(Args...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

constexpr OpenAl kSilent = {
#define ORBIT_OPENAL_SILENT(name, type) &Silent<type>::Call,
    ORBIT_OPENAL_FUNCTIONS(ORBIT_OPENAL_SILENT)
#undef ORBIT_OPENAL_SILENT
};

OpenAl loadedTable{};
// Published once the whole table is filled in, for the threads that call through it.
std::atomic<const OpenAl*> current{&kSilent};

std::string Load() {
  void* lib = dlopen(kOpenAlLibrary, RTLD_NOW | RTLD_LOCAL);  // stays loaded for the process
  if (!lib) {
    const char* why = dlerror();
    return std::string("Audio: could not load ") + kOpenAlLibrary + " (" + (why ? why : "not found") +
           "); the game plays without sound.";
  }
  OpenAl table{};
  const char* missing = nullptr;
#define ORBIT_OPENAL_LOOKUP(name, type)                   \
  table.name = reinterpret_cast<type>(dlsym(lib, #name)); \
  if (!table.name && !missing) missing = #name;
  ORBIT_OPENAL_FUNCTIONS(ORBIT_OPENAL_LOOKUP)
#undef ORBIT_OPENAL_LOOKUP
  if (missing)
    return std::string("Audio: ") + kOpenAlLibrary + " has no " + missing + "; the game plays without sound.";
  loadedTable = table;
  current.store(&loadedTable, std::memory_order_release);
  return "";
}

}  // namespace

const OpenAl& Al() { return *current.load(std::memory_order_acquire); }

const std::string& LoadOpenAl() {
  static const std::string problem = Load();
  return problem;
}

}  // namespace engine::audio_detail
