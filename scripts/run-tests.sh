#!/usr/bin/env bash
# Runs every suite (CTest, Vitest, end-to-end) on a built tree, inside one
# D-Bus session with an unlocked secret store, and closes with one line of
# totals. Exits non-zero when any suite fails.
set -uo pipefail
cd "$(dirname "$0")/.."

if [ -z "${QUINTAVO_IN_TEST_SESSION:-}" ] && [ -x scripts/with-keyring.sh ]; then
  export QUINTAVO_IN_TEST_SESSION=1
  exec scripts/with-keyring.sh bash "$0" "$@"
fi

# The page's tests set up their fixtures (triggers that make a write fail)
# through shell:sql.fixture, which only a build with QUINTAVO_TEST_FIXTURES has.
if ! grep -q '^QUINTAVO_TEST_FIXTURES:BOOL=ON$' build/CMakeCache.txt 2>/dev/null; then
  echo "=== build with QUINTAVO_TEST_FIXTURES=ON"
  cmake -S . -B build -DQUINTAVO_TEST_FIXTURES=ON >/dev/null && cmake --build build -j"$(nproc)" >/dev/null || exit 1
fi

logs=$(mktemp -d)
failed_suites=()
passed=0
failed=0

run_suite() {
  local name=$1 log="$logs/$1.log"
  shift
  echo "=== $name"
  if "$@" 2>&1 | tee "$log"; then :; else failed_suites+=("$name"); fi
}

run_suite ctest ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 300
ct_total=$(grep -Eo 'tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/ctest.log" | grep -Eo '[0-9]+$' | tail -1)
ct_failed=$(grep -Eo '[0-9]+ tests failed out of' "$logs/ctest.log" | grep -Eo '^[0-9]+' | tail -1)
passed=$((passed + ${ct_total:-0} - ${ct_failed:-0}))
failed=$((failed + ${ct_failed:-0}))

# npm test lints the layers first, then runs Vitest.
run_suite vitest bash -c 'cd frontend && npm test --silent'
vt=$(sed 's/\x1b\[[0-9;]*m//g' "$logs/vitest.log" | grep -E '^ +Tests ' | tail -1)
passed=$((passed + $(echo "$vt" | grep -Eo '[0-9]+ passed' | grep -Eo '[0-9]+' || echo 0)))
failed=$((failed + $(echo "$vt" | grep -Eo '[0-9]+ failed' | grep -Eo '[0-9]+' || echo 0)))

# The kit gallery's page is built once here rather than by each test file.
run_suite e2e bash -c 'cd frontend && npm run build:gallery --silent -- --logLevel warn && cd ../e2e && QUINTAVO_GALLERY_PREBUILT=1 npm test --silent'
passed=$((passed + $(grep -E '^# pass ' "$logs/e2e.log" | grep -Eo '[0-9]+' | tail -1 || echo 0)))
failed=$((failed + $(grep -E '^# fail ' "$logs/e2e.log" | grep -Eo '[0-9]+' | tail -1 || echo 0)))

rm -rf "$logs"
if [ ${#failed_suites[@]} -gt 0 ]; then
  echo "failed suites: ${failed_suites[*]}"
  [ "$failed" -gt 0 ] || failed=${#failed_suites[@]}
fi
echo "total: $passed passed, $failed failed"
[ ${#failed_suites[@]} -eq 0 ]
