/*
 * Drives the polled HTTP client against a local server and a socket that never replies. Get
 * returns at once with a shared request object; Poll or WaitAll moves the transfer on, and the
 * outcome is then read from that object. The server, its thread and its port are static and serve
 * the whole suite, while the client is shut down after each test. Reachability is a side result of
 * finished transfers, so the order of requests within a test decides what it reports.
 */
#include "engine/platform/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace engine {
namespace {

// 1.25 MiB, which must stay above the client's body limit or the /big case would succeed. The
// provider sends it as 20 chunks of 64 KiB.
constexpr size_t kOversizedBody = (1 << 20) + 256 * 1024;

// A local server on a free port, running in its own thread for the whole suite.
class HttpClientTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new httplib::Server;
    // One request per connection, so stopping the server does not wait out idle keep-alives.
    server_->set_keep_alive_max_count(1);
    server_->Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server_->Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
      // The length is passed because the first byte is null and a C string would end there. The
      // expected body in the test uses the same literal and length.
      res.set_content(std::string("\x00\xff{\"unclosed\": [", 15), "application/json");
    });
    server_->Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    server_->Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_->Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    server_->Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        // httplib calls this again with the number of bytes sent so far; done() ends the chunked
        // body once the full size is out.
        if (offset >= kOversizedBody) {
          sink.done();
          return true;
        }
        const std::string chunk(64 * 1024, 'z');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // Binding happens here and not in the thread, so port_ is set before a test builds a URL.
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = new std::thread([] { server_->listen_after_bind(); });
    // stop() before the listen loop runs is lost and the join would hang: wait for it.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  static void TearDownTestSuite() {
    // stop() makes the listen loop return, so the join can finish; the server is deleted last
    // because the thread uses it until then.
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
  }

  // Ends the leftovers of a test that failed early, so the next one starts with no active
  // requests.
  void TearDown() override { HttpClient::Shutdown(); }

  static std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Drives requests the way the frame loop does: one Poll, then a short sleep.
  static void PollUntilDone(const std::vector<std::shared_ptr<HttpRequest>>& requests, double maxSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    auto allDone = [&] {
      for (auto& r : requests)
        if (!r->isDone()) return false;
      return true;
    };
    // Gives up quietly at the deadline, so callers must check isDone() themselves.
    while (!allDone() && std::chrono::steady_clock::now() < deadline) {
      HttpClient::Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // A TCP port that accepts connections (the kernel completes them) and never answers.
  struct SilentServer {
    int fd = -1;
    int port = 0;
    SilentServer() {
      fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // sin_port is still 0 here, so the kernel picks a free port, and getsockname reads back
      // which one it chose.
      bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      listen(fd, 8);
      socklen_t len = sizeof addr;
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
      port = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(fd); }
  };

  static httplib::Server* server_;
  static std::thread* thread_;
  static int port_;
};

httplib::Server* HttpClientTest::server_ = nullptr;
std::thread* HttpClientTest::thread_ = nullptr;
int HttpClientTest::port_ = 0;

TEST_F(HttpClientTest, PolledRequestsEndWithTheirOutcome) {
  struct Case {
    std::string path;
    bool success;
    long status;
    std::string error;  // exact text, or a fragment for the body-size case
    std::string body;
  };
  // The status is that of the last response received: both failed redirects keep their 302, and
  // /big keeps its 200 though its body is refused.
  const Case cases[] = {
      {"/ok", true, 200, "", "hello"},
      {"/hop", true, 200, "", "hello"},
      {"/garbage", true, 200, "", std::string("\x00\xff{\"unclosed\": [", 15)},
      {"/missing", false, 404, "HTTP 404", ""},
      {"/loop", false, 302, "Number of redirects hit maximum amount", ""},
      {"/to-file", false, 302, "Unsupported protocol", ""},
      {"/big", false, 200, "too large", ""},
  };
  std::vector<std::shared_ptr<HttpRequest>> requests;
  for (const auto& c : cases) {
    requests.push_back(HttpClient::Get(Url(c.path)));
    EXPECT_FALSE(requests.back()->isDone()) << "Get returns before the transfer runs";
  }
  EXPECT_EQ(HttpClient::ActiveCount(), static_cast<int>(std::size(cases)));
  PollUntilDone(requests, 10.0);

  for (size_t i = 0; i < requests.size(); ++i) {
    const auto& c = cases[i];
    const auto& r = *requests[i];
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(r.success(), c.success) << r.error();
    EXPECT_EQ(r.status(), c.status);
    if (c.path == "/big") {
      EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
      EXPECT_TRUE(r.body().empty()) << "a capped body is not delivered, got " << r.body().size() << " bytes";
    } else {
      EXPECT_EQ(r.error(), c.error);
    }
    if (c.success) {
      EXPECT_EQ(r.body(), c.body);
    }
    EXPECT_EQ(r.body().find("root:"), std::string::npos);
  }
  EXPECT_EQ(HttpClient::ActiveCount(), 0);
  EXPECT_EQ(HttpClient::Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(HttpClientTest, RefusedConnectionMarksTheNetworkUnreachableUntilASuccess) {
  int refusedPort;
  {
    SilentServer closed;  // bound, then closed at once: nothing listens there any more
    refusedPort = closed.port;
  }
  auto refused = HttpClient::Get("http://127.0.0.1:" + std::to_string(refusedPort) + "/ok");
  HttpClient::WaitAll(10.0);
  ASSERT_TRUE(refused->isDone());
  EXPECT_FALSE(refused->success());
  // No response arrived, so there is no HTTP status to report.
  EXPECT_EQ(refused->status(), 0);
  EXPECT_EQ(refused->error(), "Couldn't connect to server");
  EXPECT_EQ(HttpClient::Reachability(), NetworkReachability::NotReachable);

  auto bad = HttpClient::Get("notascheme://x/");
  HttpClient::WaitAll(10.0);
  EXPECT_EQ(bad->error(), "Unsupported protocol");
  EXPECT_EQ(HttpClient::Reachability(), NetworkReachability::NotReachable) << "a refused scheme says nothing";

  auto ok = HttpClient::Get(Url("/ok"));
  HttpClient::WaitAll(10.0);
  EXPECT_TRUE(ok->success()) << ok->error();
  EXPECT_EQ(HttpClient::Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutAndShutdownAbortsTheRest) {
  SilentServer silent;
  const std::string url = "http://127.0.0.1:" + std::to_string(silent.port) + "/";
  HttpOptions quick;
  quick.connectTimeoutSeconds = 1;
  // This is the limit that runs out: the kernel completes the connection, so the connect phase is
  // over long before its own second has passed.
  quick.totalTimeoutSeconds = 1;
  auto timed = HttpClient::Get(url, quick);
  auto waiting = HttpClient::Get(url);  // default 30 s limit
  PollUntilDone({timed}, 5.0);
  ASSERT_TRUE(timed->isDone());
  EXPECT_FALSE(timed->success());
  EXPECT_EQ(timed->error(), "Timeout was reached");
  EXPECT_EQ(HttpClient::Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork)
      << "the connection was made; only the answer was missing";

  // Started together with the timed request but with the 30 s limit, and at most about 5 s have
  // passed, so it must still be running.
  EXPECT_FALSE(waiting->isDone());
  EXPECT_EQ(HttpClient::ActiveCount(), 1);
  HttpClient::Shutdown();
  EXPECT_TRUE(waiting->isDone());
  EXPECT_FALSE(waiting->success());
  EXPECT_EQ(waiting->error(), "aborted");
  EXPECT_EQ(HttpClient::ActiveCount(), 0);
}

}  // namespace
}  // namespace engine
