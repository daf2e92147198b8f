#!/usr/bin/python3
"""check-resources.py EXE VERSION: quenlo.exe carries its application manifest (Common Controls
6, asInvoker without UI access, Vista to 10 supported, no DPI awareness), its version
information (product Quenlo, the project's VERSION) and its icon at 16, 32 and 48 pixels.
Prints what it found."""
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

exe, version = sys.argv[1], sys.argv[2]
pe = pefile.PE(exe)


def resources(type_id):
    """(name id, data) of every resource of the type, in its first language."""
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == type_id:
            for named in entry.directory.entries:
                lang = named.directory.entries[0]
                rva, size = lang.data.struct.OffsetToData, lang.data.struct.Size
                yield named.id, pe.get_data(rva, size)


manifests = dict(resources(pefile.RESOURCE_TYPE["RT_MANIFEST"]))
assert 1 in manifests, "no manifest of the program's own (RT_MANIFEST 1)"
root = ET.fromstring(manifests[1])
ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
      "c": "urn:schemas-microsoft-com:compatibility.v1",
      "ws": "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}
controls = [a.attrib for a in root.iterfind(".//v1:dependentAssembly/v1:assemblyIdentity", ns)]
assert any(a["name"] == "Microsoft.Windows.Common-Controls" and a["version"] == "6.0.0.0"
           and a["processorArchitecture"] == "x86" for a in controls), controls
level = root.find(".//v3:requestedExecutionLevel", ns).attrib
assert level == {"level": "asInvoker", "uiAccess": "false"}, level
supported = [s.attrib["Id"] for s in root.iterfind(".//c:supportedOS", ns)]
assert len(supported) == 5, supported
dpi = root.find(".//ws:dpiAware", ns)
assert dpi is not None and dpi.text == "false", dpi
print(f"manifest: Common Controls 6.0.0.0, {level['level']} (uiAccess {level['uiAccess']}), "
      f"{len(supported)} supportedOS entries, dpiAware {dpi.text}")

strings = {}
for info in pe.FileInfo[0]:
    for table in getattr(info, "StringTable", []):
        strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
assert strings.get("ProductName") == "Quenlo", strings
assert strings.get("FileVersion") == version and strings.get("ProductVersion") == version, strings
assert strings.get("FileDescription"), strings
print(f"version information: {strings}")

groups = dict(resources(pefile.RESOURCE_TYPE["RT_GROUP_ICON"]))
assert groups, "no icon"
group = next(iter(groups.values()))
count = struct.unpack_from("<H", group, 4)[0]
sizes = sorted(group[6 + 14 * i] or 256 for i in range(count))
assert sizes == [16, 32, 48], sizes
print(f"icon: {sizes} pixels")
