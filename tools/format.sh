#!/usr/bin/env bash
# format.sh [--check]: formats the tree's C++ (the product's rooms, the
# stand-in browser, the tests and the benchmarks) as .clang-format says, with
# Debian's clang-format 14; with --check it changes nothing and fails on the
# first file not so formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find engine convert platform npapi view host web reader standin tests bench \
  -name node_modules -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sort)
if [ "${1:-}" = --check ]; then
  exec clang-format --dry-run -Werror "${files[@]}"
fi
clang-format -i "${files[@]}"
