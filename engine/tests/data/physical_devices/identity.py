#!/usr/bin/env python3
"""Identity SHA-256 values the physical-device tests expect, computed apart from the engine.

The identity is SHA-256 over: the ASCII text DOVRIN-PHYSICAL-DEVICE-IDENTITY-V1 and one zero
byte, then seven fields, each as its UTF-8 length (unsigned 64-bit big-endian) and its bytes:
media name, registry entry name, bus, content, size in decimal, logical sector size in
decimal, and the volume items sorted by their bytes and joined by line feeds. A volume item
is "uuid:" and the UUID with a-z upper-cased when the UUID holds a non-blank character,
else "layout:<content>:<size>".

Run: python3 identity.py  (prints one "name value" line per case used by the tests)
"""
import hashlib
import struct


def item(uuid=None, content=None, size=None):
    if uuid is not None and uuid.strip() != "":
        return "uuid:" + "".join(c.upper() if "a" <= c <= "z" else c for c in uuid)
    return "layout:%s:%d" % (content or "", size or 0)


def identity(media, registry, bus, content, size, block, items):
    h = hashlib.sha256(b"DOVRIN-PHYSICAL-DEVICE-IDENTITY-V1\0")
    fields = [media, registry, bus, content, str(size), str(block), "\n".join(sorted(items, key=lambda s: s.encode()))]
    for f in fields:
        b = f.encode("utf-8")
        h.update(struct.pack(">Q", len(b)) + b)
    return h.hexdigest()


CASES = {
    # The example machine of platform/tests/sysfs_fixture.h.
    "machine_sdb": identity("Generic STORAGE DEVICE", "Generic_STORAGE_DEVICE_000000000819-0:0", "USB", "dos",
                            125042688 * 512, 512, [item(uuid="1234-abcd")]),
    "machine_sdc": identity("Unknown media", "", "USB", "", 7864320 * 512, 512, []),
    "machine_sdd": identity("SanDisk Extreme", "SanDisk_Extreme_AA01-0:0", "USB", "exfat", 31116288 * 512, 512,
                            [item(uuid="5E1F-0C2D")]),
    "machine_sde": identity("SanDisk Extreme", "SanDisk_Extreme_AA02-0:0", "USB", "gpt", 4194304 * 512, 4096,
                            [item(content="ebd0a0a2-b9e5-4433-87c0-68b6b72699c7", size=2093056 * 512),
                             item(size=2097152 * 512)]),
    "machine_mmcblk0": identity("SD64G", "0x1234abcd", "Secure Digital", "gpt", 62333952 * 512, 512,
                                [item(content="21686148-6449-6e6f-744e-656564454649", size=2048 * 512),
                                 item(uuid="0d5d7a5e-9c4e-4b1a-8a55-1f0e2b3c4d5e")]),
    # The recorded card of engine/tests/physical_device_test.cpp: two volumes, one with a
    # UUID, one without (content and size only), a third with neither.
    "recorded_card": identity("Card Reader Media", "Card Reader", "USB", "gpt", 64021856256, 512,
                              [item(uuid="abcd-1234"), item(content="exfat", size=1048576), item()]),
    # The same card without any list element: no volumes.
    "recorded_card_no_volumes": identity("Card Reader Media", "Card Reader", "USB", "gpt", 64021856256, 512, []),
}

if __name__ == "__main__":
    for name, value in CASES.items():
        print(name, value)
