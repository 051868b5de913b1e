// Validates a CycloneDX 1.5 JSON bill of materials against the format's
// schemas, which the CycloneDX library bundles (no network needed).
// Usage: node validate_bom.mjs BOM.json; exits 1 with the errors when invalid.
import { readFile } from 'node:fs/promises'
import { Validation } from '@cyclonedx/cyclonedx-library'

// The format version the release's bill of materials is written in, as the
// library names its versions.
const FormatVersion = '1.5'

const [, , path] = process.argv
const validator = new Validation.JsonStrictValidator(FormatVersion)
const errors = await validator.validate(await readFile(path, 'utf8'))
if (errors !== null) {
  console.error(`${path} is no valid CycloneDX ${FormatVersion}:`)
  console.error(JSON.stringify(errors, null, 1))
  process.exit(1)
}
console.log(`${path}: valid CycloneDX ${FormatVersion}`)
