"""The bill of materials checked against the CycloneDX 1.5 JSON schemas.

The schemas are kept in packaging/cyclonedx-schema, so that the check needs
no network and nothing beyond Debian 12's python3-jsonschema.
"""

import json
from pathlib import Path

from . import jsonfile
from .errors import ReleaseError

SCHEMAS = Path(__file__).resolve().parent.parent / "cyclonedx-schema"
CYCLONEDX_VERSION = "1.5"
BOM_SCHEMA = f"bom-{CYCLONEDX_VERSION}.SNAPSHOT.schema.json"


def errors(bom):
    """The schema violations of a bill of materials, one line each; empty when valid."""
    try:
        import jsonschema
    except ImportError:
        raise ReleaseError("python3-jsonschema is missing: install Debian's "
                           "python3-jsonschema") from None
    store = {}
    for path in SCHEMAS.glob("*.schema.json"):
        schema = json.loads(path.read_text(encoding="utf-8"))
        # Referred to by file name from the bill of materials' schema.
        store[f"http://cyclonedx.org/schema/{path.name}"] = schema
        store[schema["$id"]] = schema
    schema = store[f"http://cyclonedx.org/schema/{BOM_SCHEMA}"]
    resolver = jsonschema.RefResolver(f"http://cyclonedx.org/schema/{BOM_SCHEMA}", schema,
                                      store=store)
    validator = jsonschema.Draft7Validator(schema, resolver=resolver,
                                           format_checker=jsonschema.FormatChecker())
    return sorted(f"{'/'.join(str(p) for p in error.absolute_path) or '(top)'}: {error.message}"
                  for error in validator.iter_errors(bom))


def validate(path):
    bom = jsonfile.read(path, "the bill of materials", "./scripts/release")
    if bom.get("specVersion") != CYCLONEDX_VERSION:
        raise ReleaseError(f"{path} is CycloneDX {bom.get('specVersion')}; this checks "
                           f"{CYCLONEDX_VERSION}")
    return errors(bom)
