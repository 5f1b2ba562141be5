#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those that are missing. Runs
# as root, or as a user with sudo; apt-get never stops to ask a question. The fonts are every face
# the program maps to (DejaVu Sans, and its condensed faces from fonts-dejavu-extra for Tahoma), so
# that the program looks the same, and the tests that measure drawn text pass, on any machine.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    zlib1g-dev libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev libpugixml-dev
    qt6-base-dev qt6-svg-dev libgl-dev libqt6printsupport6
    poppler-utils
    fonts-dejavu-core fonts-dejavu-extra
    clang libclang-rt-14-dev
    locales tzdata
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# The tests check that file texts ignore a German process locale, which needs that locale.
needLocale=false
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    needLocale=true
fi

if [ ${#missing[@]} -eq 0 ] && [ "$needLocale" = false ]; then
    exit 0
fi

# Says why setting up cannot go on and how the user gets the rights it needs, and stops.
needRoot() { # what stands in the way
    echo "Setting up needs root rights, and $1." >&2
    [ ${#missing[@]} -gt 0 ] && echo "Missing packages: ${missing[*]}" >&2
    [ "$needLocale" = true ] && echo "Missing locale: de_DE.UTF-8" >&2
    echo "Run $0 once as root (for example: su -c $0), or give $(id -un) sudo rights as root" \
        "(apt-get install sudo if it is missing, then adduser $(id -un) sudo) and log in again." >&2
    exit 1
}

# sudo starts the command with a clean environment, so the setting goes through env.
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || needRoot "sudo is not installed"
    # Asked once here (for the password when one is needed), so that a user sudo refuses learns how
    # to get the right instead of only sudo's own refusal.
    sudo -n true 2>/dev/null || sudo -v || needRoot "sudo refused them to $(id -un)"
    sudo=(sudo)
fi
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$needLocale" = true ]; then
    "${sudo[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null
fi
