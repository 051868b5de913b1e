"""Reading the JSON files the release tools share, once and with one-line errors."""

import json
from pathlib import Path
from typing import Any, TypeVar

from .errors import ReleaseError

# A JSON object as json reads it.
JsonObject = dict[str, Any]
Value = TypeVar("Value")


def read(path: str | Path, what: str, made_by: str) -> JsonObject:
    """The JSON object in PATH. WHAT names the file in messages, MADE_BY the command
    that writes it, so that a missing file says how to make it."""
    path = Path(path)
    try:
        text = path.read_text(encoding="utf-8")
    except FileNotFoundError:
        raise ReleaseError(f"{what} {path} is missing: {made_by} makes it") from None
    except (OSError, UnicodeDecodeError) as error:
        raise ReleaseError(f"{what} {path} cannot be read: {error}") from None
    try:
        data = json.loads(text)
    except json.JSONDecodeError as error:
        raise ReleaseError(f"{what} {path} is no valid JSON: {error}") from None
    if not isinstance(data, dict):
        raise ReleaseError(f"{what} {path} holds a JSON {type(data).__name__}, not an object")
    return data


def field(data: JsonObject, key: str, kind: type[Value], where: str) -> Value:
    """DATA[KEY], which must be of KIND; WHERE names the object in the message."""
    if key not in data:
        raise ReleaseError(f"{where} has no {key}")
    value = data[key]
    if not isinstance(value, kind):
        raise ReleaseError(f"{where}: {key} is a {type(value).__name__}, not a {kind.__name__}")
    return value


def write(path: str | Path, data: JsonObject) -> None:
    Path(path).write_text(json.dumps(data, indent=1, ensure_ascii=False) + "\n",
                          encoding="utf-8")
