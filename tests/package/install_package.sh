#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it into a throwaway root and starts the
# installed program there, on an X server of its own, to its login window; a second launch of
# the installed program must hand over to it and end with status 0.
#   install_package.sh <build folder> <application id> <project version>
set -euo pipefail
build=$(cd "$1" && pwd) id=$2 version=$3
work=$build/package-test
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Packing installs the build into CPack's staging folder (the tree must be built) and runs shlibdeps.
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi
deb=$(ls "$work"/out/*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"

# --- The package's fields.
control() { dpkg-deb -f "$deb" "$1"; }
[ "$(control Package)" = norvik ] || fail "package name $(control Package)"
[ "$(control Version)" = "$version" ] || fail "package version $(control Version), project $version"
depends=$(control Depends)
# From shlibdeps, and what is only loaded at run time.
for dep in libqt6widgets6 libqt6webenginewidgets6 libqt6keychain1 qt6-image-formats-plugins \
    libqt6svg6 libqt6webenginecore6-bin gnome-keyring; do
    grep -qw -- "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
grep -qw fonts-noto-color-emoji <<<"$(control Recommends)" ||
    fail "Recommends lacks fonts-noto-color-emoji: $(control Recommends)"

# --- Exactly these files: nothing of the sandbox, the tests or the benches.
expected=(
    usr/bin/norvik
    usr/lib/norvik/libnorvik_app.so
    usr/lib/norvik/libnorvik_webview.so
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
)
for size in 16 22 24 32 48 64 128 256 512; do
    png=usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    expected+=("$png")
    if [ -f "$root/$png" ]; then
        file "$root/$png" | grep -q "PNG image data, $size x $size," ||
            fail "$png is not a $size px PNG: $(file -b "$root/$png")"
    fi
done
actual=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
    fail "the package's files differ from the expected ones:"
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi

desktop-file-validate "$root/usr/share/applications/$id.desktop" ||
    fail "installed desktop entry is not valid"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "installed metainfo is not valid"

# --- The installed program and module find their libraries in the root, not in the build.
for elf in usr/bin/norvik usr/lib/norvik/libnorvik_webview.so; do
    runpath=$(readelf -d "$root/$elf" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
    grep -qF "$build" <<<"$runpath" && fail "$elf keeps the build folder in its run path: $runpath"
    libs=$(env -u LD_LIBRARY_PATH ldd "$root/$elf")
    grep -q "not found" <<<"$libs" && fail "$elf: $(grep "not found" <<<"$libs")"
    app=$(sed -n 's/.*libnorvik_app\.so => \(.*\) (0x.*/\1/p' <<<"$libs")
    [ -n "$app" ] && [ "$(realpath -m "$app")" = "$(realpath "$root/usr/lib/norvik/libnorvik_app.so")" ] ||
        fail "$elf does not load the installed libnorvik_app.so: $(grep norvik_app <<<"$libs")"
done

# --- Start the installed program to its login window.
# A home, runtime folder and instance key of its own, so it meets neither the user's settings
# nor a running Norvik; no session bus, so no keyring can hand it a stored session.
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -uo pipefail
root=$1 work=$2
"$root/usr/bin/norvik" >"$work/first.out" 2>"$work/first.err" &
first=$!
for _ in $(seq 1 600); do
    grep -q '^FIRST_SCREEN' "$work/first.out" && break
    kill -0 $first 2>/dev/null || break
    sleep 0.1
done
cat "$work/first.out"
# The top-level window of the program, with its class and icon as the desktop sees them.
window=$(xwininfo -root -children | grep '("norvik" "Norvik")' | grep -v '1x1+' |
    awk '{print $1}' | head -n1)
echo "WINDOW ${window:-none}"
if [ -n "$window" ]; then
    xprop -id "$window" WM_CLASS
    xprop -id "$window" _NET_WM_ICON | head -n 1
fi
# A second launch hands over to the first and ends.
timeout 60 "$root/usr/bin/norvik" >"$work/second.out" 2>"$work/second.err"
echo "SECOND_STATUS $?"
kill -0 $first 2>/dev/null && echo "FIRST_ALIVE"
kill $first 2>/dev/null
wait $first 2>/dev/null
exit 0
SESSION
env -u LD_LIBRARY_PATH -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u NORVIK_SOURCE_DIR \
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/run" \
    DBUS_SESSION_BUS_ADDRESS=disabled: NORVIK_INSTANCE_KEY=package-test \
    NORVIK_REPORT_FIRST_SCREEN=1 QT_LOGGING_RULES="norvik.webview.debug=true" \
    xvfb-run -a -s "-screen 0 1400x900x24" bash "$work/session.sh" "$root" "$work" \
    >"$work/session.log" 2>&1 || true
log=$(cat "$work/session.log")

grep -q '^FIRST_SCREEN LoginPage' <<<"$log" || fail "the installed program showed no login window"
grep -q "web view module: $root/usr/lib/norvik/libnorvik_webview.so" "$work/first.err" ||
    fail "the installed program does not find its web view module"
desktop_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$id.desktop")
grep -q "WM_CLASS(STRING) = \"norvik\", \"$desktop_class\"" <<<"$log" ||
    fail "the window's class does not match the entry's StartupWMClass $desktop_class"
grep -q '_NET_WM_ICON(CARDINAL) =' <<<"$log" || fail "the window has no icon"
grep -q '^SECOND_STATUS 0$' <<<"$log" || fail "a second launch did not hand over with status 0"
grep -q 'already running' "$work/second.err" || fail "the second launch did not say it handed over"
grep -q '^FIRST_ALIVE$' <<<"$log" || fail "the first instance did not outlive the second launch"

if [ $failed -ne 0 ]; then
    echo "--- session" >&2
    cat "$work/session.log" >&2
    echo "--- first instance's errors" >&2
    cat "$work/first.err" >&2
    exit 1
fi
rm -rf "$work"
echo "package $(basename "$deb") installs and starts to its login window"
