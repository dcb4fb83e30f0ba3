#!/usr/bin/env python3
"""Writes a seed for every table message the catalogue accepts that no seed
of the table fuzz target carries yet. A seed is the state byte (3: playing
in a running game, another player seated) and one wrapped table message
with the window's table id: [kind 3][class][sub][length][payload]."""

import os
import struct
import sys

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz-corpus",
                      "screens_table_message_fuzzer")
TABLE = 6


def u16(value):
    return struct.pack("<H", value)


def u32(value):
    return struct.pack("<I", value)


def rule_block():
    block = bytes(80) + bytes([6, 0, 2, 0])
    for value in (30, 5, 10, 30, 0, 0, 1):
        block += u16(value)
    return block + bytes([0]) + u16(0xFFFF) + u32(0) + u16(0) + u32(0)


def text(units):
    return "".join(units).encode("utf-16-le")


def payload(cls, sub):
    """A well-formed payload (table id first) of the message."""
    tid = u16(TABLE)
    if cls == 200:
        head = tid + u16(1) + u16(0) + u32(60000) + u32(60000) + u16(0) + u16(0)  # 18-byte move head
        sizes = {11: 69, 24: 82, 107: 5, 113: 3, 122: 4, 124: 18, 125: 16, 146: 46}
        if sub == 11:
            return tid + b"\x01" + bytes(66)
        if sub == 24:
            return tid + text("新桌名").ljust(80, b"\0")
        if sub == 100:
            return tid + u16(0) + u16(0) + rule_block()
        if sub == 102:
            return head + bytes([7, 8, 7, 7, 1, 2])
        if sub == 103:
            return head + bytes([7, 8, 6, 7, 7, 8, 3])
        if sub == 106:
            return head + bytes([8, 8, 4])
        if sub == 107:
            return tid + bytes([5, 5, 65])
        if sub in (112,):
            return tid + u16(1) + bytes([3])
        if sub in (115, 120):
            return tid + u16(1)
        if sub in (116, 121):
            return tid
        if sub == 123:
            return tid + rule_block()
        if sub == 124:
            return tid + u32(50000) + u32(40000) + u32(20000) + u32(10000)
        if sub == 125:
            return tid + u32(0) + u32(30000) + u16(5) + u16(0) + bytes([2, 1])
        if sub in (140, 141, 142, 143, 144):
            return tid
        if sub == 145:
            return tid + u32(501) + u32(1000) + u16(0) + text("押注人").ljust(18, b"\0")
        if sub in sizes:
            return tid + bytes(sizes[sub] - 2)
        return None
    if cls == 100:
        if sub == 2:
            return tid
        if sub == 10:
            body = text("你好")
            return tid + b"\x00" + u16(len(body) // 2) + bytes(12) + body
        if sub == 12:
            return tid + text("喇叭").ljust(162, b"\0")
        if sub == 15:
            body = text("你好")
            return tid + bytes(35) + u16(len(body) // 2) + body
        if sub == 100:
            return tid + bytes([1, 1])
        if sub == 101:
            return tid + rule_block()
        if sub == 103:
            return tid + b"\x01"
        if sub in (130, 132):
            return tid + u16(1) + u32(501) + u32(777)
        if sub in (131, 133, 134):
            return tid + u32(501) + u32(1)
        if sub in (11, 136, 201):
            return tid
        if sub == 200:
            first = text("系统")
            second = text("消息")
            return u16(0) + u16(1) + u16(TABLE) + u16(len(first) // 2) + u16(0) + u16(len(second) // 2) + first + second
        return None
    return None


# Every entry of the table catalogue with its size rule (payload with the
# table id): exact, at least, at least and even, head + records, odd and at
# least, head + text units counted at an offset, the system message's two
# texts, or any size.
E = lambda n: ("exact", n)
A = lambda n: ("atLeast", n)
ANY = ("any",)
RULES = {
    (200, 11): E(69), (200, 24): E(82), (200, 100): E(117), (200, 101): E(22), (200, 102): E(24),
    (200, 103): E(25), (200, 104): ("atLeastEven", 18), (200, 105): E(22), (200, 106): E(21), (200, 107): E(5),
    (200, 111): E(15), (200, 112): A(5), (200, 113): E(3), (200, 114): E(20), (200, 115): A(4), (200, 116): A(2),
    (200, 117): E(18), (200, 118): E(115), (200, 119): ("records", 2, 3), (200, 120): A(4), (200, 121): A(2),
    (200, 122): E(4), (200, 123): E(113), (200, 124): E(18), (200, 125): E(16), (200, 130): ("records", 2, 3),
    (200, 140): E(2), (200, 141): E(2), (200, 142): E(2), (200, 143): E(2), (200, 144): E(2),
    (200, 145): ("records", 2, 28), (200, 146): E(46),
    (100, 2): ANY, (100, 10): ("text", 17, 3), (100, 11): ANY, (100, 12): E(164), (100, 15): ("text", 39, 37),
    (100, 100): E(4), (100, 101): E(113), (100, 102): ("oddAtLeast", 337), (100, 103): E(3), (100, 130): E(12),
    (100, 131): E(10), (100, 132): E(12), (100, 133): E(10), (100, 134): E(10), (100, 136): ANY,
    (100, 200): ("system", 12), (100, 201): ANY,
}


def fits(rule, body):
    size = len(body)
    kind = rule[0]
    if kind == "any":
        return True
    if kind == "exact":
        return size == rule[1]
    if kind == "atLeast":
        return size >= rule[1]
    if kind == "atLeastEven":
        return size >= rule[1] and size % 2 == 0
    if kind == "records":
        return size >= rule[1] and (size - rule[1]) % rule[2] == 0
    if kind == "oddAtLeast":
        return size >= rule[1] and size % 2 == 1
    if kind == "text":
        return size >= rule[1] and size == rule[1] + 2 * struct.unpack_from("<H", body, rule[2])[0]
    if kind == "system":
        counts = struct.unpack_from("<H", body, 6)[0] + struct.unpack_from("<H", body, 10)[0]
        return size > rule[1] and size == rule[1] + 2 * counts
    return False


def covered():
    """The catalogue entries the corpus already carries well-formed."""
    seen = set()
    for name in os.listdir(CORPUS):
        data = open(os.path.join(CORPUS, name), "rb").read()
        at = 1
        while at + 7 <= len(data):
            kind = data[at]
            main, sub, length = struct.unpack_from("<HHH", data, at + 1)
            body = data[at + 7:at + 7 + length]
            at += 7 + length
            if kind & 1 and (main, sub) in RULES and fits(RULES[(main, sub)], body):
                seen.add((main, sub))
    return seen


def main():
    seen = covered()
    written = []
    for cls, sub in sorted(RULES):
        if (cls, sub) in seen:
            continue
        body = payload(cls, sub)
        if body is None or not fits(RULES[(cls, sub)], body):
            sys.exit("no well-formed seed layout for %d/%d" % (cls, sub))
        # The system message carries its table id at offset 4: not rewritten.
        kind = 1 if (cls, sub) == (100, 200) else 3
        seed = bytes([7, kind]) + u16(cls) + u16(sub) + u16(len(body)) + body
        name = "catalogue-%d-%d" % (cls, sub)
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(seed)
        written.append(name)
    print("\n".join(written) if written else "every catalogue entry has a seed")


if __name__ == "__main__":
    main()
