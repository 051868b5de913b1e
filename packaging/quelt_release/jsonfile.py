"""Reading the JSON files the release tools share, once and with one-line errors."""

import json
from pathlib import Path

from .errors import ReleaseError


def read(path, what, made_by):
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


def field(data, key, kind, where):
    """DATA[KEY], which must be of KIND; WHERE names the object in the message."""
    if key not in data:
        raise ReleaseError(f"{where} has no {key}")
    value = data[key]
    if not isinstance(value, kind):
        raise ReleaseError(f"{where}: {key} is a {type(value).__name__}, not a "
                           f"{kind.__name__ if isinstance(kind, type) else kind[0].__name__}")
    return value


def write(path, data):
    Path(path).write_text(json.dumps(data, indent=1, ensure_ascii=False) + "\n",
                          encoding="utf-8")
