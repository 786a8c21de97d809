#!/usr/bin/env python3
"""Print a C++ string literal holding the CP932 bytes of each argument (UTF-8 text).

Usage: tools/sjis_literal.py 'テキスト' ...
The output keeps ASCII readable and escapes every other byte; literals are split where an
escape would otherwise swallow a following hex digit.
"""
import sys


def literal(text: str) -> str:
    out, after_escape = ['"'], False
    for byte in text.encode("cp932"):
        ch = chr(byte)
        if byte >= 0x80 or byte < 0x20 or ch in '"\\':
            out.append("\\x%02x" % byte)
            after_escape = True
            continue
        if after_escape and ch in "0123456789abcdefABCDEF":
            out.append('" "')
        out.append(ch)
        after_escape = False
    out.append('"')
    return "".join(out)


for arg in sys.argv[1:]:
    print(literal(arg))
