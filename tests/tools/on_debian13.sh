#!/usr/bin/env bash
# Runs COMMAND [ARGUMENT...] on Debian 13, whose CycloneDX and package URL
# libraries the release tools use (Debian 12 has neither): directly on Debian
# 13, elsewhere in a throwaway overlay of the cache's Debian 13 root (which
# ./scripts/test makes, once, as root). A test that cannot run so fails with
# one line saying why; it never passes.
# Usage: on_debian13.sh COMMAND [ARGUMENT...]
source "$(dirname "$0")/../../scripts/lib/common.sh"
source "$(dirname "$0")/../../scripts/lib/debian13.sh"

if quelt_on_debian13; then
    exec "$@"
fi
here=$(. /etc/os-release && echo "${ID:-}-${VERSION_ID:-}")
root=$(quelt_debian13_dir)
if [ "$(id -u)" -ne 0 ]; then
    echo "FAIL, not run: on $here this runs in the Debian 13 root, which needs root" \
         "(chroot, mount): run the tests as root" >&2
    exit 1
elif [ ! -f "$root/.complete" ]; then
    echo "FAIL, not run: on $here this runs in the Debian 13 root, and $root is not made" \
         "(./scripts/test makes it)" >&2
    exit 1
fi
quelt_in_windows_root "$@"
