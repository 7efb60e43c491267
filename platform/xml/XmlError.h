#pragma once

#include <stdexcept>
#include <string>

namespace cueplay::xml {

// A document that does not parse or a value that does not bind. Thrown inside a read and caught by
// whoever owns the read (a schema read turns it into a failed result); `Line` is 1-based, 0 when the
// failure has no place in the text.
class XmlError : public std::runtime_error {
  public:
    XmlError(const std::string& message, int line)
        : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
          _line(line),
          _detail(message) {}

    int Line() const { return _line; }
    // The message without the line prefix.
    const std::string& Detail() const { return _detail; }

  private:
    int _line;
    std::string _detail;
};

}  // namespace cueplay::xml
