"""python3 -m quelt_release COMMAND ...: see the package's description."""

import sys

from .cli import run

sys.exit(run())
