"""python3 -m quelt_release COMMAND ...: see the package's description."""

import sys

# The Debian packages of the libraries the tools import as they load; Debian 12
# has neither of CycloneDX's, so there they run in the Debian 13 root.
LIBRARIES = {"cyclonedx": "python3-cyclonedx-lib", "packageurl": "python3-packageurl"}

try:
    from .cli import run
except ModuleNotFoundError as error:
    library = (error.name or "").split(".")[0]
    if library not in LIBRARIES:
        raise
    print(f"quelt_release: the Python library {library} is missing: install Debian 13's "
          f"{LIBRARIES[library]} (on Debian 12, run this in the Debian 13 root)", file=sys.stderr)
    sys.exit(1)

sys.exit(run())
