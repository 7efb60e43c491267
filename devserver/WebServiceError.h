#pragma once

#include <exception>
#include <string>

namespace cueplay::devserver {

// A Moodle exception as the REST server reports it: the PHP class, the error code and the message,
// plus the details a site with debugging on adds. Thrown inside a web-service function and turned
// into the answer by the dispatcher; it never leaves the server.
class WebServiceError : public std::exception {
  public:
    WebServiceError(std::string exceptionClass, std::string errorCode, std::string message,
                    std::string debugInfo = {})
        : ExceptionClass(std::move(exceptionClass)),
          ErrorCode(std::move(errorCode)),
          Message(std::move(message)),
          DebugInfo(std::move(debugInfo)) {}

    const char* what() const noexcept override { return Message.c_str(); }

    std::string ExceptionClass;
    std::string ErrorCode;
    std::string Message;
    std::string DebugInfo;

    static WebServiceError InvalidParameter(std::string debugInfo) {
        return {"core\\exception\\invalid_parameter_exception", "invalidparameter",
                "Invalid parameter value detected", std::move(debugInfo)};
    }
    static WebServiceError InvalidToken() {
        return {"core\\exception\\moodle_exception", "invalidtoken", "Invalid token - token not found"};
    }
    static WebServiceError AccessException(std::string debugInfo) {
        return {"webservice_access_exception", "accessexception", "Access control exception",
                std::move(debugInfo)};
    }
    static WebServiceError MissingRecord(const std::string& table) {
        return {"dml_missing_record_exception", "invalidrecord",
                "Can't find data record in database table " + table + "."};
    }
    static WebServiceError CannotFindSco() {
        return {"core\\exception\\moodle_exception", "cannotfindsco", "Could not find SCO"};
    }
    static WebServiceError NoPermissions(const std::string& capabilityName) {
        return {"core\\exception\\required_capability_exception", "nopermissions",
                "Sorry, but you do not currently have permissions to do that (" + capabilityName + ")."};
    }
    static WebServiceError NotEnrolled() {
        return {"core\\exception\\require_login_exception", "requireloginerror",
                "Course or activity not accessible. (Not enrolled)"};
    }
    // A failure a test asked for, in the form Moodle gives it where the code is one a site sends
    // (the SCO deleted, the learner unenrolled, the token expired, ...), else a plain exception
    // with that code.
    static WebServiceError Injected(const std::string& errorCode) {
        if (errorCode == "dmlwriteexception")
            return {"dml_write_exception", errorCode, "Error writing to database"};
        if (errorCode == "cannotfindsco")
            return CannotFindSco();
        if (errorCode == "nopermissions")
            return NoPermissions("Save SCORM tracks");
        if (errorCode == "invalidrecord")
            return MissingRecord("scorm_scoes");
        if (errorCode == "accessexception")
            return AccessException("Invalid token - token expired - check validuntil time for the token");
        if (errorCode == "invalidtoken")
            return InvalidToken();
        if (errorCode == "requireloginerror")
            return NotEnrolled();
        if (errorCode == "invalidparameter")
            return InvalidParameter({});
        return {"core\\exception\\moodle_exception", errorCode,
                "Failure requested by the test (" + errorCode + ")"};
    }
    static WebServiceError Database(std::string debugInfo) {
        return {"dml_read_exception", "dmlreadexception", "Error reading from database",
                std::move(debugInfo)};
    }
};

}  // namespace cueplay::devserver
