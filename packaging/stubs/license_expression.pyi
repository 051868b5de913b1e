# What the release tools use of license-expression, which Debian packages
# without type information (quelt_release/spdx.py).
from collections.abc import Sequence

class ExpressionError(Exception): ...

class LicenseExpression:
    args: Sequence["LicenseExpression"]

class LicenseSymbol(LicenseExpression):
    key: str
    is_exception: bool

class LicenseWithExceptionSymbol(LicenseExpression):
    license_symbol: LicenseSymbol
    exception_symbol: LicenseSymbol

class OR(LicenseExpression): ...

class Licensing:
    OR: type[OR]
    known_symbols: dict[str, LicenseSymbol]
    def parse(self, expression: str, validate: bool = ..., strict: bool = ...,
              simple: bool = ...) -> LicenseExpression | None: ...
    def dnf(self, expr: LicenseExpression) -> LicenseExpression: ...
    def license_keys(self, expression: LicenseExpression, unique: bool = ...) -> list[str]: ...
    def unknown_license_keys(self, expression: LicenseExpression,
                             unique: bool = ...) -> list[str]: ...
    def license_symbols(self, expression: LicenseExpression, unique: bool = ...,
                        decompose: bool = ...
                        ) -> list[LicenseSymbol | LicenseWithExceptionSymbol]: ...

def get_spdx_licensing(license_index_location: str = ...) -> Licensing: ...
