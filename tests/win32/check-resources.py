#!/usr/bin/python3
"""check-resources.py EXE VERSION: quenlo.exe carries its application manifest (Common Controls
6 and GDI+ 1.0, asInvoker without UI access, Vista to 10 supported, no DPI awareness), its version
information (product Quenlo, the project's VERSION) and its icon at 16, 32 and 48 pixels.
The manifest is one that Windows XP's side-by-side loader takes: the only RT_MANIFEST resource,
ID 1 in one language; no element of the asm.v1 namespace that XP does not know (it refuses to
start the program); no namespace declared twice on one element or again inside an element that
declares it (XP SP2 before its fix crashed on that). Prints what it found."""
import io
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


manifest_type = [e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries
                 if e.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]]
assert len(manifest_type) == 1, "RT_MANIFEST listed more than once"
entries = manifest_type[0].directory.entries
assert [e.id for e in entries] == [1], f"RT_MANIFEST resources {[e.id for e in entries]}, not ID 1 alone"
assert len(entries[0].directory.entries) == 1, "the manifest in more than one language"
manifests = dict(resources(pefile.RESOURCE_TYPE["RT_MANIFEST"]))

# The application manifest's elements of asm.v1 that Windows XP's parser knows.
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
XP_KNOWN = {"assembly", "assemblyIdentity", "description", "dependency", "dependentAssembly",
            "file", "comClass", "comInterfaceExternalProxyStub", "comInterfaceProxyStub",
            "typelib", "windowClass", "progid", "noInherit", "noInheritable", "bindingRedirect",
            "clrClass", "clrSurrogate"}
declared, in_scope = [], []
for event, item in ET.iterparse(io.BytesIO(manifests[1]), events=("start-ns", "start", "end")):
    if event == "start-ns":
        declared.append(item[1])
    elif event == "start":
        tag = item.tag.split("}")[-1]
        assert len(declared) == len(set(declared)), f"<{tag}> declares a namespace twice: {declared}"
        again = set(declared) & set().union(*in_scope)
        assert not again, f"<{tag}> declares {again} again inside an element that declares it"
        if item.tag.startswith("{" + ASM_V1 + "}"):
            assert tag in XP_KNOWN, f"<{tag}> in asm.v1 is unknown to Windows XP"
        in_scope.append(set(declared))
        declared = []
    else:
        in_scope.pop()
root = ET.fromstring(manifests[1])
ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
      "c": "urn:schemas-microsoft-com:compatibility.v1",
      "ws": "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}
controls = [a.attrib for a in root.iterfind(".//v1:dependentAssembly/v1:assemblyIdentity", ns)]
assert any(a["name"] == "Microsoft.Windows.Common-Controls" and a["version"] == "6.0.0.0"
           and a["processorArchitecture"] == "x86" for a in controls), controls
# Windows XP keeps gdiplus.dll in its side-by-side store alone: without this dependency Save
# Picture could not load it there (Wine has its own in system32 and loads it either way).
assert any(a["name"] == "Microsoft.Windows.GdiPlus" and a["version"] == "1.0.0.0"
           and a["processorArchitecture"] == "x86" and a.get("publicKeyToken") == "6595b64144ccf1df"
           for a in controls), controls
level = root.find(".//v3:requestedExecutionLevel", ns).attrib
assert level == {"level": "asInvoker", "uiAccess": "false"}, level
supported = [s.attrib["Id"] for s in root.iterfind(".//c:supportedOS", ns)]
assert len(supported) == 5, supported
dpi = root.find(".//ws:dpiAware", ns)
assert dpi is not None and dpi.text == "false", dpi
print("manifest: RT_MANIFEST 1 alone, asm.v1 elements all known to Windows XP, no namespace "
      "declared twice")
print(f"manifest: Common Controls 6.0.0.0, GDI+ 1.0.0.0, {level['level']} (uiAccess {level['uiAccess']}), "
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
