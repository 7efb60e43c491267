/*
 * Prints lint problems to standard output and keeps the totals behind the summary and the callers'
 * exit status. Print passes each problem it does not fold to PrintOwn, which does the counting, so
 * totals add up over several calls. FoldMissingPictures has to come before Print to have an
 * effect.
 */
#include "app/LintReport.h"

#include <cstdio>
#include <set>

namespace cueplay::app {

using XMLSchema::LintProblem;

void LintReport::FoldMissingPictures(std::string where, std::string why) {
    _foldWhere = std::move(where);
    _foldWhy = std::move(why);
}

void LintReport::PrintOwn(const std::string& file, LintProblem::Severity level, const std::string& message,
                          const char* prefix) {
    std::printf("%s%s: %s: %s\n", prefix, file.c_str(),
                level == LintProblem::Severity::Error ? "error" : "warning", message.c_str());
    (level == LintProblem::Severity::Error ? _errors : _warnings)++;
}

void LintReport::Print(const std::vector<LintProblem>& problems, const char* prefix) {
    // A set, so a picture missing in three documents is told as one.
    std::set<std::string> folded;
    for (const LintProblem& p : problems) {
        // An empty `_foldWhere` means folding is off. Folded problems skip PrintOwn and so leave
        // both totals unchanged.
        if (!p.MissingPicture.empty() && !_foldWhere.empty()) {
            folded.insert(p.MissingPicture);
            continue;
        }
        std::string where = _source.Describe(p.Asset);
        if (p.Line > 0)
            where += ":" + std::to_string(p.Line);
        PrintOwn(where, p.Level, p.Message, prefix);
    }
    if (!folded.empty())
        std::printf("%s%s: note: %zu picture%s the lesson names %s not in this folder: %s\n", prefix,
                    _foldWhere.c_str(), folded.size(), folded.size() == 1 ? "" : "s",
                    folded.size() == 1 ? "is" : "are", _foldWhy.c_str());
}

std::string LintReport::Summary() const {
    return std::to_string(_errors) + " error" + (_errors == 1 ? "" : "s") + ", " + std::to_string(_warnings) +
           " warning" + (_warnings == 1 ? "" : "s");
}

}  // namespace cueplay::app
