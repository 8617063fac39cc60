#include "engine/platform/http_client.h"

// Only the types and constants of libcurl's header are used: the library itself is opened at run
// time (see CurlApi below), so no call may go through the header's own declarations.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// Longest single wait inside WaitAll, so its deadline is kept (milliseconds).
constexpr int kWaitSliceMs = 50;
// The shared library opened, on a thread of its own, when the first request is polled after the
// first frame.
constexpr const char* kCurlLibrary = "libcurl.so.4";

namespace {

// The libcurl functions the client calls. Opening libcurl on a thread keeps it and the two dozen
// libraries it brings (TLS, Kerberos, LDAP, SSH ...) off the start-up path: the first frame never
// waits for them.
struct CurlApi {
  CURLcode (*global_init)(long);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, struct curl_waitfd[], unsigned int, int, int*);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
  const char* (*easy_strerror)(CURLcode);
};

// What the loading thread hands over: the functions and a multi handle, or why there are none.
struct Loaded {
  CurlApi api{};
  CURLM* multi = nullptr;
  std::string error;  // the log line when multi is null
};

// Opens libcurl, looks its functions up, initialises it and makes the multi handle.
Loaded LoadCurl() {
  Loaded out;
  void* lib = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);  // stays loaded for the process
  if (!lib) {
    const char* why = dlerror();
    out.error = std::string("HTTP: could not load ") + kCurlLibrary + " (" + (why ? why : "not found") +
                "); every request will fail.";
    return out;
  }
  CurlApi& api = out.api;
  std::string missing;
  auto get = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    if (!fn && missing.empty()) missing = name;
  };
  get(api.global_init, "curl_global_init");
  get(api.multi_init, "curl_multi_init");
  get(api.multi_add_handle, "curl_multi_add_handle");
  get(api.multi_remove_handle, "curl_multi_remove_handle");
  get(api.multi_perform, "curl_multi_perform");
  get(api.multi_info_read, "curl_multi_info_read");
  get(api.multi_poll, "curl_multi_poll");
  get(api.easy_init, "curl_easy_init");
  get(api.easy_setopt, "curl_easy_setopt");
  get(api.easy_getinfo, "curl_easy_getinfo");
  get(api.easy_cleanup, "curl_easy_cleanup");
  get(api.easy_strerror, "curl_easy_strerror");
  if (!missing.empty()) {
    out.error = std::string("HTTP: ") + kCurlLibrary + " has no " + missing + "; every request will fail.";
    return out;
  }
  if (api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) out.multi = api.multi_init();
  if (!out.multi) out.error = "HTTP: could not start libcurl; every request will fail.";
  return out;
}

// A request made before libcurl was ready, started by the first Poll that has it.
struct Queued {
  std::shared_ptr<HttpRequest> request;
  HttpOptions options;
};

}  // namespace

// One running GET: the easy handle and the request it fills in.
struct HttpTransfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  size_t maxBodyBytes = 0;
  bool bodyTooLarge = false;
  std::string body;

  static size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->maxBodyBytes) {
      t->bodyTooLarge = true;
      return 0;  // anything but n aborts the transfer
    }
    t->body.append(data, n);
    return n;
  }

  void Finish(bool success, long status, std::string error, bool keepBody) {
    request->done_ = true;
    request->success_ = success;
    request->status_ = status;
    request->error_ = std::move(error);
    if (keepBody) request->body_ = std::move(body);
  }

  // Ends the request with a failure that the next Poll reports, like every other outcome.
  void FailAtStart() {
    Finish(false, 0, "could not start the request", false);
    request->done_ = false;
  }
};

namespace {

struct ClientState {
  std::future<Loaded> loading;  // from the first Get until a Poll takes it
  bool loaded = false;          // taken: `api` and `multi` are final (multi null: no libcurl)
  CurlApi api{};
  CURLM* multi = nullptr;
  std::string loadError;       // why there is no libcurl, until Poll logs it
  std::vector<Queued> queued;  // made while libcurl was loading
  std::unordered_map<CURL*, HttpTransfer*> running;
  std::vector<HttpTransfer*> failedAtStart;  // finished by the next Poll
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

ClientState& State() {
  static ClientState s;
  return s;
}

// Starts loading libcurl on a thread of its own (once; Poll does it).
void StartLoading() {
  auto& s = State();
  if (s.loaded || s.loading.valid()) return;
  try {
    s.loading = std::async(std::launch::async, LoadCurl);
  } catch (const std::system_error&) {  // no thread to be had: load here
    std::promise<Loaded> now;
    now.set_value(LoadCurl());
    s.loading = now.get_future();
  }
}

// True once libcurl is there (or known to be missing). Waits for the loading thread only when
// asked: not while the first frame is made, which would wait for the loader's lock otherwise.
bool TakeLoaded(bool wait) {
  auto& s = State();
  if (s.loaded) return true;
  if (!s.loading.valid()) return false;
  if (!wait && s.loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  Loaded l = s.loading.get();
  s.loaded = true;
  s.api = l.api;
  s.multi = l.multi;
  s.loadError = std::move(l.error);
  return true;
}

void Release(HttpTransfer* t) {
  if (t->easy) State().api.easy_cleanup(t->easy);
  delete t;
}

// What a finished transfer says about the network. Failures before any connection attempt
// (bad URL, refused scheme, abort) say nothing and leave the state as it was.
void NoteReachability(CURL* easy, CURLcode result, long status) {
  auto& r = State().reachability;
  if (result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY ||
      result == CURLE_COULDNT_CONNECT) {
    r = NetworkReachability::NotReachable;
    return;
  }
  curl_off_t connectUs = 0;
  State().api.easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectUs);
  const bool connected = connectUs > 0 || status > 0;
  if (result == CURLE_OPERATION_TIMEDOUT && !connected) {
    r = NetworkReachability::NotReachable;
    return;
  }
  if (result == CURLE_OK || connected) r = NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Complete(HttpTransfer* t, CURLcode result) {
  const CurlApi& api = State().api;
  long status = 0;
  api.easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  NoteReachability(t->easy, result, status);
  if (t->bodyTooLarge) {
    t->Finish(false, status, "Response body too large (over " + std::to_string(t->maxBodyBytes) + " bytes)", false);
  } else if (result != CURLE_OK) {
    t->Finish(false, status, api.easy_strerror(result), false);
  } else if (status < 200 || status > 299) {
    t->Finish(false, status, "HTTP " + std::to_string(status), true);
  } else {
    t->Finish(true, status, "", true);
  }
}

void FinishFailedAtStart() {
  auto& s = State();
  for (HttpTransfer* t : s.failedAtStart) Release(t);
  s.failedAtStart.clear();
}

// Makes the easy handle of a request and adds it to the multi handle (libcurl is loaded); a
// request that cannot start is reported done by the next Poll.
void Start(std::shared_ptr<HttpRequest> request, const HttpOptions& options) {
  auto& s = State();
  const CurlApi& api = s.api;
  auto* t = new HttpTransfer;
  t->request = std::move(request);
  t->maxBodyBytes = options.maxBodyBytes;
  t->easy = s.multi ? api.easy_init() : nullptr;
  CURL* e = t->easy;
  bool ok = e != nullptr;
  auto set = [&](CURLoption opt, auto value) {
    if (ok && api.easy_setopt(e, opt, value) != CURLE_OK) ok = false;
  };
  set(CURLOPT_URL, t->request->url().c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, options.maxRedirects);
  set(CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  set(CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
  set(CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
  set(CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_WRITEFUNCTION, &HttpTransfer::OnData);
  set(CURLOPT_WRITEDATA, static_cast<void*>(t));
  set(CURLOPT_PRIVATE, static_cast<void*>(t));
  if (ok && api.multi_add_handle(s.multi, e) != CURLM_OK) ok = false;

  if (!ok) {
    t->FailAtStart();
    s.failedAtStart.push_back(t);
    return;
  }
  s.running.emplace(e, t);
}

// Starts what was asked for while libcurl was loading.
void StartQueued() {
  auto& s = State();
  auto queued = std::move(s.queued);
  s.queued.clear();
  for (auto& q : queued) Start(std::move(q.request), q.options);
}

}  // namespace

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpOptions& options) {
  auto& s = State();
  auto request = std::make_shared<HttpRequest>();
  request->url_ = url;
  if (s.loaded) {
    Start(request, options);
  } else {
    s.queued.push_back(Queued{request, options});
  }
  return request;
}

void HttpClient::Poll() {
  auto& s = State();
  for (HttpTransfer* t : s.failedAtStart) t->request->done_ = true;
  FinishFailedAtStart();
  // libcurl is loaded on a thread by the first Poll after the first frame that has a request for
  // it: dlopen holds the dynamic loader's locks, and every thread started meanwhile (image
  // decoding) would wait for it. The requests made before start once it is there, waiting for
  // the load from the frame after it began (outside the frame loop, at once).
  const int64_t frame = Time::frameCount;
  if ((!s.loaded && s.queued.empty()) || frame == 1) return;
  StartLoading();
  if (!TakeLoaded(frame != 2)) return;
  if (!s.loadError.empty()) {
    Debug::LogError(s.loadError);
    s.loadError.clear();
  }
  StartQueued();
  if (!s.multi || s.running.empty()) return;

  const CurlApi& api = s.api;
  int stillRunning = 0;
  api.multi_perform(s.multi, &stillRunning);
  int queued = 0;
  while (CURLMsg* msg = api.multi_info_read(s.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    const CURLcode result = msg->data.result;
    auto it = s.running.find(easy);
    api.multi_remove_handle(s.multi, easy);
    if (it == s.running.end()) continue;
    HttpTransfer* t = it->second;
    s.running.erase(it);
    Complete(t, result);
    Release(t);
  }
}

void HttpClient::WaitAll(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  if (!State().queued.empty()) StartLoading();
  TakeLoaded(true);
  for (;;) {
    Poll();
    if (ActiveCount() == 0) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    if (!State().multi) continue;  // no libcurl: the next Poll reports the failures
    State().api.multi_poll(State().multi, nullptr, 0, static_cast<int>(std::min<int64_t>(left.count(), kWaitSliceMs)),
                           nullptr);
  }
}

int HttpClient::ActiveCount() {
  auto& s = State();
  return static_cast<int>(s.queued.size() + s.running.size() + s.failedAtStart.size());
}

NetworkReachability HttpClient::Reachability() { return State().reachability; }

void HttpClient::Shutdown() {
  auto& s = State();
  for (auto& q : s.queued) {
    q.request->done_ = true;
    q.request->error_ = "aborted";
  }
  s.queued.clear();
  for (auto& [easy, t] : s.running) {
    s.api.multi_remove_handle(s.multi, easy);
    t->Finish(false, 0, "aborted", false);
    Release(t);
  }
  s.running.clear();
  for (HttpTransfer* t : s.failedAtStart) t->request->done_ = true;
  FinishFailedAtStart();
  // A load still at work is finished here, so no thread outlives the client (and its multi
  // handle stays with the client for the next request).
  TakeLoaded(true);
}

}  // namespace engine
