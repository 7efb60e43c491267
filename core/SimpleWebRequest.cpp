/*
 * Wraps one platform HTTP request. Get and PostForm only record what to send; SendWebRequest
 * builds the platform request, sends it and suspends until it is done, so the response is to be
 * read after that.
 */
#include "core/SimpleWebRequest.h"

#include "platform/codec/Utf8.h"
#include "platform/engine/Log.h"

namespace cueplay::core {

SimpleWebRequest::SimpleWebRequest(Method method, std::string url, net::FormFields fields)
    : _method(method), _url(std::move(url)), _fields(std::move(fields)) {}

SimpleWebRequest SimpleWebRequest::Get(std::string url) {
    return SimpleWebRequest(Method::Get, std::move(url));
}

SimpleWebRequest SimpleWebRequest::PostForm(std::string url, net::FormFields fields) {
    return SimpleWebRequest(Method::Post, std::move(url), std::move(fields));
}

// The routine works on this object's members, so the object must outlive it.
engine::Routine SimpleWebRequest::SendWebRequest() {
    switch (_method) {
        case Method::Get:
            _platformRequest = net::HttpRequest::Get(_url);
            break;
        case Method::Post:
            _platformRequest = net::HttpRequest::PostForm(_url, _fields);
            break;
        default:
            engine::Log::Error("Method not supported yet!");
            co_return;
    }
    _platformRequest.Send();
    co_await _platformRequest;
}

std::string SimpleWebRequest::Response() const {
    std::string_view body = _platformRequest.Body();
    // Drops a UTF-8 byte-order mark, which would otherwise become part of the first key of a
    // downloaded settings file and make it unknown.
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    return codec::Utf8::Sanitize(body);
}

}  // namespace cueplay::core
