/*
 * Tests HTTP requests over real loopback sockets: plain answers, redirects, form posts, broken or
 * silent transfers, an untrusted certificate, a server that never accepts, and cancellation. The
 * usual path is to build a request, send it, step a test world until it is done and then read
 * status, body and error. A request makes progress through those steps, so without a world it
 * cannot run. Handlers on server threads record what arrived in fixture fields, which tests read
 * after the answer is in. An HTTP error status counts as an answer; a network error means no
 * complete answer came.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestWorld.h"

namespace cueplay::net {
namespace {

using namespace std::chrono_literals;

// Frames with real time between them, as a running application has; the transfer itself is real.
bool PumpUntil(cueplay::testing::TestWorld& tw, const std::function<bool()>& done, double seconds = 10.0) {
    // Returns false on time-out and does not fail by itself, so a caller can also use it simply to
    // let some time pass.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        tw.Step();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class HttpRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = server.Server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            // The é is written as its two UTF-8 bytes; the hex escape ends at "l", which is not a
            // hex digit.
            res.set_content("h\xC3\xA9llo", "text/plain; charset=utf-8");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<h1>no such page</h1>", "text/html");
        });
        s.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
                // The offset is the number of bytes sent so far: the first call sends five and
                // asks to be called again, and the next call, at offset 5, goes silent.
                if (offset == 0) {
                    sink.write("first", 5);
                    return true;
                }
                // Silence lasts until the server is stopping; an endless wait would block its
                // shutdown.
                while (!server.stopping)
                    std::this_thread::sleep_for(5ms);
                return false;
            });
        });
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    return false;  // drops the connection with 500 of the promised 1000 bytes sent
                std::string half(500, 'x');
                sink.write(half.data(), half.size());
                return true;
            });
        });
        // Registered for GET as well as POST, and the target answers both, so a client that
        // changes method still gets a 200 and gives itself away by the recorded body.
        for (int status : {301, 302, 303, 307, 308}) {
            auto redirect = [status](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("/form", status);
            };
            s.Post("/moved" + std::to_string(status), redirect);
            s.Get("/moved" + std::to_string(status), redirect);
        }
        s.Get("/form", [this](const httplib::Request&, httplib::Response& res) {
            // A marker no form would produce, to tell a redirect followed as GET from one that
            // kept its form.
            lastBody = "GET";
            res.set_content("GET without a body", "text/plain");
        });
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            lastBody = req.body;
            lastContentType = req.get_header_value("Content-Type");
            // The server library decodes the form fields, so the answer shows the values after a
            // full round trip.
            res.set_content(req.get_param_value("wstoken") + "|" + req.get_param_value("note"), "text/plain");
        });
        // A byte every 20 ms, sent as it comes (a type the server does not compress and so hold back).
        s.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
                    // The sleep comes before each byte, so the full 200 bytes take at least 4 s.
                    std::this_thread::sleep_for(20ms);
                    return !server.stopping && offset < 200 && sink.write("z", 1);
                });
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before any body is sent, so a test can wait until the request has really
            // reached the server.
            ++slowRequests;
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // There is no length limit here: the transfer goes on until the client leaves or
                // the server stops.
                std::this_thread::sleep_for(20ms);
                return !server.stopping && sink.write("z", 1);
            });
        });
        server.Start();
    }

    testing::LoopbackServer server;
    std::string lastBody, lastContentType;
    // Atomic because a server thread raises it while the test thread is polling it.
    std::atomic<int> slowRequests{0};
};

TEST_F(HttpRequestTest, OkRedirectAndErrorStatusAreAnswersWithReadableBodies) {
    struct Case {
        const char* path;
        long status;
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"/ok", 200, "h\xC3\xA9llo", ""},
        {"/old", 200, "h\xC3\xA9llo", ""},
        {"/missing", 404, "<h1>no such page</h1>", "HTTP 404"},
    };
    cueplay::testing::TestWorld tw;
    for (const Case& c : cases) {
        HttpRequest request = HttpRequest::Get(server.Url(c.path));
        request.Send();
        ASSERT_TRUE(PumpUntil(tw, [&] { return request.IsDone(); })) << c.path;
        // Holds for the 404 too: Error then carries "HTTP 404" while the body stays readable.
        EXPECT_FALSE(request.IsNetworkError()) << c.path << ": " << request.Error();
        EXPECT_EQ(request.Status(), c.status) << c.path;
        EXPECT_EQ(request.Body(), c.body) << c.path;
        EXPECT_EQ(request.Error(), c.error) << c.path;
    }
}

TEST_F(HttpRequestTest, TransportFailuresAreNetworkErrorsWithText) {
    // Starting and stopping a server yields a port that was free a moment ago and now has no
    // listener, so connecting to it is refused.
    testing::LoopbackServer closed;
    closed.Start();
    std::string refusedUrl = closed.Url("/ok");
    closed.Stop();

    struct Case {
        std::string url;
        const char* what;
    };
    const Case cases[] = {
        {refusedUrl, "connection refused"},
        {server.Url("/stall"), "server stalls after the first bytes"},
        {server.Url("/cut"), "body cut short"},
        {"ftp://127.0.0.1/x", "protocol other than HTTP"},
    };
    cueplay::testing::TestWorld tw;
    for (const Case& c : cases) {
        HttpRequest request = HttpRequest::Get(c.url);
        // The first value limits connecting and the second limits silence during the transfer. One
        // second of silence ends the stalled case well within PumpUntil's ten.
        request.SetTimeouts(2.0, 1.0);
        request.Send();
        ASSERT_TRUE(PumpUntil(tw, [&] { return request.IsDone(); })) << c.what;
        EXPECT_TRUE(request.IsNetworkError()) << c.what;
        EXPECT_FALSE(request.Error().empty()) << c.what;
    }
}

// A certificate nobody vouches for must not be accepted: the request fails before any body.
TEST(HttpsTest, AnUntrustedCertificateIsANetworkError) {
    std::string dir = (std::filesystem::temp_directory_path() / "cueplay-tls-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    // Self-signed and issued for the address the test connects to. -nodes leaves the key without a
    // passphrase, so the server can load it unattended.
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " +
                       key + " -out " + cert + " >/dev/null 2>&1";
    // A machine without a working openssl command skips the test and does not fail it.
    if (std::system(make.c_str()) != 0)
        GTEST_SKIP() << "openssl cannot make a test certificate";
    bool served = false;
    {
        testing::LoopbackServer tls(cert, key);
        tls.Server().Get("/ok", [&](const httplib::Request&, httplib::Response& res) {
            served = true;
            res.set_content("secret", "text/plain");
        });
        tls.Start();
        cueplay::testing::TestWorld tw;
        HttpRequest request = HttpRequest::Get(tls.Url("/ok"));
        request.Send();
        ASSERT_TRUE(PumpUntil(tw, [&] { return request.IsDone(); }));
        EXPECT_TRUE(request.IsNetworkError());
        // Pins down the cause: a refused connection would also be a network error, but would prove
        // nothing about certificates.
        EXPECT_NE(request.Error().find("certificate"), std::string::npos)
            << request.Error() << " " << request.Url();
        EXPECT_TRUE(request.Body().empty());
    }
    // A handler call would mean that the request went through in spite of the certificate.
    EXPECT_FALSE(served);
    std::filesystem::remove_all(dir);
}

// A listener that never accepts, with its queue already full, drops further connection attempts:
// from the client's side the server is dead, and only the connect time-out ends the wait.
TEST(HttpTimeoutTest, AServerThatNeverAcceptsHitsTheConnectTimeout) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A backlog of 0 asks for the shortest queue, so a few connections are enough to fill it.
    ASSERT_EQ(::listen(listener, 0), 0);
    // The address was bound with port 0, so the system picked a free port. Reading it back into
    // addr gives the fillers and the request their target.
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because once the queue is full a blocking connect would hang the test
        // here.
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // The sockets stay open until the end; closing them earlier could free places in the
        // queue.
        fillers.push_back(c);
    }
    // Lets the fillers' handshakes settle, so the queue is full before the request tries.
    std::this_thread::sleep_for(50ms);

    cueplay::testing::TestWorld tw;
    HttpRequest request = HttpRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    // The stall limit of 30 s lies beyond the 10 s wait below, so only the 0.5 s connect limit can
    // end the request in time.
    request.SetTimeouts(0.5, 30.0);
    request.Send();
    EXPECT_TRUE(PumpUntil(
        tw, [&] { return request.IsDone(); }, 10.0));
    EXPECT_TRUE(request.IsNetworkError());
    std::string error = request.Error();
    // The message is compared in lower case to accept either spelling. The parameter is unsigned
    // because tolower is undefined for negative values.
    std::transform(error.begin(), error.end(), error.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(error.find("timeout"), std::string::npos) << request.Error();
    for (int c : fillers)
        ::close(c);
    ::close(listener);
}

TEST_F(HttpRequestTest, PostFormBodiesArriveEncoded) {
    cueplay::testing::TestWorld tw;
    // Covers reserved characters, a non-ASCII letter, characters that need no encoding and an
    // empty value.
    HttpRequest request = HttpRequest::PostForm(
        server.Url("/form"), {{"wstoken", "a b&c=d/é"}, {"note", "~ok-._"}, {"empty", ""}});
    request.Send();
    ASSERT_TRUE(PumpUntil(tw, [&] { return request.IsDone(); }));
    EXPECT_EQ(request.Status(), 200);
    // A space becomes %20 and not "+", é becomes its two UTF-8 bytes, "~-._" pass unchanged, and
    // the empty field keeps its name and equals sign. Field order is kept.
    EXPECT_EQ(lastBody, "wstoken=a%20b%26c%3Dd%2F%C3%A9&note=~ok-._&empty=");
    EXPECT_EQ(lastContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.Body(), "a b&c=d/é|~ok-._");
}

// A site behind a redirect (http to https, a missing "www.") must get the form as it was sent: as a
// GET without its body, a login arrives with no user name and password.
TEST_F(HttpRequestTest, AFormKeepsItsMethodAndBodyAcrossRedirects) {
    cueplay::testing::TestWorld tw;
    for (int status : {301, 302, 303, 307, 308}) {
        // Adds the status to failure messages, which would otherwise not say which round failed.
        SCOPED_TRACE(status);
        // Otherwise the body left by the previous status could satisfy the check even if nothing
        // arrived this time.
        lastBody.clear();
        HttpRequest request = HttpRequest::PostForm(server.Url("/moved" + std::to_string(status)),
                                                    {{"wstoken", "t"}, {"note", "n"}});
        request.Send();
        ASSERT_TRUE(PumpUntil(tw, [&] { return request.IsDone(); }));
        EXPECT_FALSE(request.IsNetworkError()) << request.Error();
        EXPECT_EQ(request.Status(), 200);
        // Required for 303 as well, which HTTP clients normally follow with a GET.
        EXPECT_EQ(lastBody, "wstoken=t&note=n");
        EXPECT_EQ(request.Body(), "t|n");
    }
}

// The stall limit of requests that set none comes from the client, so a test or a tool can make a
// dead server fail fast without touching every request.
TEST_F(HttpRequestTest, TheClientsDefaultStallLimitEndsASilentTransfer) {
    cueplay::testing::TestWorld tw;
    HttpClient::Instance()->SetDefaultTimeouts(2.0, 0.25);
    // Exact comparison works because 0.25 has an exact binary form.
    EXPECT_EQ(HttpClient::Instance()->DefaultStallSeconds(), 0.25);
    HttpRequest request = HttpRequest::Get(server.Url("/stall"));
    request.Send();
    ASSERT_TRUE(PumpUntil(
        tw, [&] { return request.IsDone(); }, 5.0));
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_EQ(request.Error(), "Timed out: the server sent nothing for 0.25 s");
    // A slow server that keeps sending is not stalled.
    HttpRequest slow = HttpRequest::Get(server.Url("/trickle"));
    slow.Send();
    // The result is ignored on purpose. The 0.6 s is over twice the stall limit but far short of
    // the 4 s the transfer needs, so the request must still be running afterwards.
    PumpUntil(
        tw, [&] { return slow.IsDone(); }, 0.6);
    EXPECT_FALSE(slow.IsDone()) << slow.Error();
    // The body can be read while the transfer is still going on.
    EXPECT_FALSE(slow.Body().empty());
}

// Fetches url from a routine started on its first frame, so the url must be set after AddComponent
// and before the next step.
class Fetcher : public engine::Component {
  public:
    std::string result;
    std::string url;
    void OnFirstFrame() override { StartRoutine(FetchRoutine()); }
    engine::Routine FetchRoutine() {
        // The request is a local of the routine, so it goes away with the routine when the owner
        // is destroyed, and that cancels the transfer.
        HttpRequest request = HttpRequest::Get(url);
        request.Send();
        // Suspends here until the request is done; failure is reported through the request and not
        // by an exception.
        co_await request;
        // Both outcomes leave a non-empty text for the routes used here, which is what the waiting
        // test looks for.
        result = request.IsNetworkError() ? "network error" : request.Body();
    }
};

TEST_F(HttpRequestTest, ARoutineAwaitsTheRequestAndDestroyingItsOwnerCancelsIt) {
    cueplay::testing::TestWorld tw;
    auto* done = tw.World().CreateObject("done")->AddComponent<Fetcher>();
    done->url = server.Url("/ok");
    ASSERT_TRUE(PumpUntil(tw, [&] { return !done->result.empty(); }));
    EXPECT_EQ(done->result, "h\xC3\xA9llo");

    engine::Object* owner = tw.World().CreateObject("owner");
    owner->AddComponent<Fetcher>()->url = server.Url("/slow");
    // Waits for the server to see the request, so that the destruction hits a transfer in
    // progress.
    ASSERT_TRUE(PumpUntil(tw, [&] { return slowRequests == 1; }));
    // One and not two: the finished "/ok" request is no longer counted.
    EXPECT_EQ(HttpClient::Instance()->ActiveCount(), 1u);
    tw.World().Destroy(owner);
    // Leaves one frame for the destruction to reach the routine and its request.
    tw.Step();
    EXPECT_EQ(HttpClient::Instance()->ActiveCount(), 0u);
}

TEST_F(HttpRequestTest, CancelFinishesAsANetworkErrorAndRequestsOutsideAWorldFailCleanly) {
    // Declared outside the block so that it outlives the world it is sent in.
    HttpRequest survivor;
    {
        cueplay::testing::TestWorld tw;
        HttpRequest request = HttpRequest::Get(server.Url("/slow"));
        request.Send();
        ASSERT_TRUE(PumpUntil(tw, [&] { return slowRequests == 1; }));
        request.Cancel();
        // Cancel finishes the request at once, without another step.
        EXPECT_TRUE(request.IsDone());
        EXPECT_TRUE(request.IsNetworkError());
        EXPECT_EQ(request.Error(), "Request cancelled");

        // Still running when the world goes: the teardown aborts it and the request outlives it.
        survivor = HttpRequest::Get(server.Url("/slow"));
        survivor.Send();
        // One step lets the transfer get going before the world is torn down.
        tw.Step();
    }
    // There is no world left to step here, so the teardown itself must have finished the request.
    EXPECT_TRUE(survivor.IsDone());
    EXPECT_TRUE(survivor.IsNetworkError());

    // The server is up and "/ok" would answer, so the missing world is the cause. Send must finish
    // the request at once, or a caller would wait forever.
    HttpRequest orphan = HttpRequest::Get(server.Url("/ok"));
    orphan.Send();
    EXPECT_TRUE(orphan.IsDone());
    EXPECT_TRUE(orphan.IsNetworkError());
}

}  // namespace
}  // namespace cueplay::net
