#pragma once

#include <string>

namespace cueplay::core {

// The logged-in learner's identity.
class User {
  public:
    explicit User(std::string username) : _username(std::move(username)) {}
    const std::string& Username() const { return _username; }

  private:
    std::string _username;
};

}  // namespace cueplay::core
