#pragma once

#include <string>

namespace cueplay::devserver {

// The pages of the SCORM host: an index, a login form and the activity page that offers the SCORM
// 1.2 API object (window.API) to the package's launch file in a frame. Arguments are inserted as
// they are: the caller escapes them for HTML (and the start values for a script).
class ScormLmsPage {
  public:
    static std::string Index(const std::string& listItems);
    static std::string LoginForm(const std::string& returnTo, const std::string& problem);
    // `startValues` is a JSON object of the data model's values at launch.
    static std::string ActivityPage(const std::string& title, const std::string& learner,
                                    const std::string& startValues, const std::string& launch);
};

}  // namespace cueplay::devserver
