"""The release's licence and security work, over one model of parts, files and licences.

Each module does one job, and ``python3 -m quelt_release COMMAND`` runs it
(with packaging/ on PYTHONPATH):

  notices   the Windows folder's licence notices, licence texts and parts list
  bom       the release's bill of materials, with the triage of known flaws
  validate  a bill of materials, against the CycloneDX 1.5 schemas
  check     the release files, checked from outside as a distributor would
  triage    the known flaws of the bundled parts, and where each stands
  updates   Debian security fixes newer than the ones the Qt patches came from

The Qt for Windows build records raw facts only (scripts/windows.sh): what
each Qt binary was compiled from, the files as compiled, Qt's attribution
files, the configure summary and the patches applied. What they mean is
worked out here, so that a change here never rebuilds Qt.
"""
