#pragma once

#include <string>

namespace cueplay::engine {
class World;
}

namespace cueplay::app {

// `cueplay play --list-objects`: whenever what a script could act on changes, prints it to
// standard output: the buttons a `click NAME` can press now (NAME#N for the N-th of a name), the
// texts a `wait-for-text` or `click-text` can find, and whether the lesson's picture is up for
// `click-color` and `click-xml`. Authors run it once to write a scripted learner's steps.
class ObjectLister {
  public:
    explicit ObjectLister(engine::World& world);
    ~ObjectLister();
    ObjectLister(const ObjectLister&) = delete;
    ObjectLister& operator=(const ObjectLister&) = delete;

    // The listing of what is on screen now; `pressable`, when given, gets what can be pressed.
    static std::string Describe(engine::World& world, std::string* pressable = nullptr);

  private:
    void Poll();

    engine::World& _world;
    int _stageId = 0;
    std::string _last;
};

}  // namespace cueplay::app
