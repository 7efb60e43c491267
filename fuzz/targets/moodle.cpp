// Moodle's answers to every call the player makes, read the way the communicators read them. The
// first byte picks the call; the rest is the answer's body.

#include "fuzz/FuzzSupport.h"
#include "lms/MoodleAnswers.h"

using namespace cueplay;
using lms::MoodleAnswers;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    if (size == 0)
        return 0;
    std::string_view body = fuzzing::Text(data + 1, size - 1);
    std::string error;
    switch (data[0] % 10) {
        case 0:
            if (!MoodleAnswers::Token(body, error))
                fuzzing::Require(!error.empty());
            break;
        case 1:
            MoodleAnswers::CertValidity(body);
            break;
        case 2:
            MoodleAnswers::UserId(body);
            break;
        case 3:
            MoodleAnswers::CourseId(body, "Valve maintenance");
            break;
        case 4:
            MoodleAnswers::Scorms(body);
            break;
        case 5:
            MoodleAnswers::ScoId(body, "index.html");
            break;
        case 6:
            MoodleAnswers::AttemptCount(body);
            break;
        case 7:
            MoodleAnswers::SuspendData(body, 7);
            break;
        case 8:
            MoodleAnswers::TracksConfirmed(body);
            break;
        default:
            MoodleAnswers::ErrorCode(body);
            break;
    }
    return 0;
}
