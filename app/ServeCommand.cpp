/*
 * Turns the arguments of `cueplay serve` into DevServerOptions and runs one of two servers until a
 * stop signal: the full site with its database, or a bare redirector. RunServe checks the whole
 * command line first, so a usage error returns before anything on disk is touched. The full path
 * then settles the database file, blocks SIGINT and SIGTERM, and opens, seeds and starts the
 * server in that order; a step that fails prints to stderr and returns. Both paths end in
 * WaitForStop, which relies on the signals having been blocked before the server object existed.
 */
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Command.h"
#include "devserver/DevServer.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolders.h"

namespace cueplay::app {
namespace {

constexpr int DEFAULT_PORT = 8088;

// The help is one printf format whose only conversion is the port, so a literal percent sign added
// to the text has to be written as %%. The port comes from the constant RunServe starts with,
// which keeps help and behaviour in step.
void PrintServeHelp() {
    std::printf(
        "Usage: cueplay serve [options]\n"
        "\n"
        "Runs a development server on this machine: a stand-in for the Moodle site the player logs\n"
        "in to (token endpoint /login/token.php and the REST endpoint /webservice/rest/server.php with\n"
        "the functions the player calls, answering as Moodle 4.5 does) and a static host for a content\n"
        "folder (bundle catalogue, bundles, videos; byte ranges for seeking). Both are on one port, so\n"
        "config.txt names the same address for moodle-url and content-host-url. The site's users,\n"
        "courses, SCORM activities, tracks and certificates live in an SQLite database.\n"
        "\n"
        "Options:\n"
        "  --seed FILE     add or update users, courses and activities from a seed file (needed once,\n"
        "                  for a new database; an example is examples/devserver-seed.json in the\n"
        "                  sources, share/cueplay/examples/devserver-seed.json where installed)\n"
        "  --content DIR   serve the files below DIR (nothing outside it is reachable)\n"
        "  --port N        listen on port N (default %d; 0 picks a free port)\n"
        "  --bind ADDR     listen on ADDR instead of 127.0.0.1 (others on the network can then reach it)\n"
        "  --db FILE       the database (default $XDG_DATA_HOME/cueplay/devserver.sqlite)\n"
        "  --fresh         start from an empty database (deletes what learners wrote); needs --seed\n"
        "  --journal FILE  append every request as a JSON line (passwords and tokens redacted)\n"
        "  --package ZIP   host a SCORM 1.2 package (from 'cueplay scorm') for the SCORM activity\n"
        "                  named like it, at /scorm/<activity id>/, in a page that offers the SCORM\n"
        "                  API and stores what it reports as the activity's tracks (repeatable)\n"
        "  --redirect-to URL\n"
        "                  serve nothing, but redirect every request to URL with its path and query,\n"
        "                  as a site's http:// address or its name without www. does (no database)\n"
        "  --redirect-status N\n"
        "                  the status of those redirects: 301 (default), 302, 303, 307 or 308\n"
        "  -h, --help      show this help\n"
        "\n"
        "Seed file (JSON):\n"
        "  {\"site\":    {\"name\": \"...\", \"services\": [\"moodle_mobile_app\", \"certificate\"],\n"
        "               \"token_lifetime_seconds\": 0, \"debugging\": false,\n"
        "               \"certificate_validity_days\": 365, \"certificate_notice_days\": 30},\n"
        "   \"users\":   [{\"username\": \"student1\", \"password\": \"...\", \"fullname\": \"Sam "
        "Student\",\n"
        "                \"email\": \"...\", \"siteadmin\": false}],\n"
        "   \"courses\": [{\"shortname\": \"LOOPSCORM\", \"fullname\": \"...\", \"idnumber\": \"...\",\n"
        "                \"summary\": \"...\", \"users\": [\"student1\"],\n"
        "                \"scorms\": [{\"name\": \"<module display name>\",\n"
        "                             \"scoes\": [{\"identifier\": \"ITEM-1\", \"title\": \"...\",\n"
        "                                        \"launch\": \"index.html\", \"masteryscore\": 80}],\n"
        "                             \"certificate\": {\"validity_days\": 365, \"notice_days\": 30,\n"
        "                                             \"issued\": [{\"username\": \"student1\",\n"
        "                                                         \"days_ago\": 10}]}}]}]}\n"
        "  Only the names, passwords and full names are required. Each activity gets an organisation\n"
        "  row first (empty launch) and, unless \"scoes\" is given, one SCO launching index.html.\n"
        "  Each activity has a certificate of the same name (\"certificate\": false for none).\n"
        "  Passwords are stored only as salted hashes. Applying a seed again updates what it names\n"
        "  and never removes learners' data.\n"
        "\n"
        "Stop with Ctrl+C (or SIGTERM). Exit status: 0 after a clean stop, 1 when the server could\n"
        "not start, 2 for a wrong command line.\n",
        DEFAULT_PORT);
}

// Accepts a whole decimal number from 0 to 65535: "8088" passes, "80x" stops at the x and fails,
// "70000" is out of range. A number too big for long is clamped by strtol to its limit and so
// fails the range check too.
bool ParsePort(const std::string& text, int& out) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol returns 0 for it with `end` on the terminator,
    // which would otherwise pass as port 0.
    if (text.empty() || *end != '\0' || value < 0 || value > 65535)
        return false;
    // Written only on success, so after a rejection the caller's port is what it was before.
    out = static_cast<int>(value);
    return true;
}

// The player's writable data folder, so the site sits with the rest of cueplay's state.
std::string DefaultDatabase(std::string& error) {
    std::filesystem::path dir = storage::DataFolders::WritableFolder();
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error. An empty return value is what tells RunServe to print `error`.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message() + "; give --db FILE";
        return {};
    }
    return (dir / "devserver.sqlite").string();
}

// --fresh deletes the file, so a mistyped --db must not cost someone another file.
bool IsSqliteFileOrAbsent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened passes only if nothing exists at that path; one that exists but
    // is unreadable is refused, since its contents are unknown.
    if (!in)
        return !std::filesystem::exists(path);
    char header[16] = {};
    in.read(header, sizeof header);
    // An empty file counts as a database, having nothing to lose. Otherwise the first 16 bytes
    // must match SQLite's header, whose last byte is a NUL: the explicit length 16 keeps that byte
    // in the comparison. A 5-byte text file yields a 5-character string and is refused.
    return in.gcount() == 0 ||
           std::string(header, static_cast<size_t>(in.gcount())) == std::string("SQLite format 3\0", 16);
}

// Decides only whether RunServe prints its warning about other machines. The prefix test covers
// the rest of the 127.x.x.x block, such as 127.0.1.1.
bool IsLoopback(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "localhost" ||
           address.rfind("127.", 0) == 0;
}

// Runs until SIGINT or SIGTERM.
int WaitForStop(devserver::DevServer& server, sigset_t& stopSignals) {
    int signal = 0;
    // Both signals must already be blocked in this thread; otherwise their default action would
    // end the process before Stop runs. A signal that arrived during start-up is still pending and
    // is taken here at once.
    sigwait(&stopSignals, &signal);
    engine::Log::Info(std::string("cueplay serve: stopping (") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                      ")");
    // The signals stay blocked during the shutdown, so a second Ctrl+C does not cut it short.
    server.Stop();
    std::printf("cueplay serve: stopped\n");
    return EXIT_OK;
}

// Returns the very set it blocked, so that the signals sigwait takes in WaitForStop are the ones
// held back here. Call it before constructing a DevServer: a new thread inherits the mask of the
// thread that creates it.
sigset_t BlockStopSignals() {
    // The signals are taken by sigwait, so every thread the server starts must block them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}

// Goes straight to Start without Open, a seed or packages, so this mode needs no database path.
int RunRedirector(devserver::DevServerOptions options) {
    sigset_t stopSignals = BlockStopSignals();
    devserver::DevServer server(options);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "cueplay serve: %s\n", error.c_str());
        return EXIT_FAILURE_;
    }
    std::printf("cueplay serve: redirecting %s to %s (HTTP %d)\nStop with Ctrl+C.\n",
                server.BaseUrl().c_str(), options.RedirectTo.c_str(), options.RedirectStatus);
    // Stdout is buffered in full when it goes to a pipe or file, so without the flush the address
    // would stay unseen while the process waits for a signal.
    std::fflush(stdout);
    return WaitForStop(server, stopSignals);
}

}  // namespace

int RunServe(const std::vector<std::string>& args) {
    devserver::DevServerOptions options;
    options.Port = DEFAULT_PORT;
    std::string seedPath;
    std::vector<std::string> packages;
    bool fresh = false;
    // A repeated option overrides the earlier one, except --package, which collects its values.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it as an option. Whatever follows is taken, even if it starts with dashes:
        // `--seed --fresh` names a seed file "--fresh". The pointer goes into `args` and stays
        // valid for the whole call.
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "cueplay serve: %s needs a value\n", name);
                return nullptr;
            }
            return &args[++i];
        };
        const std::string* v = nullptr;
        if (a == "-h" || a == "--help") {
            PrintServeHelp();
            return EXIT_OK;
        } else if (a == "--fresh") {
            fresh = true;
        } else if (a == "--seed" || a == "--content" || a == "--port" || a == "--bind" || a == "--db" ||
                   a == "--journal" || a == "--redirect-to" || a == "--redirect-status" || a == "--package") {
            // `a` was bound before `i` moved, so it still names the option in the tests below.
            if (!(v = value(a.c_str())))
                return EXIT_USAGE;
            if (a == "--package") {
                packages.push_back(*v);
            } else if (a == "--redirect-to") {
                if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) {
                    std::fprintf(stderr,
                                 "cueplay serve: --redirect-to takes an http:// or https:// address\n");
                    return EXIT_USAGE;
                }
                options.RedirectTo = *v;
            } else if (a == "--redirect-status") {
                // Comparing the text exactly leaves five possible strings, so the stoi below
                // cannot throw.
                if (*v != "301" && *v != "302" && *v != "303" && *v != "307" && *v != "308") {
                    std::fprintf(stderr,
                                 "cueplay serve: --redirect-status takes 301, 302, 303, 307 or 308\n");
                    return EXIT_USAGE;
                }
                options.RedirectStatus = std::stoi(*v);
            } else if (a == "--seed")
                seedPath = *v;
            else if (a == "--content")
                options.ContentDir = *v;
            else if (a == "--bind")
                options.BindAddress = *v;
            else if (a == "--db")
                options.DatabasePath = *v;
            else if (a == "--journal")
                options.JournalPath = *v;
            else if (!ParsePort(*v, options.Port)) {
                std::fprintf(stderr, "cueplay serve: --port takes a number from 0 to 65535, not '%s'\n",
                             v->c_str());
                return EXIT_USAGE;
            }
        } else {
            std::fprintf(stderr, "cueplay serve: unknown option '%s' (see 'cueplay serve --help')\n",
                         a.c_str());
            return EXIT_USAGE;
        }
    }
    // Checked before anything is deleted: an emptied database without a seed has no users, and the
    // check further down would then refuse to start.
    if (fresh && seedPath.empty()) {
        std::fprintf(stderr, "cueplay serve: --fresh empties the database, so it needs --seed FILE\n");
        return EXIT_USAGE;
    }

    std::string error;
    // Branches off before the database is settled, so redirecting neither creates the data folder
    // nor opens a file.
    if (!options.RedirectTo.empty()) {
        if (!seedPath.empty() || fresh || !options.ContentDir.empty()) {
            std::fprintf(
                stderr,
                "cueplay serve: --redirect-to serves nothing itself: no --seed, --fresh or --content\n");
            return EXIT_USAGE;
        }
        return RunRedirector(options);
    }
    // The path ":memory:" counts as no file chosen and is replaced by the one in the data folder,
    // also when it was given with --db.
    bool defaultDb = options.DatabasePath == ":memory:";
    if (defaultDb) {
        options.DatabasePath = DefaultDatabase(error);
        if (options.DatabasePath.empty()) {
            std::fprintf(stderr, "cueplay serve: %s\n", error.c_str());
            return EXIT_FAILURE_;
        }
    }
    if (fresh) {
        if (!IsSqliteFileOrAbsent(options.DatabasePath)) {
            std::fprintf(stderr, "cueplay serve: %s is not an SQLite database; --fresh leaves it alone\n",
                         options.DatabasePath.c_str());
            return EXIT_FAILURE_;
        }
        // SQLite keeps its write-ahead log and shared-memory index beside the database under these
        // suffixes; a log left behind must not be paired with the new file. Removing a file that
        // is absent is not an error.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(options.DatabasePath + suffix);
    }

    // Up to here Ctrl+C ends the process as usual. From here on it is held until WaitForStop, so
    // it does not interrupt opening or seeding.
    sigset_t stopSignals = BlockStopSignals();

    devserver::DevServer server(options);
    if (!server.Open(error)) {
        std::fprintf(stderr, "cueplay serve: cannot open the database %s: %s\n", options.DatabasePath.c_str(),
                     error.c_str());
        return EXIT_FAILURE_;
    }
    // Seeding comes before the user check, which a new database passes only through its seed. A
    // database that already has users needs no --seed.
    if (!seedPath.empty() && !server.ApplySeedFile(seedPath, error)) {
        std::fprintf(stderr, "cueplay serve: %s\n", error.c_str());
        return EXIT_FAILURE_;
    }
    if (!server.Store().HasUsers()) {
        // Point at the example an installed tree ships, when there is one.
        std::error_code ec;
        std::filesystem::path example =
            storage::DataFolders::ReadOnlyFolder() / "examples" / "devserver-seed.json";
        // The error_code keeps a missing folder from throwing; the message then falls back to the
        // path within the sources.
        std::string shown =
            std::filesystem::is_regular_file(example, ec) ? example.string() : "examples/devserver-seed.json";
        std::fprintf(stderr,
                     "cueplay serve: the database %s has no users yet; give --seed FILE "
                     "(an example is %s)\n",
                     options.DatabasePath.c_str(), shown.c_str());
        return EXIT_FAILURE_;
    }
    for (const std::string& package : packages) {
        if (!server.AddPackage(package, error)) {
            std::fprintf(stderr, "cueplay serve: --package %s: %s\n", package.c_str(), error.c_str());
            return EXIT_FAILURE_;
        }
    }
    // Listening starts last, so no request meets a database that is half seeded or lacks its
    // packages.
    if (!server.Start(error)) {
        std::fprintf(stderr, "cueplay serve: %s\n", error.c_str());
        return EXIT_FAILURE_;
    }

    // Asked for only after Start, since with --port 0 the command line does not tell which port is
    // in use.
    std::string url = server.BaseUrl();
    auto courses = server.Store().AllCourses();
    std::printf("cueplay serve: listening on %s\n", url.c_str());
    std::printf("  database  %s\n", options.DatabasePath.c_str());
    if (options.ContentDir.empty())
        std::printf("  content   none (give --content DIR to host the catalogue, bundles and videos)\n");
    else
        std::printf("  content   %s\n", std::filesystem::absolute(options.ContentDir).string().c_str());
    std::printf("  for config.txt:\n    content-host-url: %s\n    moodle-url: %s\n", url.c_str(),
                url.c_str());
    // Only the first course is suggested, and the line is left out when the database has none.
    if (!courses.empty())
        std::printf("    course-name: %s\n", courses.front().ShortName.c_str());
    if (!IsLoopback(options.BindAddress))
        std::printf("  warning: listening on %s, so other machines can reach this server\n",
                    options.BindAddress.c_str());
    if (!packages.empty())
        std::printf("  SCORM     %sscorm/ (log in as a learner of the seed)\n", url.c_str());
    std::printf("Stop with Ctrl+C.\n");
    std::fflush(stdout);

    return WaitForStop(server, stopSignals);
}

}  // namespace cueplay::app
