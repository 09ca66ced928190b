#!/usr/bin/env bash
# Set-up, build, run and test on a fresh Debian 12 machine.
#   ./quintavo.sh run    install what is needed, build, start the program
#   ./quintavo.sh test   install what is needed, build, run every test suite
#   ./quintavo.sh build  install what is needed and build
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
jobs=$(nproc)

packages() { grep -v '^#' scripts/debian-packages.txt; }

needs_install() {
  local status
  status=$(dpkg-query -W -f='${Status}\n' $(packages) 2>/dev/null) || return 0
  [ "$(grep -c '^install ok installed$' <<<"$status")" -ne "$(packages | wc -l)" ]
}

setup() {
  if needs_install; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $(packages) >/dev/null
  fi
  (cd frontend && npm ci --no-audit --no-fund --loglevel=error)
  (cd e2e && npm ci --no-audit --no-fund --loglevel=error)
}

# $1: ON only for the test suites (the page's tests set up their fixtures
# through an operation that no other build has).
build() {
  setup
  (cd frontend && npm run build --silent)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTAVO_TEST_FIXTURES="${1:-OFF}" >/dev/null
  cmake --build build -j"$jobs"
}

case "${1:-}" in
  build) build ;;
  run)
    build
    exec "$root/build/quintavo"
    ;;
  test)
    build ON
    exec bash scripts/run-tests.sh
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
