#include "devserver/DevServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "devserver/ContentHost.h"
#include "devserver/FormParams.h"
#include "devserver/MoodleFormat.h"
#include "devserver/ScormHost.h"
#include "devserver/WebServiceApi.h"
#include "platform/engine/Log.h"

namespace cueplay::devserver {
namespace {

constexpr size_t MAX_BODY = 8 * 1024 * 1024;
constexpr size_t READ_CHUNK = 64 * 1024;

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Bytes that are no answer of any kind: what a captive portal, a misconfigured proxy or a disk
// error hands a client instead of the resource.
const std::string GARBAGE = std::string("\x89\x00\xff\xfe<<garbage \x01\x02 not an answer>>") +
                            std::string(200, '\x07') + "\n}{][\"\xc3(\n";

std::string ErrorPage(int status) {
    std::string code = std::to_string(status);
    return "<!DOCTYPE html>\n<html><head><title>" + code + " Error</title></head><body><h1>" + code +
           " Error</h1><p>The server could not complete the request.</p></body></html>\n";
}

// The value a web-service request names its function with; the body's wins, as in PHP.
std::string FunctionOf(const JournalEntry& entry) {
    std::string function;
    for (const ParamList* list : {&entry.Query, &entry.Body}) {
        for (const auto& [name, value] : *list) {
            if (name == "wsfunction")
                function = value;
        }
    }
    return function;
}

// Sends the first half of `body` and then drops the connection, with the whole length promised.
void SetCutContent(httplib::Response& res, std::string body, const std::string& type) {
    size_t length = body.size();
    auto half = std::make_shared<std::string>(body.substr(0, length / 2));
    res.set_content_provider(length, type, [half](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset > 0 || half->empty())
            return false;
        sink.write(half->data(), half->size());
        return true;
    });
}

bool IsFormBody(const httplib::Request& req) {
    std::string type = req.get_header_value("Content-Type");
    for (auto& c : type)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

void SetText(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain; charset=utf-8");
}

// A port that was free a moment ago and is closed again: connecting to it is refused.
int FreePort(const std::string& address) {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0)
        return 9;  // discard: nobody listens there either
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1)
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 9;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    ::close(sock);
    return port;
}

std::string HostPart(const std::string& address) {
    return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

}  // namespace

struct DevServer::Impl {
    explicit Impl(DevServerOptions o)
        : options(std::move(o)), api(store, options.Clock), scorm(store, options.Clock) {}

    DevServerOptions options;
    MoodleStore store;
    WebServiceApi api;
    ScormHost scorm;
    ContentHost content;
    RequestJournal journal;
    FaultPlan faults;
    httplib::Server http;
    std::thread thread;
    std::atomic<int> port{0};
    int deadPort = 0;  // a port nobody listens on, for refused connections
    bool opened = false;
    bool started = false;  // once: a restart keeps the content root and the journal file

    void Handle(const httplib::Request& req, httplib::Response& res);
    void ServeContent(const httplib::Request& req, httplib::Response& res, const std::string& path,
                      const ContentHost& host, bool crossOrigin, bool cut);
    // Answers the request as `fault` says; false when it is to be served (a stall, a cut body).
    bool AnswerBadly(const Fault& fault, const httplib::Request& req, httplib::Response& res, bool isToken,
                     JournalEntry& entry);
};

bool DevServer::Impl::AnswerBadly(const Fault& fault, const httplib::Request& req, httplib::Response& res,
                                  bool isToken, JournalEntry& entry) {
    switch (fault.Type) {
        case Fault::Kind::Refuse:
            res.status = fault.Status;
            res.set_header("Location", "http://" + HostPart(options.BindAddress) + ":" +
                                           std::to_string(deadPort) + req.target);
            res.set_content("Moved\n", "text/plain");
            return true;
        case Fault::Kind::Stall:
            faults.Stall();
            return false;
        case Fault::Kind::Truncate:
            return false;
        case Fault::Kind::HttpError:
            res.status = fault.Status;
            res.set_content(ErrorPage(fault.Status), "text/html; charset=utf-8");
            return true;
        case Fault::Kind::Garbage:
            res.status = 200;
            res.set_content(GARBAGE, "text/html");
            return true;
        case Fault::Kind::Redirect:
            res.status = fault.Status;
            res.set_header("Location", std::string(FaultPlan::MOVED_PREFIX) + req.target);
            res.set_content("Moved\n", "text/plain");
            return true;
        case Fault::Kind::MoodleError:
            // A web-service call fails inside the site, after its token was checked: see Handle.
            if (!isToken && entry.Path == "/webservice/rest/server.php")
                return false;
            res.status = 200;
            entry.ErrorCode = fault.ErrorCode;
            res.set_content(
                isToken ? MoodleFormat::TokenErrorJson("Failure requested by the test", fault.ErrorCode)
                        : MoodleFormat::ErrorJson(WebServiceError::Injected(fault.ErrorCode), false),
                MoodleFormat::JSON_TYPE);
            return true;
    }
    return false;
}

// The content host is read by players in browsers on the LMS's pages, which are of another origin:
// the browser hands the bundles, the catalogue and the videos to such a page only with these
// headers. Nothing here needs credentials, so any origin may read.
static void AllowCrossOrigin(httplib::Response& res) {
    res.set_header("Access-Control-Allow-Origin", "*");
    res.set_header("Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges");
    res.set_header("Timing-Allow-Origin", "*");
}

void DevServer::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
    JournalEntry entry;
    entry.Method = req.method;
    // Repeated slashes are not folded: "//login/token.php" is not the token endpoint to every web
    // server in front of a site, so a client must not send it.
    entry.Path = req.path;
    if (!options.RedirectTo.empty()) {
        std::string base = options.RedirectTo;
        while (base.ends_with('/'))
            base.pop_back();
        res.status = options.RedirectStatus;
        res.set_header("Location", base + req.target);
        res.set_content("Moved\n", "text/plain");
        entry.Status = res.status;
        engine::Log::Info("devserver: redirected " + req.method + " " + req.path);
        journal.Record(std::move(entry));
        return;
    }
    bool moved = entry.Path.starts_with(FaultPlan::MOVED_PREFIX) &&
                 entry.Path.size() > FaultPlan::MOVED_PREFIX.size() &&
                 entry.Path[FaultPlan::MOVED_PREFIX.size()] == '/';
    if (moved)
        entry.Path.erase(0, FaultPlan::MOVED_PREFIX.size());
    size_t question = req.target.find('?');
    if (question != std::string::npos)
        entry.Query = FormParams::ParseUrlEncoded(std::string_view(req.target).substr(question + 1));
    bool form = IsFormBody(req);
    if (form)
        entry.Body = FormParams::ParseUrlEncoded(req.body);

    bool isToken = entry.Path == "/login/token.php";
    bool isRest = entry.Path == "/webservice/rest/server.php";
    std::optional<Fault> fault =
        moved ? std::nullopt : faults.Take(entry.Path, isRest ? FunctionOf(entry) : "");
    bool cut = fault && fault->Type == Fault::Kind::Truncate;
    try {
        if (fault && AnswerBadly(*fault, req, res, isToken, entry)) {
            entry.Function = isRest ? FunctionOf(entry) : "";
        } else if (isToken || isRest) {
            // PHP merges the address's and the body's parameters; the body wins on a shared name.
            ParamNode params;
            ParamNode bodyParams;
            std::string problem;
            FormParams::BuildTree(entry.Query, params, problem);
            FormParams::BuildTree(entry.Body, bodyParams, problem);
            params.MergeFrom(bodyParams);
            std::string injected =
                fault && fault->Type == Fault::Kind::MoodleError ? fault->ErrorCode : std::string();
            WebServiceAnswer answer = isToken ? api.Token(params) : api.Rest(params, problem, injected);
            entry.Function = answer.Function;
            entry.ErrorCode = answer.ErrorCode;
            res.status = 200;
            if (cut)
                SetCutContent(res, std::move(answer.Body), answer.ContentType);
            else
                res.set_content(answer.Body, answer.ContentType);
        } else if (entry.Path == "/scorm" || entry.Path.rfind("/scorm/", 0) == 0) {
            scorm.Handle(req, res, entry.Path, [&](const ContentHost& host, const std::string& path) {
                ServeContent(req, res, path, host, false, false);
            });
        } else if (req.method == "OPTIONS") {
            // A browser's preflight for a cross-origin read with a Range header.
            res.status = 204;
            AllowCrossOrigin(res);
            res.set_header("Access-Control-Allow-Methods", "GET, HEAD");
            res.set_header("Access-Control-Allow-Headers", "Range");
            res.set_header("Access-Control-Max-Age", "600");
        } else if (req.method == "POST") {
            SetText(res, 405, "Method Not Allowed");
            res.set_header("Allow", "GET, HEAD");
        } else {
            ServeContent(req, res, entry.Path, content, true, cut);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("devserver: request failed: ") + e.what());
        SetText(res, 500, "Internal Server Error");
    }
    entry.Status = res.status;
    engine::Log::Info("devserver: " + RequestJournal::Describe(entry));
    journal.Record(std::move(entry));
}

void DevServer::Impl::ServeContent(const httplib::Request& req, httplib::Response& res,
                                   const std::string& path, const ContentHost& host, bool crossOrigin,
                                   bool cut) {
    if (crossOrigin)
        AllowCrossOrigin(res);
    // cpp-httplib would cut the body to the Range itself, and past the end of the file it reads
    // beyond the content; ranges are answered here instead.
    const_cast<httplib::Request&>(req).ranges.clear();

    std::filesystem::path file;
    switch (host.Resolve(path, file)) {
        case ContentHost::Lookup::NotFound:
            SetText(res, 404, "Not Found");
            return;
        case ContentHost::Lookup::Forbidden:
            SetText(res, 403, "Forbidden");
            return;
        case ContentHost::Lookup::Found:
            break;
    }
    std::error_code ec;
    std::uint64_t size = std::filesystem::file_size(file, ec);
    auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (ec || !*stream) {
        SetText(res, 403, "Forbidden");
        return;
    }
    ContentHost::ByteRange range;
    range.Last = size == 0 ? 0 : size - 1;
    // A conditional range needs validators this server does not give out; the whole file is right.
    if (req.has_header("Range") && !req.has_header("If-Range"))
        range = ContentHost::ParseRange(req.get_header_value("Range"), size);
    res.set_header("Accept-Ranges", "bytes");
    if (range.Kind == ContentHost::ByteRange::Unsatisfiable) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    std::uint64_t first = range.Kind == ContentHost::ByteRange::Part ? range.First : 0;
    std::uint64_t length =
        size == 0 ? 0 : (range.Kind == ContentHost::ByteRange::Part ? range.Last - first + 1 : size);
    res.status = range.Kind == ContentHost::ByteRange::Part ? 206 : 200;
    if (res.status == 206)
        res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(range.Last) +
                                            "/" + std::to_string(size));
    if (length == 0) {
        res.set_content("", ContentHost::MimeType(file));
        return;
    }
    // A cut body promises the whole length and ends halfway through the file, wherever the range
    // starts, as a file that is broken on the server does: asking again for the rest gets nothing.
    std::uint64_t available = length;
    if (cut)
        available = first >= size / 2 ? 0 : std::min(length, size / 2 - first);
    res.set_content_provider(
        static_cast<size_t>(length), ContentHost::MimeType(file),
        [stream, first, available](size_t offset, size_t want, httplib::DataSink& sink) {
            if (offset >= available)
                return false;
            std::vector<char> buffer(std::min({want, READ_CHUNK, static_cast<size_t>(available - offset)}));
            stream->clear();
            stream->seekg(static_cast<std::streamoff>(first + offset));
            stream->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            std::streamsize got = stream->gcount();
            if (got <= 0)
                return false;  // the file shrank under us
            sink.write(buffer.data(), static_cast<size_t>(got));
            return true;
        });
}

DevServer::DevServer(DevServerOptions options) {
    if (!options.Clock)
        options.Clock = SystemNow;
    _impl = std::make_unique<Impl>(std::move(options));
    Impl& impl = *_impl;
    auto handler = [&impl](const httplib::Request& req, httplib::Response& res) { impl.Handle(req, res); };
    impl.http.Get(".*", handler);
    impl.http.Post(".*", handler);
    impl.http.Options(".*", handler);
    impl.http.set_payload_max_length(MAX_BODY);
    // A connection held open would keep Stop() waiting until it idles out; over loopback a new
    // connection per request costs next to nothing.
    impl.http.set_keep_alive_max_count(1);
    // cpp-httplib's default also sets SO_REUSEPORT, which lets a second server bind the same port
    // and take half the requests; a quick restart needs only SO_REUSEADDR.
    impl.http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

DevServer::~DevServer() {
    Stop();
}

bool DevServer::Open(std::string& error) {
    if (_impl->opened)
        return true;
    if (!_impl->store.Open(_impl->options.DatabasePath, error))
        return false;
    _impl->opened = true;
    return true;
}

bool DevServer::ApplySeed(const Seed& seed, std::string& error) {
    if (!Open(error))
        return false;
    try {
        _impl->store.ApplySeed(seed, _impl->options.Clock());
    } catch (const std::exception& e) {
        error = std::string("cannot apply the seed: ") + e.what();
        return false;
    }
    return true;
}

bool DevServer::AddPackage(const std::string& path, std::string& error) {
    if (!_impl->opened && !Open(error))
        return false;
    return _impl->scorm.AddPackage(path, error);
}

bool DevServer::ApplySeedFile(const std::string& path, std::string& error) {
    Seed seed;
    return SeedFile::Load(path, seed, error) && ApplySeed(seed, error);
}

bool DevServer::Start(std::string& error) {
    Impl& impl = *_impl;
    if (impl.thread.joinable()) {
        error = "the server is already running";
        return false;
    }
    if (!Open(error))
        return false;
    if (!impl.started) {
        if (!impl.options.ContentDir.empty() && !impl.content.SetRoot(impl.options.ContentDir, error))
            return false;
        if (!impl.options.JournalPath.empty() && !impl.journal.OpenFile(impl.options.JournalPath, error))
            return false;
    }

    int port = impl.started ? impl.port.load() : impl.options.Port;
    bool bound = port == 0 ? (port = impl.http.bind_to_any_port(impl.options.BindAddress)) > 0
                           : impl.http.bind_to_port(impl.options.BindAddress, port);
    if (!bound) {
        error = "cannot listen on " + impl.options.BindAddress + ":" + std::to_string(impl.options.Port) +
                " (is the port in use?)";
        return false;
    }
    impl.port = port;
    impl.started = true;
    if (impl.deadPort == 0)
        impl.deadPort = FreePort(impl.options.BindAddress);
    impl.faults.Reopen();
    impl.api.SetSiteUrl("http://" + HostPart(impl.options.BindAddress) + ":" + std::to_string(port));
    impl.thread = std::thread([&impl] { impl.http.listen_after_bind(); });
    for (int i = 0; i < 500 && !impl.http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

void DevServer::Stop() {
    if (!_impl || !_impl->thread.joinable())
        return;
    _impl->faults.Release();
    _impl->http.stop();
    _impl->thread.join();
}

bool DevServer::IsRunning() const {
    return _impl->thread.joinable() && _impl->http.is_running();
}

int DevServer::Port() const {
    return _impl->port;
}

std::string DevServer::BaseUrl() const {
    return "http://" + HostPart(_impl->options.BindAddress) + ":" + std::to_string(_impl->port) + "/";
}

void DevServer::FailFunction(const std::string& function, const std::string& errorCode) {
    _impl->api.FailFunction(function, errorCode);
}

void DevServer::Misbehave(const std::string& target, Fault fault) {
    _impl->faults.Add(target, std::move(fault));
}

void DevServer::BehaveAgain() {
    _impl->faults.Clear();
}

int DevServer::StalledRequests() const {
    return _impl->faults.Stalled();
}

RequestJournal& DevServer::Journal() {
    return _impl->journal;
}

MoodleStore& DevServer::Store() {
    return _impl->store;
}

}  // namespace cueplay::devserver
