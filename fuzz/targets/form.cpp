// A web-service request to the development server: the form body (or address query) decoded into
// PHP's nested parameters, both parts merged, and the parameters read the way its functions check
// them (an insert-tracks call, the one with the deepest parameters).

#include "devserver/FormParams.h"
#include "devserver/ParamReader.h"
#include "devserver/WebServiceError.h"
#include "fuzz/FuzzSupport.h"

using namespace cueplay;
using namespace cueplay::devserver;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    std::string_view input = fuzzing::Text(data, size);
    std::string_view query = fuzzing::TakeLine(input);
    ParamNode params, body;
    std::string problem;
    FormParams::BuildTree(FormParams::ParseUrlEncoded(query), params, problem);
    bool ok = FormParams::BuildTree(FormParams::ParseUrlEncoded(input), body, problem);
    fuzzing::Require(ok || !problem.empty());
    params.MergeFrom(body);
    try {
        ParamReader reader(params);
        reader.Raw("wstoken", "");
        reader.Raw("wsfunction", "");
        reader.Int("scoid", 0);
        reader.Int("attempt", 0);
        reader.Bool("moodlewsrestformat", false);
        reader.IntList("courseids");
        reader.StructList("tracks", {"element", "value"});
        reader.Finish();
    } catch (const WebServiceError&) {
        // Refused the way Moodle refuses it.
    }
    return 0;
}
