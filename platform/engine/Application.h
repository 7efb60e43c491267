#pragma once

#include <string>

namespace cueplay::engine {

enum class RuntimePlatform { Android, IOS, Web, Windows, Linux, Editor };

// Facts about the running application that the Parts ask the platform for.
class Application {
  public:
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);  // tests and the web build override it
    static std::string Version();
    static bool IsKeepScreenAwake();
    static void SetKeepScreenAwake(bool awake);
};

}  // namespace cueplay::engine
