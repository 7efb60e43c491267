// The development server's cost per request over loopback: a login (dominated by the password
// hash), a track write and a user-data read of a SCO with a few tracks.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <string>

#include "devserver/DevServer.h"
#include "platform/engine/Log.h"

using namespace cueplay::devserver;

namespace {

// Starts one server on first use, seeds it with a single user, course and SCORM, and logs in once
// for a token. The benchmarks share that server; the two REST ones go through Rest, which adds the
// token, and then Post. Tracks written by one benchmark therefore remain for the next.
struct Site {
    Site() {
        cueplay::engine::Log::SetConsoleEnabled(false);
        Seed seed;
        std::string error;
        SeedFile::Parse(
            R"({"users": [{"username": "bench", "password": "bench-password", "fullname": "Ben Ch"}],
            "courses": [{"shortname": "B", "fullname": "Bench", "users": ["bench"], "scorms": [{"name": "M"}]}]})",
            seed, error);
        server.ApplySeed(seed, error);
        server.Start(error);
        token = Post("/login/token.php", "username=bench&password=bench-password&service=moodle_mobile_app");
        // Takes the 32 characters after the first quote-colon-quote. In a reply starting
        // {"token":" the match is at 7, so the token starts at 10.
        token = token.substr(token.find("\":\"") + 3, 32);
    }

    // Creates a client per call, so each measured request includes connecting. If no response
    // arrives, the result is an empty string.
    std::string Post(const char* path, const std::string& body) {
        httplib::Client client("127.0.0.1", server.Port());
        auto res = client.Post(path, body, "application/x-www-form-urlencoded");
        return res ? res->body : std::string();
    }

    // Appends params to the form body as they are, so values must not need URL encoding.
    std::string Rest(const std::string& function, const std::string& params) {
        return Post("/webservice/rest/server.php",
                    "wstoken=" + token + "&wsfunction=" + function + "&moodlewsrestformat=json&" + params);
    }

    DevServer server;
    std::string token;
};

Site& TheSite() {
    static Site site;
    return site;
}

void BM_Login(benchmark::State& state) {
    Site& site = TheSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(site.Post(
            "/login/token.php", "username=bench&password=bench-password&service=moodle_mobile_app"));
}
BENCHMARK(BM_Login)->Unit(benchmark::kMillisecond);

void BM_InsertTracks(benchmark::State& state) {
    Site& site = TheSite();
    std::string data(2000, 'A');
    for (auto _ : state)
        benchmark::DoNotOptimize(
            site.Rest("mod_scorm_insert_scorm_tracks",
                      "attempt=1&scoid=2&tracks[0][element]=cmi.suspend_data&tracks[0][value]=" + data +
                          "&tracks[1][element]=cmi.core.score.raw&tracks[1][value]=85"));
}
BENCHMARK(BM_InsertTracks)->Unit(benchmark::kMicrosecond);

// Benchmarks run in registration order, so BM_InsertTracks has already written its tracks; a
// filter that leaves it out changes what is read.
void BM_UserData(benchmark::State& state) {
    Site& site = TheSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(site.Rest("mod_scorm_get_scorm_user_data", "scormid=1&attempt=1"));
}
BENCHMARK(BM_UserData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
