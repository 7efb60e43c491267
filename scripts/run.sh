#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole product on this machine: the development
# Moodle site and content host ('cueplay serve' with the example seed and the example module) on a
# free loopback port, and the player at its entry screen, configured against that site. The site
# stops when the player exits. With no display a scripted learner plays the journey off screen: log
# in, download the example module, instructions, training, a passed test and its certificate, then
# a second start with the login remembered and a failed test.
# Arguments, when given, go to 'cueplay play' instead (and no site is started).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

have_display() { [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; }
if [ $# -gt 0 ]; then
    if have_display; then
        exec build/cueplay play "$@"
    fi
    exec build/cueplay play --headless "$@"
fi

seed=examples/devserver-seed.json
# A window keeps its site and downloads between runs (build/demo); an unattended run starts afresh.
demo=build/demo
have_display || demo=build/demo-headless
have_display || rm -rf "$demo"
mkdir -p "$demo/data"

build/cueplay serve --port 0 --seed "$seed" --content build/examples/content-host \
    --db "$demo/site.sqlite" --journal "$demo/site-requests.jsonl" >"$demo/serve.out" 2>"$demo/serve.log" &
serve_pid=$!
stop_site() {
    kill "$serve_pid" 2>/dev/null || true
    wait "$serve_pid" 2>/dev/null || true
}
trap stop_site EXIT

url=""
for _ in $(seq 100); do
    url=$(sed -n 's/^cueplay serve: listening on \(http[^ ]*\)$/\1/p' "$demo/serve.out")
    [ -n "$url" ] && break
    if ! kill -0 "$serve_pid" 2>/dev/null; then
        echo "run: the development site did not start:" >&2
        cat "$demo/serve.out" "$demo/serve.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ -z "$url" ]; then
    echo "run: the development site did not answer within 10 s (see $demo/serve.log)" >&2
    exit 1
fi
course=$(sed -n 's/^ *course-name: //p' "$demo/serve.out" | head -n 1)
cat >"$demo/data/config.txt" <<EOF
content-host-url: $url
moodle-url: $url
signup-url: ${url}login/signup.php
course-name: $course
certs-enabled: true
instructions-enabled: true
EOF
# The seed's first learner; the seed is the example's, so its password is no secret.
login=$(sed -n 's/.*"username": *"\([^"]*\)", *"password": *"\([^"]*\)".*/\1 \2/p' "$seed" | head -n 1)
user=${login% *}
password=${login#* }

echo "run: the development Moodle site and content host are at $url (log: $demo/serve.log)"
echo "run: log in as '$user' with the password '$password'"
# The player's preferences stay with the demo, away from those of a real installation.
export XDG_CONFIG_HOME="$PWD/$demo/config"
play=(build/cueplay play --data "$demo/data" --state "$demo/state")

if have_display; then
    "${play[@]}"
    exit $?
fi

echo "run: no display found; a scripted learner plays the journey without a window (about three"
echo "     minutes). Set DISPLAY to get a window."
# The learner clicks the picture's parts where they are drawn, so the runs draw (off screen).
# A private Secret Service lets the second start find the password the first one remembered.
keyring() {
    if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then
        mkdir -p "$PWD/$demo/keyring"
        HOME="$PWD/$demo/keyring" XDG_DATA_HOME="$PWD/$demo/keyring" dbus-run-session -- sh -c '
            printf demo | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
            for i in $(seq 100); do
                dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
                    grep -q "boolean true" && break
                sleep 0.1
            done
            exec "$@"' sh "$@"
        return
    fi
    return 2
}
if keyring true; then
    echo "run: first start"
    keyring "${play[@]}" --script tests/app/journey-first-start.txt
    echo "run: second start"
    keyring "${play[@]}" --script tests/app/journey-second-start.txt
else
    echo "run: no Secret Service to remember the login with; only the first start is played"
    "${play[@]}" --script tests/app/journey-first-start.txt
fi
