# Installs the Debian packages that the build and the tests need, when any is missing.
# Sourced by run.sh and test.sh.
VANTREL_PACKAGES=(
  cmake ninja-build g++ pkg-config
  googletest libgtest-dev rapidjson-dev libboost-dev
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64
  clang-14 libclang-rt-14-dev
)

install_packages() {
  local missing=()
  for p in "${VANTREL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}
