#pragma once

#include <string>
#include <vector>

#include "content/schema/IContentSource.h"
#include "content/schema/LintProblem.h"

namespace cueplay::app {

// Prints what lint found, one problem a line as FILE:LINE: error|warning: message (FILE alone for
// a problem that has no line), and counts it: the report of `lint` and of `pack`.
class LintReport {
  public:
    explicit LintReport(const XMLSchema::IContentSource& source) : _source(source) {}

    // Pictures the source lacks are told in one line naming where they are, not each on its own.
    void FoldMissingPictures(std::string where, std::string why);

    void Print(const std::vector<XMLSchema::LintProblem>& problems, const char* prefix = "");
    // One problem of the tool's own, at `file`.
    void PrintOwn(const std::string& file, XMLSchema::LintProblem::Severity level, const std::string& message,
                  const char* prefix = "");

    int Errors() const { return _errors; }
    int Warnings() const { return _warnings; }
    // "N errors, M warnings"
    std::string Summary() const;

  private:
    const XMLSchema::IContentSource& _source;
    std::string _foldWhere;
    std::string _foldWhy;
    int _errors = 0;
    int _warnings = 0;
};

}  // namespace cueplay::app
