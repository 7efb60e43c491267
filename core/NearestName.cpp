/*
 * Finds the likeliest intended name by counting the edits to each candidate and keeping the
 * closest within a limit that grows with the name's length. The counting treats characters as
 * equal after Fold, so "Moodle_URL" and "moodle-url" are 0 edits apart. EqualsIgnoringCase is
 * separate and does not fold '_' into '-'.
 */
#include "core/NearestName.h"

#include <algorithm>
#include <cctype>

namespace cueplay::core {
namespace {

char Fold(char c) {
    return c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

size_t NearestName::Distance(std::string_view a, std::string_view b) {
    // Optimal string alignment: insertions, deletions, substitutions and adjacent swaps.
    const size_t n = a.size();
    const size_t m = b.size();
    // d[i][j] is the number of edits between the first i characters of `a` and the first j of `b`;
    // row and column 0 compare with an empty text.
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            size_t cost = Fold(a[i - 1]) == Fold(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours cost one edit instead of two substitutions: for "ulr" and
            // "url", d[3][3] becomes d[1][1] + 1 = 1.
            if (i > 1 && j > 1 && Fold(a[i - 1]) == Fold(b[j - 2]) && Fold(a[i - 2]) == Fold(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

bool NearestName::EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string> NearestName::Find(std::string_view name,
                                             const std::vector<std::string>& candidates) {
    // Integer division: a name of 10 characters allows 3 edits, one of 2 characters still allows
    // 1.
    const size_t allowed = std::max<size_t>(1, name.size() / 3);
    std::optional<std::string> best;
    size_t bestDistance = allowed + 1;
    bool tie = false;
    for (const std::string& candidate : candidates) {
        // An identical candidate is no suggestion; one that differs only in letter case has
        // distance 0 and is.
        if (candidate == name)
            continue;
        size_t distance = Distance(name, candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            // A closer candidate cancels a tie among farther ones. A duplicate of the best one
            // does not make a tie.
            tie = false;
        } else if (distance == bestDistance && best && *best != candidate) {
            tie = true;
        }
    }
    if (tie || bestDistance > allowed)
        return std::nullopt;
    return best;
}

}  // namespace cueplay::core
