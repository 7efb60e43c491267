/*
 * Holds process-wide application settings in plain variables: setters just store the value for
 * later getters, and the platform reads as Linux until it is set. The version is fixed at build
 * time.
 */
#include "platform/engine/Application.h"

namespace cueplay::engine {
namespace {
RuntimePlatform g_platform = RuntimePlatform::Linux;
bool g_keepAwake = false;
}  // namespace

RuntimePlatform Application::Platform() {
    return g_platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    g_platform = platform;
}
std::string Application::Version() {
    return CUEPLAY_VERSION;
}
bool Application::IsKeepScreenAwake() {
    return g_keepAwake;
}
void Application::SetKeepScreenAwake(bool awake) {
    g_keepAwake = awake;
}

}  // namespace cueplay::engine
