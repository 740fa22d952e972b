#!/usr/bin/python3
"""Reads a built Windows executable back and checks what it must carry.

    check_exe.py FILE.exe --subsystem console|gui --description TEXT --version A.B.C.D

Checks: PE32+ for x86-64; the subsystem; imports only Windows system DLLs
(no MinGW runtime DLLs); the manifest (asInvoker, long paths, Common
Controls 6); the version record (the build's version and its strings); a
group icon.
Exits 1 with one line per failed check. Standard library only.
"""
import argparse
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SUBSYSTEMS = {"gui": 2, "console": 3}
MACHINE_AMD64 = 0x8664
PE32_PLUS = 0x20B
# DLLs a program may import without shipping them: parts of Windows itself.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
    "ole32.dll", "oleaut32.dll", "comctl32.dll", "comdlg32.dll", "msvcrt.dll",
    "ws2_32.dll", "shlwapi.dll", "uxtheme.dll", "dwmapi.dll", "bcrypt.dll",
    "crypt32.dll", "version.dll", "winmm.dll", "imm32.dll", "psapi.dll",
    "userenv.dll", "secur32.dll", "ntdll.dll", "shcore.dll", "wtsapi32.dll",
    "powrprof.dll", "combase.dll", "uiautomationcore.dll", "windowsapp.dll",
    "taskschd.dll", "netapi32.dll", "iphlpapi.dll", "rpcrt4.dll", "propsys.dll",
    "dbghelp.dll", "setupapi.dll", "wintrust.dll", "mpr.dll", "msimg32.dll", "gdiplus.dll",
    "windowscodecs.dll",
    "winhttp.dll", "oleacc.dll",
}
SYSTEM_DLL_PREFIXES = ("api-ms-win-", "ext-ms-win-")


class Pe:
    def __init__(self, data: bytes):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        if self.magic != PE32_PLUS:
            raise ValueError(f"optional header magic {self.magic:#x}, not PE32+")
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        directories = optional + 112
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(struct.unpack_from("<I", data, optional + 108)[0])]
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            virtual_size, address, raw_size, raw_offset = struct.unpack_from(
                "<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(virtual_size, raw_size), raw_offset))

    def offset(self, rva: int) -> int:
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f"address {rva:#x} is in no section")

    def c_string(self, rva: int) -> str:
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def imports(self) -> list:
        rva, _ = self.directories[1]
        names, entry = [], self.offset(rva)
        while True:
            lookup, _, _, name, thunks = struct.unpack_from("<IIIII", self.data, entry)
            if lookup == 0 and name == 0 and thunks == 0:
                return names
            names.append(self.c_string(name))
            entry += 20

    def resources(self) -> dict:
        """{type: {name: [bytes of each language]}} of the resource tree."""
        base_rva, _ = self.directories[2]
        if base_rva == 0:
            return {}
        base = self.offset(base_rva)

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                yield key, target

        tree = {}
        for kind, kind_dir in entries(0):
            for name, name_dir in entries(kind_dir & 0x7FFFFFFF):
                for _, leaf in entries(name_dir & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.offset(rva)
                    tree.setdefault(kind, {}).setdefault(name, []).append(
                        self.data[start:start + size])
        return tree


def version_record(block: bytes) -> tuple:
    """The fixed file info and the strings of a VS_VERSIONINFO block."""

    def node(at):
        length, value_length, is_text = struct.unpack_from("<HHH", block, at)
        end_key = at + 6
        while block[end_key:end_key + 2] != b"\0\0":
            end_key += 2
        key = block[at + 6:end_key].decode("utf-16-le")
        value = (end_key + 2 + 3) & ~3
        children = value + (value_length * 2 if is_text else value_length)
        return key, length, value, value_length, is_text, (children + 3) & ~3

    key, length, value, value_length, _, children = node(0)
    if key != "VS_VERSION_INFO" or value_length < 52:
        raise ValueError("no VS_VERSION_INFO record")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from(
        "<IIIIII", block, value)
    if signature != 0xFEEF04BD:
        raise ValueError("bad fixed file info signature")

    def split(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    strings = {}

    def walk(at, end, depth):
        while at < end:
            key, size, value, value_length, is_text, children = node(at)
            if size == 0:
                return
            if depth == 2 and is_text:
                text = block[value:value + value_length * 2].decode("utf-16-le")
                strings[key] = text.rstrip("\0")
            walk(children, at + size, depth + 1)
            at = (at + size + 3) & ~3

    walk(children, length, 0)
    return split(file_ms, file_ls), split(product_ms, product_ls), strings


def is_system_dll(name: str) -> bool:
    lower = name.lower()
    return lower in SYSTEM_DLLS or lower.startswith(SYSTEM_DLL_PREFIXES)


def check(path: str, subsystem: str, description: str, version: str) -> list:
    with open(path, "rb") as file:
        pe = Pe(file.read())
    faults = []
    if pe.machine != MACHINE_AMD64:
        faults.append(f"machine {pe.machine:#x}, not x86-64")
    if pe.subsystem != SUBSYSTEMS[subsystem]:
        faults.append(f"subsystem {pe.subsystem}, not {subsystem}")
    foreign = [name for name in pe.imports() if not is_system_dll(name)]
    if foreign:
        faults.append("imports DLLs that are not part of Windows: " + ", ".join(foreign))

    resources = pe.resources()
    manifests = [blob for blobs in resources.get(RT_MANIFEST, {}).values() for blob in blobs]
    if not manifests:
        faults.append("no manifest")
    else:
        manifest = manifests[0].decode("utf-8")
        for needed in ['level="asInvoker"', 'uiAccess="false"',
                       "<ws2:longPathAware>true</ws2:longPathAware>",
                       'name="Microsoft.Windows.Common-Controls"', 'version="6.0.0.0"']:
            if needed not in manifest:
                faults.append(f"manifest lacks {needed}")

    versions = [blob for blobs in resources.get(RT_VERSION, {}).values() for blob in blobs]
    if not versions:
        faults.append("no version record")
    else:
        file_version, product_version, strings = version_record(versions[0])
        numbers = tuple(int(part) for part in version.split("."))
        if file_version != numbers or product_version != numbers:
            faults.append(f"version {file_version}/{product_version}, not {numbers}")
        expected = {
            "FileVersion": version,
            "ProductVersion": version,
            "ProductName": "Halvenor Deskbridge",
            "FileDescription": description,
            "OriginalFilename": path.replace("\\", "/").rsplit("/", 1)[-1],
        }
        for key, text in expected.items():
            if strings.get(key) != text:
                faults.append(f"version string {key} is {strings.get(key)!r}, not {text!r}")
        for key in ("CompanyName", "LegalCopyright"):
            if not strings.get(key):
                faults.append(f"version string {key} missing")

    if not resources.get(RT_GROUP_ICON) or not resources.get(RT_ICON):
        faults.append("no program icon")
    return faults


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--subsystem", choices=sorted(SUBSYSTEMS), required=True)
    parser.add_argument("--description", required=True)
    parser.add_argument("--version", required=True, help="four numbers, as CMake's project()")
    args = parser.parse_args()
    try:
        faults = check(args.exe, args.subsystem, args.description, args.version)
    except (OSError, ValueError, struct.error, UnicodeDecodeError) as error:
        faults = [f"cannot read: {error}"]
    for fault in faults:
        print(f"{args.exe}: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
