// Image download against a server on the loopback interface: a PNG is handed over; a 404, an
// HTML page, a truncated PNG, an oversized body, a server that never answers, a closed port and
// addresses that are not http(s) are each refused with a clear message and hand over nothing.
#include "engine/services/web_image_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "tests/services/local_http_server.h"
#include "tests/services/test_images.h"

namespace eng::test {
namespace {

// Polls as the frame loop does; the loop must never need to wait inside the download.
void waitDone(const WebImageDownload& d) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!d.isDone() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(d.isDone());
}

class WebImageDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    png = pngBytes(8, 4);
    server.route("/skin.png", {200, "image/png", png});
    server.route("/page.html",
                 {200, "text/html; charset=utf-8", "<html><body>hello</body></html>"});
    server.route("/truncated.png", {200, "image/png", png.substr(0, png.size() / 2)});
    // A 16-bit picture of another format with no pixel data, passed off as a PNG.
    server.route("/pnm.png", {200, "image/png", std::string("P6 64 64\n65535\n")});
    server.route("/big.png", {200, "image/png", std::string(300000, 'x')});
    server.route("/big-unsized.png",
                 {200, "image/png", std::string(300000, 'x'), /*sendLength=*/false});
    server.route("/hang.png", {200, "image/png", "", true, /*neverAnswer=*/true});
    server.route("/untyped.png", {200, "", png});
    server.start();
    options.timeoutSeconds = 1.0;
    options.connectTimeoutSeconds = 1.0;
    options.maxBytes = 100000;
  }
  LocalHttpServer server;
  std::string png;
  WebDownloadOptions options;
};

TEST_F(WebImageDownloadTest, AcceptsAPng) {
  LogCapture log;
  WebImageDownload d(server.url("/skin.png"), options);
  waitDone(d);
  ASSERT_TRUE(d.succeeded()) << d.error();
  EXPECT_EQ(d.httpStatus(), 200);
  EXPECT_EQ(d.contentType(), "image/png");
  EXPECT_EQ(std::string(d.bytes().begin(), d.bytes().end()), png);
  EXPECT_EQ(d.image().width, 8);
  EXPECT_EQ(d.image().height, 4);
  EXPECT_TRUE(d.error().empty());
  EXPECT_TRUE(log.entries().empty());
  // A server that names no content type is judged by the bytes alone.
  WebImageDownload untyped(server.url("/untyped.png"), options);
  waitDone(untyped);
  EXPECT_TRUE(untyped.succeeded()) << untyped.error();
}

TEST_F(WebImageDownloadTest, RefusesWhatIsNotAGoodImage) {
  struct Case {
    std::string url;
    std::string error;
  };
  const Case cases[] = {
      {server.url("/missing.png"), "refused: the server answered with status 404"},
      {server.url("/page.html"),
       "refused: the content type 'text/html; charset=utf-8' is not an image"},
      {server.url("/truncated.png"), "refused: damaged or truncated image"},
      {server.url("/pnm.png"), "refused: not an image"},
      {server.url("/big.png"), "refused: the answer is larger than 100000 bytes"},
      {server.url("/big-unsized.png"), "refused: the answer is larger than 100000 bytes"},
      {server.url("/hang.png"), "failed: "},
      {"http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/skin.png",
       "failed: "},
      {"ftp://127.0.0.1/skin.png", "refused: only http and https addresses are downloaded"},
      {"file:///etc/passwd", "refused: only http and https addresses are downloaded"},
      {"", "refused: only http and https addresses are downloaded"},
      {"http://", "refused: only http and https addresses are downloaded"},
      {"http://127.0.0.1/a b.png", "refused: only http and https addresses are downloaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    LogCapture log;
    WebImageDownload d(c.url, options);
    waitDone(d);
    EXPECT_FALSE(d.succeeded());
    EXPECT_EQ(d.status(), WebDownloadStatus::Failed);
    EXPECT_EQ(d.error().rfind(c.error, 0), 0u) << d.error();
    EXPECT_TRUE(d.bytes().empty());
    EXPECT_TRUE(d.image().empty());
    EXPECT_TRUE(log.contains("Web download '" + c.url + "': " + d.error()));
  }
}

TEST_F(WebImageDownloadTest, StartingAndDroppingNeverWaitForTheServer) {
  options.timeoutSeconds = 600.0;
  WebImageDownload d(server.url("/hang.png"), options);
  // The constructor returned with the transfer still waiting for a server that never answers.
  EXPECT_FALSE(d.isDone());
  EXPECT_TRUE(d.bytes().empty());
  EXPECT_EQ(d.httpStatus(), 0);
  EXPECT_TRUE(d.error().empty());
  // Leaving the scope destroys it mid-transfer: cancelled and left to finish on its own.
}

TEST_F(WebImageDownloadTest, CancelEndsATransfer) {
  options.timeoutSeconds = 10.0;
  WebImageDownload d(server.url("/hang.png"), options);
  d.cancel();
  waitDone(d);
  EXPECT_EQ(d.error(), "cancelled");
}

}  // namespace
}  // namespace eng::test
