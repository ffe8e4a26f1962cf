#!/usr/bin/env python3
"""Reads the application manifest back out of a built Windows exe and checks what Windows reads
from it: the execution level (without one, Windows virtualises a 32-bit exe's file writes) and
every Windows version the program is made for.

Usage: check_manifest.py EXE...   Prints one "ok" or "FAIL" line per exe; exits 1 on any failure.
"""
import struct
import sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
APPLICATION_MANIFEST_ID = 1

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
# supportedOS Ids, as Microsoft's manifest documentation gives them.
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


class NotFound(Exception):
    pass


def resource(data, type_id, name_id):
    """The bytes of the resource of that type and id (its first language) in a PE image."""
    if data[:2] != b"MZ":
        raise NotFound("not an exe")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise NotFound("no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + {0x10B: 96, 0x20B: 112}[magic]
    resource_rva, resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if not resource_size:
        raise NotFound("no resources")
    table = optional + optional_size

    def file_offset(rva):
        for i in range(sections):
            virtual_size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + max(virtual_size, raw_size):
                return raw + rva - address
        raise NotFound("address %#x lies in no section" % rva)

    root = file_offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, root + directory + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, root + directory + 16 + 8 * i)
            yield name, target

    def find(directory, wanted):
        for name, target in entries(directory):
            if not name & 0x80000000 and (wanted is None or name == wanted):
                return target
        raise NotFound("no resource %s" % wanted)

    types = find(0, type_id)
    names = find(types & 0x7FFFFFFF, name_id)
    languages = find(names & 0x7FFFFFFF, None)
    if languages & 0x80000000:
        raise NotFound("malformed resource tree")
    data_rva, size = struct.unpack_from("<II", data, root + languages)
    start = file_offset(data_rva)
    return data[start:start + size]


def problems(manifest_xml):
    """What is missing or wrong in the manifest; empty when it is right."""
    found = []
    root = ET.fromstring(manifest_xml)
    if root.tag != "{%s}assembly" % ASM_V1:
        return ["the root is %s, not an assembly" % root.tag]

    levels = root.findall("{%s}trustInfo/{%s}security/{%s}requestedPrivileges/{%s}requestedExecutionLevel"
                          % ((ASM_V3,) * 4))
    if len(levels) != 1:
        found.append("%d requestedExecutionLevel elements under trustInfo (asm.v3), not 1" % len(levels))
    for level in levels:
        if level.get("level") != "asInvoker" or level.get("uiAccess") != "false":
            found.append('requestedExecutionLevel is level="%s" uiAccess="%s", not asInvoker and false'
                         % (level.get("level"), level.get("uiAccess")))

    applications = root.findall("{%s}compatibility/{%s}application" % (COMPATIBILITY, COMPATIBILITY))
    ids = [os.get("Id", "").lower()
           for application in applications
           for os in application.findall("{%s}supportedOS" % COMPATIBILITY)]
    for os_id, version in SUPPORTED_OS.items():
        if os_id not in ids:
            found.append("the compatibility section does not name %s" % version)
    for os_id in ids:
        if os_id not in SUPPORTED_OS:
            found.append("the compatibility section names an unknown Id %s" % os_id)
    return found


def main(paths):
    status = 0
    for path in paths:
        try:
            with open(path, "rb") as exe:
                manifest = resource(exe.read(), RT_MANIFEST, APPLICATION_MANIFEST_ID)
            found = problems(manifest)
        except (NotFound, OSError, ET.ParseError, struct.error, KeyError) as error:
            found = ["its manifest cannot be read: %s" % error]
        for problem in found:
            print("FAIL %s: %s" % (path, problem))
        if found:
            status = 1
        else:
            print("ok %s: manifest asks for asInvoker and names Windows Vista to 11" % path)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
