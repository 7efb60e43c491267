// Suspend-data text as the LMS or the hosting page hands it back. Whatever decodes must encode to a
// text that decodes to the same record, or a learner's state would change with every write.

#include "fuzz/FuzzSupport.h"
#include "scoring/SuspendDataFormat.h"

using namespace cueplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    std::optional<scoring::SuspendData> record =
        scoring::SuspendDataFormat::Decode(fuzzing::Text(data, size));
    if (!record || !record->BestAttempt || !record->LastAttempt)
        return 0;  // only records with both attempts are ever written
    std::string stored = scoring::SuspendDataFormat::Encode(*record);
    std::optional<scoring::SuspendData> again = scoring::SuspendDataFormat::Decode(stored);
    fuzzing::Require(again.has_value());
    fuzzing::Require(scoring::SuspendDataFormat::ToJson(*again) ==
                     scoring::SuspendDataFormat::ToJson(*record));
    return 0;
}
