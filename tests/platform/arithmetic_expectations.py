#!/usr/bin/env python3
"""arithmetic_expectations.py ARITHMETIC_TEST_CPP: every expectation of the arithmetic tables in
tests/platform/ArithmeticTest.cpp worked out again from its table's rule, with exact rationals
(fractions.Fraction) and a rounding of our own, nothing of the program's. Fails, naming the case,
where the table's expectation is another.

The rules, as Quenlo's header comments state them:
- a channel value is (raw - tare) x scale rounded once to a double;
- the mean is the sum of the values rounded once to a double, then divided by their count and
  rounded once more (trend/Statistics.h);
- a divisor's scale is the text's value as a long double (64 bits of mantissa, rounded once from
  the decimal text), its reciprocal rounded once to a double; refused when that is infinite.
A rounding is to the nearest, halves to the even neighbour, with the double's denormals and its
overflow to infinity."""
import re
import sys
from fractions import Fraction

INF = float("inf")


def round_to(x, bits, least_exponent=None, overflow_exponent=None):
    """x rounded once to a binary number of `bits` significant bits, halves to even; below
    2^least_exponent spacing (denormals) the spacing stays 2^least_exponent; from
    2^overflow_exponent on, infinite. Returns a Fraction, or +-INF."""
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    x = abs(x)
    # e: the exponent of x's leading bit, 2^e <= x < 2^(e+1)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    lsb = e - (bits - 1)
    if least_exponent is not None:
        lsb = max(lsb, least_exponent)
    scaled = x / Fraction(2) ** lsb
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    result = whole * Fraction(2) ** lsb
    if overflow_exponent is not None and result >= Fraction(2) ** overflow_exponent:
        return sign * INF
    return sign * result


def to_double(x):
    return round_to(x, 53, least_exponent=-1074, overflow_exponent=1024)


def to_long_double(x):
    return round_to(x, 64, least_exponent=-16445, overflow_exponent=16384)


def as_float(x):
    return x if isinstance(x, float) else float(x)  # exact: x is a double already


NAMED = {"INFINITY": INF, "DBL_MAX": float.fromhex("0x1.fffffffffffffp+1023")}


def number(token, constants):
    token = token.strip()
    negative = token.startswith("-")
    token = token.lstrip("-")
    if token in constants:
        value = constants[token]
    elif token in NAMED:
        value = NAMED[token]
    elif token.startswith("0x"):
        value = float.fromhex(token)
    else:
        value = float(token)  # a decimal literal, as the compiler rounds it: once, to nearest
    return -value if negative else value


def table(source, test):
    """The body of the `cases[] = { ... };` of TEST(ArithmeticTest, test)."""
    start = source.index("TEST(ArithmeticTest, " + test + ")")
    body = source[source.index("cases[] = {", start) + len("cases[] = {"):]
    return body[: body.index("\n    };")]


def rows(body):
    """Each case's guard text and the rest of its braces, comments left out."""
    body = re.sub(r"//[^\n]*", "", body)
    return re.findall(r'\{"([^"]*)",\s*((?:[^{}]|\{[^{}]*\})*)\}', body)


def split(fields):
    parts, depth, current = [], 0, ""
    for ch in fields:
        if ch == "," and depth == 0:
            parts.append(current)
            current = ""
            continue
        depth += ch == "{"
        depth -= ch == "}"
        current += ch
    parts.append(current)
    return [p.strip() for p in parts if p.strip()]


def main():
    source = open(sys.argv[1]).read()
    constants = {}
    for name, value in re.findall(r"constexpr double (\w+) = (0x[0-9a-fp.+-]+);", source):
        constants[name] = float.fromhex(value)
    wrong = []
    checked = 0

    def check(guards, expected, worked):
        nonlocal checked
        checked += 1
        if as_float(worked) != expected or (worked == 0 and str(as_float(worked)) != str(expected)):
            wrong.append(f"{guards}: the table says {float.hex(expected)}, "
                         f"the rule gives {float.hex(as_float(worked))}")

    for guards, fields in rows(table(source, "AChannelValueIsItsProductRoundedOnce")):
        scale, raw, tare, value = (number(f, constants) for f in split(fields))
        check(guards, value, to_double(Fraction(scale) * (int(raw) - int(tare))))

    for guards, fields in rows(table(source, "TheMeanRoundsItsSumsAndItsQuotientOnce")):
        values_text, mean = split(fields)
        values = [number(v, constants) for v in split(values_text.strip("{}"))]
        total = to_double(sum(Fraction(v) for v in values))
        check(guards, number(mean, constants), to_double(total / len(values)))

    for guards, fields in rows(table(source,
                                     "TheDivisorsReciprocalIsRoundedOnceAndRefusedOnlyBeyondTheDoubles")):
        valid, scale = split(fields)
        divisor = to_long_double(Fraction(guards))
        reciprocal = to_double(1 / divisor)
        worked_valid = reciprocal not in (INF, -INF)
        checked += 1
        if (valid == "true") != worked_valid:
            wrong.append(f"{guards}: the table says {valid}, the rule gives {worked_valid}")
        elif worked_valid:
            check(guards, number(scale, constants), reciprocal)

    for line in wrong:
        print("WRONG " + line)
    print(f"{checked} expectations worked out from their rules, {len(wrong)} disagree")
    if checked < 30:
        print("fewer cases than the tables hold: the file's layout has changed")
        return 1
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
