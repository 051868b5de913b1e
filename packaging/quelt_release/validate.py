"""The bill of materials checked against the CycloneDX 1.5 JSON schemas.

The schemas are kept in packaging/cyclonedx-schema, so that the check needs
no network and nothing beyond Debian's python3-jsonschema.
"""

import json
from pathlib import Path
from typing import Any

from . import jsonfile
from .errors import ReleaseError
from .jsonfile import JsonObject

SCHEMAS = Path(__file__).resolve().parent.parent / "cyclonedx-schema"
CYCLONEDX_VERSION = "1.5"
SCHEMA_BASE = "http://cyclonedx.org/schema/"
BOM_SCHEMA = f"bom-{CYCLONEDX_VERSION}.SNAPSHOT.schema.json"


def schemas() -> dict[str, JsonObject]:
    """Every schema kept, by each address it is referred to by: its file name under
    CycloneDX's base address (as the bill of materials' schema refers to the others)
    and its own $id."""
    store = {}
    for path in sorted(SCHEMAS.glob("*.schema.json")):
        schema = json.loads(path.read_text(encoding="utf-8"))
        store[SCHEMA_BASE + path.name] = schema
        store[schema["$id"]] = schema
    return store


def validator(store: dict[str, JsonObject]) -> Any:
    """A Draft 7 validator of the bill of materials' schema that finds the others in STORE."""
    try:
        import jsonschema
    except ImportError:
        raise ReleaseError("python3-jsonschema is missing: install Debian's "
                           "python3-jsonschema") from None
    schema = store[SCHEMA_BASE + BOM_SCHEMA]
    checker = jsonschema.FormatChecker()
    try:
        from referencing import Registry, Resource
        from referencing.jsonschema import DRAFT7
    except ImportError:
        # jsonschema before 4.18 (Debian 12's) resolves references itself.
        resolver = jsonschema.RefResolver(SCHEMA_BASE + BOM_SCHEMA, schema, store=store)
        return jsonschema.Draft7Validator(schema, resolver=resolver, format_checker=checker)
    registry: Registry[Any] = Registry().with_resources(
        (address, Resource.from_contents(contents, default_specification=DRAFT7))
        for address, contents in store.items())
    return jsonschema.Draft7Validator(schema, registry=registry, format_checker=checker)


def errors(bom: JsonObject) -> list[str]:
    """The schema violations of a bill of materials, one line each; empty when valid."""
    return sorted(f"{'/'.join(str(p) for p in error.absolute_path) or '(top)'}: {error.message}"
                  for error in validator(schemas()).iter_errors(bom))


def validate(path: str | Path) -> list[str]:
    bom = jsonfile.read(path, "the bill of materials", "./scripts/release")
    if bom.get("specVersion") != CYCLONEDX_VERSION:
        raise ReleaseError(f"{path} is CycloneDX {bom.get('specVersion')}; this checks "
                           f"{CYCLONEDX_VERSION}")
    return errors(bom)
