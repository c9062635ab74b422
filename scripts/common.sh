# Shared by scripts/run and scripts/test: install what is missing, configure, build.
# Sourced, not run.
set -euo pipefail

BROVIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BROVIX_BUILD=${BROVIX_BUILD:-$BROVIX_ROOT/build}

brovix_missing_packages() {
  local pkg cmd
  while read -r pkg cmd; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if [[ -n "${cmd:-}" ]] && command -v "$cmd" >/dev/null 2>&1; then continue; fi
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
  done <"$BROVIX_ROOT/scripts/debian-packages"
}

brovix_install_packages() {
  local missing
  missing=$(brovix_missing_packages | tr '\n' ' ')
  [[ -z "${missing// /}" ]] && return 0
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q $missing
  else
    echo "Brovix needs these Debian packages. Install them as root, then run this again:" >&2
    echo "  apt-get install $missing" >&2
    exit 1
  fi
}

brovix_build() {
  cmake -S "$BROVIX_ROOT" -B "$BROVIX_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$BROVIX_BUILD" --parallel "$(nproc)"
}

# The sanitizer and fuzzing tree (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, libFuzzer), beside the main one.
BROVIX_SANITIZE_BUILD=${BROVIX_SANITIZE_BUILD:-$BROVIX_BUILD/sanitize}

brovix_configure_sanitize() {
  cmake -S "$BROVIX_ROOT" -B "$BROVIX_SANITIZE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DBROVIX_SANITIZE=ON -DBROVIX_FUZZ=ON "$@"
}
