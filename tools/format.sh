#!/usr/bin/env bash
# format.sh [--check]: formats the product's C++ (the rooms engine, convert,
# platform, view, host and web) as .clang-format says, with Debian's clang-format 14;
# with --check it changes nothing and fails on the first file not so formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find engine convert platform view host web -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)
if [ "${1:-}" = --check ]; then
  exec clang-format --dry-run -Werror "${files[@]}"
fi
clang-format -i "${files[@]}"
