#!/usr/bin/env bash
# Builds everything and runs every test under Wine, installing what is
# missing on a fresh machine.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages
configure_and_build
cd build
status=0
# A test executable that fails is run once more: Wine under load now and
# then stalls a process start; a real fault fails both times.
ctest --output-on-failure --repeat until-pass:2 -j "${QLMX_TEST_JOBS:-1}" "$@" || status=$?
exit $status
