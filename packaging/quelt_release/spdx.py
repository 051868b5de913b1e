"""SPDX licence expressions, parsed by Debian's python3-license-expression.

Never split by hand: an expression such as "(MIT OR GPL-2.0-only) AND Zlib"
is a tree, and which licence the program takes from it is a choice among the
alternatives of that tree.
"""

import functools
from collections.abc import Sequence
from typing import TYPE_CHECKING

from .errors import ReleaseError

if TYPE_CHECKING:
    from license_expression import LicenseExpression, Licensing


@functools.cache
def _licensing() -> tuple["Licensing", type[Exception]]:
    try:
        import license_expression
    except ImportError:
        raise ReleaseError("python3-license-expression is missing: install Debian's "
                           "python3-license-expression") from None
    error: type[Exception] = license_expression.ExpressionError
    return license_expression.get_spdx_licensing(), error


def parse(expression: str) -> "LicenseExpression":
    """The parsed expression; identifiers outside the SPDX list must be LicenseRef-."""
    licensing, expression_error = _licensing()
    try:
        parsed = licensing.parse(expression, validate=False)
    except expression_error as error:
        raise ReleaseError(f"{expression!r} is no SPDX licence expression: {error}") from None
    if parsed is None:
        raise ReleaseError("an empty text is no SPDX licence expression")
    unknown = [key for key in licensing.unknown_license_keys(parsed)
               if not key.startswith("LicenseRef-")]
    if unknown:
        raise ReleaseError(f"{expression!r} names what is no SPDX licence: {', '.join(unknown)}")
    return parsed


def identifiers(expression: str) -> list[str]:
    """Every identifier the expression names, licences and exceptions, in order."""
    return list(dict.fromkeys(_licensing()[0].license_keys(parse(expression))))


def licences(expression: str) -> list[str]:
    """The licences the expression names, without the exceptions to them."""
    found: list[str] = []
    for symbol in _licensing()[0].license_symbols(parse(expression), decompose=False):
        key = symbol.license_symbol.key if hasattr(symbol, "license_symbol") else symbol.key
        if key not in found:
            found.append(key)
    return found


def choose(expression: str, preferred: Sequence[str]) -> str:
    """The alternative the program takes: among the expression's alternatives (its
    disjunctive normal form) those whose every licence is in PREFERRED, the one
    whose least preferred licence comes first. An expression without a choice is
    returned as it stands."""
    licensing = _licensing()[0]
    alternatives = licensing.dnf(parse(expression))
    if not isinstance(alternatives, licensing.OR):
        return expression
    ranked: list[tuple[int, str]] = []
    for alternative in alternatives.args:
        keys = licensing.license_keys(alternative)
        if all(key in preferred for key in keys):
            ranked.append((max(preferred.index(key) for key in keys), str(alternative)))
    if not ranked:
        raise ReleaseError(f"no licence this program can take among: {expression}")
    return min(ranked)[1]


def is_exception(identifier: str) -> bool:

    """Whether an identifier is an exception to a licence (GCC-exception-3.1), not a licence."""
    symbol = _licensing()[0].known_symbols.get(identifier)
    return bool(symbol is not None and symbol.is_exception)
