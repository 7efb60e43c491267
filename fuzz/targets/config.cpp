// "config.txt": every line of the text applied the way the installation's file is read.

#include "core/ConfigFile.h"
#include "fuzz/FuzzSupport.h"

using namespace cueplay;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietLogs();
    core::ConfigFile config;
    for (const std::string& line : core::ConfigFile::SplitLines(fuzzing::Text(data, size)))
        config.ParseLine(line);
    for (const std::string* url : {&config.ContentHostURL, &config.MoodleURL, &config.SignupURL})
        fuzzing::Require(url->empty() || url->back() == '/');
    return 0;
}
