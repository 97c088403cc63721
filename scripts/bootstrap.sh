#!/usr/bin/env bash
# Installs everything the build, the program and the tests need. Idempotent and quick when
# everything is already present.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build g++ clang ccache pkg-config git
    libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qt6-websockets-dev
    qt6-httpserver-dev qt6-webengine-dev qt6-l10n-tools libgl-dev
    qcoro-qt6-dev qtkeychain-qt6-dev
    gnome-keyring libsecret-tools dbus dbus-x11
    xvfb xauth tzdata fonts-dejavu-core fonts-noto-color-emoji
    dpkg-dev desktop-file-utils appstream x11-utils file
    nodejs npm
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# A newer node than Debian's may already be on the machine; keep it.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    missing=("${missing[@]/nodejs/}")
    missing=("${missing[@]/npm/}")
fi
filtered=()
for p in "${missing[@]}"; do [ -n "$p" ] && filtered+=("$p"); done

if [ ${#filtered[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "bootstrap: installing ${filtered[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
        "${filtered[@]}" >/dev/null
fi

# npm projects: installed from their lock files, again only when the lock changed.
for dir in sandbox resources/vendor; do
    [ -f "$dir/package-lock.json" ] || continue
    stamp="$dir/node_modules/.norvik-lock-stamp"
    if [ ! -f "$stamp" ] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
        echo "bootstrap: npm ci in $dir"
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
        cp "$dir/package-lock.json" "$stamp"
    fi
done
