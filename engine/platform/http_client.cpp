#include "engine/platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine {

// Longest single wait inside WaitAll, so its deadline is kept (milliseconds).
constexpr int kWaitSliceMs = 50;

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
};

namespace {

struct ClientState {
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, HttpTransfer*> running;
  std::vector<HttpTransfer*> failedAtStart;  // finished by the next Poll
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

ClientState& State() {
  static ClientState s;
  return s;
}

CURLM* Multi() {
  auto& s = State();
  if (!s.multi) {
    static const bool globalOk = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (globalOk) s.multi = curl_multi_init();
    if (!s.multi) Debug::LogError("HTTP: could not start libcurl; every request will fail.");
  }
  return s.multi;
}

void Release(HttpTransfer* t) {
  if (t->easy) curl_easy_cleanup(t->easy);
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
  curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectUs);
  const bool connected = connectUs > 0 || status > 0;
  if (result == CURLE_OPERATION_TIMEDOUT && !connected) {
    r = NetworkReachability::NotReachable;
    return;
  }
  if (result == CURLE_OK || connected) r = NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Complete(HttpTransfer* t, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  NoteReachability(t->easy, result, status);
  if (t->bodyTooLarge) {
    t->Finish(false, status, "Response body too large (over " + std::to_string(t->maxBodyBytes) + " bytes)", false);
  } else if (result != CURLE_OK) {
    t->Finish(false, status, curl_easy_strerror(result), false);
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

}  // namespace

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpOptions& options) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = url;
  auto* t = new HttpTransfer;
  t->request = request;
  t->maxBodyBytes = options.maxBodyBytes;

  CURLM* multi = Multi();
  t->easy = multi ? curl_easy_init() : nullptr;
  CURL* e = t->easy;
  bool ok = e != nullptr;
  auto set = [&](CURLoption opt, auto value) {
    if (ok && curl_easy_setopt(e, opt, value) != CURLE_OK) ok = false;
  };
  set(CURLOPT_URL, url.c_str());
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
  if (ok && curl_multi_add_handle(multi, e) != CURLM_OK) ok = false;

  if (!ok) {
    t->Finish(false, 0, "could not start the request", false);
    request->done_ = false;  // reported done by the next Poll, like every other outcome
    State().failedAtStart.push_back(t);
    return request;
  }
  State().running.emplace(e, t);
  return request;
}

void HttpClient::Poll() {
  auto& s = State();
  for (HttpTransfer* t : s.failedAtStart) t->request->done_ = true;
  FinishFailedAtStart();
  if (!s.multi || s.running.empty()) return;

  int stillRunning = 0;
  curl_multi_perform(s.multi, &stillRunning);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    CURL* easy = msg->easy_handle;
    const CURLcode result = msg->data.result;
    auto it = s.running.find(easy);
    curl_multi_remove_handle(s.multi, easy);
    if (it == s.running.end()) continue;
    HttpTransfer* t = it->second;
    s.running.erase(it);
    Complete(t, result);
    Release(t);
  }
}

void HttpClient::WaitAll(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    Poll();
    if (ActiveCount() == 0) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    curl_multi_poll(State().multi, nullptr, 0, static_cast<int>(std::min<int64_t>(left.count(), kWaitSliceMs)),
                    nullptr);
  }
}

int HttpClient::ActiveCount() {
  auto& s = State();
  return static_cast<int>(s.running.size() + s.failedAtStart.size());
}

NetworkReachability HttpClient::Reachability() { return State().reachability; }

void HttpClient::Shutdown() {
  auto& s = State();
  for (auto& [easy, t] : s.running) {
    curl_multi_remove_handle(s.multi, easy);
    t->Finish(false, 0, "aborted", false);
    Release(t);
  }
  s.running.clear();
  for (HttpTransfer* t : s.failedAtStart) t->request->done_ = true;
  FinishFailedAtStart();
}

}  // namespace engine
