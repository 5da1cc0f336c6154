# Sourced by run.sh and test.sh: installs the Debian packages a build needs when they are missing.
# Usage: velm_install_packages pkg...
velm_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What the program itself needs to build.
VELM_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libssl-dev
                     libcurl4-openssl-dev qt6-webengine-dev libfontconfig-dev lld)
# What a run on a desktop needs besides: a font with Japanese characters, and Qt's own Japanese
# texts for its standard dialogs and buttons.
VELM_RUN_PACKAGES=(fonts-noto-cjk qt6-translations-l10n)
# What the tests need besides; the compose window's formatting is checked with a Japanese font, the
# standard buttons' texts with Qt's Japanese translations; the walk through the program runs on a
# private X server and drives it over the accessibility bus; printed pages are read back with
# pdftotext; ".dbx" extraction is compared with undbx's; imported mail folders and CSV address lists
# are made with mblaze and miller; the mail backup is checked against the tree rsync builds.
VELM_TEST_PACKAGES=(fonts-noto-cjk clang-format googletest libgtest-dev libgmock-dev python3 nkf mpack swaks ripmime openssl dovecot-core
                    dovecot-pop3d dovecot-submissiond python3-aiosmtpd abook khard python3-vobject maildrop pure-ftpd
                    qt6-translations-l10n xvfb dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
                    desktop-file-utils xdg-utils libglib2.0-bin trayer xdotool
                    poppler-utils undbx mblaze miller rsync)
