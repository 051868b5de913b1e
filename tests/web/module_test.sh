#!/usr/bin/env bash
# The web module answers exactly as the native build: native_answers prints
# the native answers, compare_module.mjs asks the module (build/web/) under
# Debian 13's Node.js the same and fails with any input answered differently;
# then interface_test.mjs tries its JavaScript interface as the page uses it.
# On Debian 12 Node.js runs in the Debian 13 root, which needs root: where it
# cannot run, this fails with one line saying why.
# Usage: module_test.sh NATIVE_ANSWERS WORK_DIR
set -euo pipefail
native_answers=$1
work=$2
source "$(dirname "$0")/../../scripts/lib/common.sh"
source "$QUELT_ROOT/scripts/lib/web.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

if [ ! -f "$QUELT_WEB_DIR/quelt-score.mjs" ] || [ ! -f "$QUELT_WEB_DIR/quelt-score.wasm" ]; then
    fail "the web module is not built: run ./scripts/build-web (./scripts/test does)"
fi
if ! quelt_on_debian13 && [ "$(id -u)" -ne 0 ]; then
    fail "the web module runs under Debian 13's Node.js in the Debian 13 root, which needs root"
fi
mkdir -p "$work"
# Inside the root, only the worktree and the cache are seen.
case "$work" in
    "$QUELT_ROOT"/*) ;;
    *) quelt_on_debian13 || fail "the work folder $work is outside the worktree $QUELT_ROOT" ;;
esac
"$native_answers" "$QUELT_ROOT/fuzz/corpus" >"$work/native-answers.jsonl"
quelt_in_web_system node "$QUELT_ROOT/tests/web/compare_module.mjs" "$QUELT_WEB_DIR" \
    <"$work/native-answers.jsonl" ||
    fail "the web module's answers differ from the native build's (or Node.js could not run)"
quelt_in_web_system env QUELT_WEB_DIR="$QUELT_WEB_DIR" \
    node --test "$QUELT_ROOT/tests/web/interface_test.mjs" ||
    fail "the web module's JavaScript interface failed its test"
