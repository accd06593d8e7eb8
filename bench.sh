#!/usr/bin/env bash
# Builds the benchmarks and runs them under Wine, one after another, on the
# test rig's display. Each prints its figures beside the platform's own
# baseline measured in the same run.
#   ./bench.sh                  all of them
#   ./bench.sh NAME [ARGS]      one of them with its arguments: items_bench,
#                               menuview_bench [20] [500] [20i] (the menu
#                               sizes, 20i with program icons; none: all),
#                               lists_bench, listbars_bench, pinned_bench, commands_bench, context_menu_bench,
#                               hotkeys_bench, dirmenu_bench, shellfolder_bench, archive_bench, browser_bench,
#                               config_bench [openings],
#                               fileops_benchmark [work dir] [large file
#                               size in MB], session_benchmark [work dir],
#                               interp_bench
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages
configure_and_build
cmake --build build --target benchmarks -j "$(nproc)"
export QLMX_BUILD_DIR="$PWD/build"
top=$PWD
bash cmake/wine-env.sh start >/dev/null
trap 'bash "$top/cmake/wine-env.sh" stop >/dev/null' EXIT
cd build/bin
if [ $# -gt 0 ]; then
  name=$1
  shift
  bash "$top/cmake/wine-run.sh" "./$name.exe" "$@"
  exit
fi
for name in items_bench menuview_bench lists_bench listbars_bench pinned_bench commands_bench context_menu_bench hotkeys_bench dirmenu_bench shellfolder_bench archive_bench browser_bench fileops_benchmark session_benchmark interp_bench winmgr_bench config_bench; do
  echo "== $name"
  bash "$top/cmake/wine-run.sh" "./$name.exe"
done
