// HTTP GET on libcurl's multi interface, polled once per frame by the loop; never blocks a frame.
// libcurl itself is loaded on a thread when the first request is polled after the first frame,
// and requests start at the first Poll after it is there (the frame after, at the latest);
// without it every request fails.
// Only http and https (also for redirects, at most 5), certificate checks on, connect time-out
// 10 s, total 30 s, low-speed abort, body capped at 1 MiB.
//   auto req = HttpClient::Get(url);
//   co_await WaitUntil([req] { return req->isDone(); });
//   if (req->success()) Parse(req->body());
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

struct HttpOptions {
  long connectTimeoutSeconds = 10;
  long totalTimeoutSeconds = 30;
  long lowSpeedBytesPerSecond = 16;   // abort when slower than this ...
  long lowSpeedSeconds = 15;          // ... for this long
  size_t maxBodyBytes = 1 << 20;
  long maxRedirects = 5;
};

class HttpRequest {
 public:
  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // True for a transfer that completed with a 2xx status.
  bool success() const { return success_; }
  long status() const { return status_; }
  // Empty on success; otherwise a readable reason ("HTTP 404", "Timeout was reached", ...).
  // A body over the cap fails with a "too large" reason and no body.
  const std::string& error() const { return error_; }
  const std::string& body() const { return body_; }

 private:
  friend class HttpClient;
  friend struct HttpTransfer;
  std::string url_;
  bool done_ = false;
  bool success_ = false;
  long status_ = 0;
  std::string error_;
  std::string body_;
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class HttpClient {
 public:
  // Starts a GET. The returned request fills in when a later Poll completes it.
  static std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {});
  // Advances all transfers without blocking; the loop calls it once per frame.
  static void Poll();
  // Blocks until every transfer is done or `seconds` pass (tests and shutdown only).
  static void WaitAll(double seconds);
  // Number of transfers still running.
  static int ActiveCount();
  // Reachability from the outcome of the most recent completed request: reachable until one
  // fails to connect or resolve; a later success makes it reachable again. Requests that never
  // reach the network (a refused scheme, an abort) leave it as it was.
  static NetworkReachability Reachability();
  // Aborts every transfer (their requests end with error "aborted").
  static void Shutdown();
};

}  // namespace engine
