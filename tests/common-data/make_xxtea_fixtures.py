#!/usr/bin/env python3
"""Independent XXTEA reference (Wheeler & Needham's corrected block TEA) that
writes the test vectors and the enciphered fixture files of the data-layer
tests. Run from this folder: python3 make_xxtea_fixtures.py"""

import struct

DELTA = 0x9E3779B9
M32 = 0xFFFFFFFF


def _mx(y, z, total, key, p, e):
    return ((((z >> 5) ^ (y << 2) & M32) + ((y >> 3) ^ (z << 4) & M32)) & M32) ^ \
           (((total ^ y) + (key[(p & 3) ^ e] ^ z)) & M32)


def encipher_words(v, key):
    n = len(v)
    if n < 2:
        return list(v)
    v = list(v)
    rounds = 6 + 52 // n
    total = 0
    z = v[n - 1]
    for _ in range(rounds):
        total = (total + DELTA) & M32
        e = (total >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n]
            v[p] = (v[p] + _mx(y, z, total, key, p, e)) & M32
            z = v[p]
    return v


def decipher_words(v, key):
    n = len(v)
    if n < 2:
        return list(v)
    v = list(v)
    rounds = 6 + 52 // n
    total = (rounds * DELTA) & M32
    y = v[0]
    for _ in range(rounds):
        e = (total >> 2) & 3
        for p in range(n - 1, -1, -1):
            z = v[(p - 1) % n]
            v[p] = (v[p] - _mx(y, z, total, key, p, e)) & M32
            y = v[p]
        total = (total - DELTA) & M32
    return v


def key_from_text(text):
    raw = text.encode()[:16].ljust(16, b"\0")
    return list(struct.unpack("<4I", raw))


def encipher_file(plain, key_text):
    padded = plain + b"\0" * (-len(plain) % 4)
    words = list(struct.unpack("<%dI" % (len(padded) // 4), padded)) + [len(plain)]
    return struct.pack("<%dI" % len(words), *encipher_words(words, key_from_text(key_text)))


def hexs(b):
    return "".join("%02x" % c for c in b)


def main():
    # Self-check of the reference against itself before writing anything.
    for words in ([1, 2], [0xFFFFFFFF] * 7, list(range(40))):
        key = [0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210]
        assert decipher_words(encipher_words(words, key), key) == words

    key_text = "00112233445566778899aabbccddeeff"
    cases = []
    # Word-level vectors: (words, key words).
    word_cases = [
        ([0, 0], [0, 0, 0, 0]),
        ([0x01020304, 0x05060708], [0, 0, 0, 0]),
        ([0x01234567, 0x89ABCDEF, 0x00000000], [0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210]),
        (list(range(1, 11)), [0xFFFFFFFF] * 4),
    ]
    lines = ["// Written by make_xxtea_fixtures.py; do not edit.", ""]
    lines.append("struct WordVector { std::vector<uint32_t> plain, cipher; uint32_t key[4]; };")
    lines.append("static const WordVector kWordVectors[] = {")
    for words, key in word_cases:
        c = encipher_words(words, key)
        lines.append("    {{%s}, {%s}, {%s}}," % (
            ", ".join("0x%08X" % w for w in words),
            ", ".join("0x%08X" % w for w in c),
            ", ".join("0x%08X" % w for w in key)))
    lines.append("};")
    lines.append("")
    # File-form vectors: plain bytes -> enciphered bytes under a key text.
    plains = [b"", b"a", b"abc", b"abcd", b"0123456789abcdef", b"hello, world! \xe4\xb8\xad\xe6\x96\x87"]
    lines.append("struct FileVector { const char* plainHex; const char* cipherHex; };")
    lines.append('static const char* const kFileVectorKey = "%s";' % key_text)
    lines.append("static const FileVector kFileVectors[] = {")
    for p in plains:
        lines.append('    {"%s", "%s"},' % (hexs(p), hexs(encipher_file(p, key_text))))
    lines.append("};")
    with open("xxtea_vectors.inc", "w") as f:
        f.write("\n".join(lines) + "\n")

    # An enciphered table under the test key, with a zero byte and garbage
    # after the text (the reader stops at the first zero).
    table = "Name,Value\r\n甲,1\r\n\"b,c\",2\r\n".encode() + b"\0trailing"
    with open("fixtures/enciphered.csv", "wb") as f:
        f.write(encipher_file(table, key_text))

    # Seed of the decipher-and-parse fuzzer, under the data-file key it uses.
    with open("fuzz-corpus/xxtea/table.bin", "wb") as f:
        f.write(encipher_file(table, "1f7c4e0b9a3d6e2c8b05f4a1d7e93c60"))


if __name__ == "__main__":
    main()
