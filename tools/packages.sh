# Sourced by the set-up scripts: install_missing NAME PACKAGE... installs the Debian packages
# that are not installed yet when run as root, and otherwise prints the apt-get line and fails.
install_missing() {
    local who=$1 package
    shift
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "$who: missing packages; run as root:"
        echo "  apt-get install -y ${missing[*]}"
        return 1
    fi
    echo "$who: installing ${missing[*]}"
    # Another apt or dpkg run on the machine (a parallel build) is waited for, not failed on.
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" >/dev/null
}
