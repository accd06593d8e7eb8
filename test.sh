#!/usr/bin/env bash
# Builds everything and runs every test under Wine, installing what is
# missing on a fresh machine.
#
# Tests run in parallel (QLMX_TEST_JOBS, by default the number of CPUs, at
# most 4); tests that share system-wide state hold ctest resource locks and
# take turns. A failed test runs once more only when it is labelled
# wine-timing (its cases measure delays that Wine under load can stretch);
# such a second run is announced as "retried: <name>". Any failure of an
# unlabelled test, or a second failure, fails the run.
# Under CI (the variable CI set) warnings fail the build; QLMX_WERROR=1 asks
# for that too.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages
cmake_options=()
case "${CI:-}" in
  "" | 0 | false) ;;
  *) cmake_options+=(-DQLMX_WERROR=ON) ;;
esac
if [ "${QLMX_WERROR:-}" = 1 ]; then cmake_options+=(-DQLMX_WERROR=ON); fi
configure_and_build "${cmake_options[@]}"
cd build

cpus=$(nproc)
jobs=${QLMX_TEST_JOBS:-$((cpus < 4 ? cpus : 4))}
failed_log=Testing/Temporary/LastTestsFailed.log
rm -f "$failed_log"
test_log=Testing/Temporary/LastTest.log

# The output of every failed test case in the last ctest run, printed last
# so that a shortened log still shows why a run failed.
show_failed_cases() {
  [ -f "$test_log" ] || return 0
  awk '
    /^\[ RUN      \] / { name = $4; n = 0; delete block }
    name != "" { if (n < 80) block[n++] = $0 }
    /^\[  FAILED  \] / && name != "" && $4 == name {
      print "---- failed case " name
      for (i = 0; i < n; ++i) print block[i]
      name = ""
    }
    /^\[       OK \] / { name = "" }
  ' "$test_log"
}

status=0
ctest --output-on-failure -j "$jobs" "$@" || status=$?
[ $status -eq 0 ] && exit 0
[ -f "$failed_log" ] || { show_failed_cases; exit $status; }

labelled=$(ctest -N -L '^wine-timing$' -FA '.*' | sed -n 's/^ *Test *#[0-9]*: //p')
retry=()
for name in $(sed 's/^[0-9]*://' "$failed_log"); do
  if ! grep -qxF -- "$name" <<<"$labelled"; then
    echo "failed without the wine-timing label: $name (not run again)"
    show_failed_cases
    exit $status
  fi
  retry+=("$name")
done
for name in "${retry[@]}"; do echo "retried: $name"; done
regex="^($(IFS='|'; echo "${retry[*]}"))\$"
rm -f "$failed_log"
status=0
ctest --output-on-failure -j "$jobs" -R "$regex" || status=$?
again=()
[ -f "$failed_log" ] && again=($(sed 's/^[0-9]*://' "$failed_log"))
for name in "${retry[@]}"; do
  if grep -qxF -- "$name" <(printf '%s\n' "${again[@]}"); then
    echo "retried: $name (failed again)"
    show_failed_cases
  else
    echo "retried: $name (passed on the second run)"
  fi
done
exit $status
