"""The release's licence and security work, over one model of parts, files and licences.

Each command does one job (python3 -m quelt_release COMMAND, with packaging/
on PYTHONPATH); the Windows build runs the first four in this order:

  trace              the parts list (parts.json): which parts each file of the
                     Windows folder holds, and the licence texts it must hold
  texts              the licence texts, written into the folder
  notices            THIRD-PARTY-NOTICES.txt, written into the folder
  installer-licence  the text of the installer's licence page
  bom                the release's bill of materials (CycloneDX's library), with
                     the triage of flaws
  validate           a bill of materials, by CycloneDX's library (CycloneDX 1.6)
  check              the release files, checked from outside as a distributor would
  triage             the known flaws of the bundled parts, and where each stands
  records            the CVE records the release's identifiers match, each answered
  candidates         the CVE ids the changelogs and Qt's release notes name, against
                     the list of candidates (packaging/cve-candidates.json)
  updates            Debian security fixes newer than the ones the Qt patches came from

The Qt for Windows build records raw files only (scripts/lib/windows-qt.sh): what
each Qt binary was compiled from, the files as compiled, Qt's attribution
files, the configure options and the patches applied. What they mean is
worked out here, so that a change here never rebuilds Qt. Every claim is
checked against that record, which must be there whole.
"""
