#!/usr/bin/env bash
# Fails when a C++ source is not clang-format clean; prints the files that are not.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0
while IFS= read -r f; do
    if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
        echo "not clang-format clean: $f (run: clang-format -i $f)"
        bad=1
    fi
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
exit $bad
