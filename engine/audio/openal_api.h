// Private to engine/audio: OpenAL's functions, looked up in the shared library when the sound
// device first opens (on the thread that opens it, from the second frame), so start-up never
// loads OpenAL and the libraries it brings. Every call goes through the table:
//   if (!audio_detail::LoadOpenAl().empty()) return;   // no library: the game runs silently
//   audio_detail::Al().alGenSources(1, &source);
// Until the library is loaded, and for good when it cannot be, each entry does nothing and
// returns zero (AL_NO_ERROR, null).
#pragma once
#define AL_NO_PROTOTYPES
#define ALC_NO_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>

#include <string>

namespace engine::audio_detail {

// The OpenAL functions the engine calls: name and pointer type, once for the table and its lookup.
#define ORBIT_OPENAL_FUNCTIONS(X)                   \
  X(alcOpenDevice, LPALCOPENDEVICE)                 \
  X(alcCloseDevice, LPALCCLOSEDEVICE)               \
  X(alcCreateContext, LPALCCREATECONTEXT)           \
  X(alcDestroyContext, LPALCDESTROYCONTEXT)         \
  X(alcMakeContextCurrent, LPALCMAKECONTEXTCURRENT) \
  X(alcIsExtensionPresent, LPALCISEXTENSIONPRESENT) \
  X(alGetError, LPALGETERROR)                       \
  X(alListenerf, LPALLISTENERF)                     \
  X(alGenBuffers, LPALGENBUFFERS)                   \
  X(alDeleteBuffers, LPALDELETEBUFFERS)             \
  X(alBufferData, LPALBUFFERDATA)                   \
  X(alGenSources, LPALGENSOURCES)                   \
  X(alDeleteSources, LPALDELETESOURCES)             \
  X(alSourcei, LPALSOURCEI)                         \
  X(alSourcef, LPALSOURCEF)                         \
  X(alSource3f, LPALSOURCE3F)                       \
  X(alGetSourcei, LPALGETSOURCEI)                   \
  X(alGetSourcef, LPALGETSOURCEF)                   \
  X(alSourcePlay, LPALSOURCEPLAY)                   \
  X(alSourceStop, LPALSOURCESTOP)                   \
  X(alSourceRewind, LPALSOURCEREWIND)               \
  X(alSourceQueueBuffers, LPALSOURCEQUEUEBUFFERS)   \
  X(alSourceUnqueueBuffers, LPALSOURCEUNQUEUEBUFFERS)

struct OpenAl {
#define ORBIT_OPENAL_MEMBER(name, type) type name;
  ORBIT_OPENAL_FUNCTIONS(ORBIT_OPENAL_MEMBER)
#undef ORBIT_OPENAL_MEMBER
};

// The table in use: OpenAL's own functions once LoadOpenAl succeeded, else ones that do nothing.
const OpenAl& Al();
// Opens the OpenAL library and looks its functions up, once for the process (any thread; the
// first caller does the work, the others wait for it). Empty when OpenAL is there, else the log
// line saying why the game plays without sound.
const std::string& LoadOpenAl();

}  // namespace engine::audio_detail
