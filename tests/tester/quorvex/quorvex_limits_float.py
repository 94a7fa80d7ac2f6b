#!/usr/bin/env python3
"""Limit formula sets 1, 2, 3 and 5 of the QUORVEX cable limits, evaluated in floating point.

Written from the formulas as the cable limit arithmetic states them, with each fixed-point
primitive replaced by the real function it approximates and no integer rounding, so that it
judges the program's integer arithmetic rather than repeating it. Reads frequencies in kHz,
one per line, on standard input; prints one line per frequency, set, quantity and variant:
"kHz set quantity variant tenths", the value unrounded, in tenths of a dB.
"""
import math
import sys

UNIT = 2.0 ** 20      # the fixed-point one of mantissas and logarithms
DB = 65536.0          # 1 dB in the units of the logarithms


def log_db(value):
    """FixedLog: 10*log10 of a real value, in 1/65536 dB."""
    return DB * 10.0 * math.log10(value)


def power(a):
    """FixedExp: 10^(a / 2^20) as a real value."""
    return 10.0 ** (a / UNIT)


def p(a):
    """Pow10: 2^20 * 10^(a / 655360)."""
    return UNIT * 10.0 ** (a / 655360.0)


def t(x):
    """ToTenths: x / 2^20 in tenths, unrounded."""
    return 10.0 * x / UNIT


def t_b(x):
    """ToTenthsB, unrounded."""
    return 40.0 * x / DB


def terms(khz):
    y = khz * 1048.0
    y = y + y / 2 ** 11 + y / 2 ** 14
    c = log_db(y / UNIT)
    d = c * 8.0 / 5.0
    g1 = d - 2097152.0
    g2 = g1 * 3.0 / 4.0
    return c, d, c / 2.0, g1, g2


def sums(first, second, weight, cap):
    """The two values of a pair or triple sum: the terms added with `weight` copies of the
    second, then once more with one further copy."""
    k = cap * DB / 4.0
    values = []
    for w in (weight, weight + 1):
        values.append(t_b(min((1.0 - log_db(first + w * second)) / 2.0, k)))
    return values


def pair_sum(g1, g2, p_, q, cap):
    return sums(power(g2 - p_ * 5242.0), power(g1 - q * 5242.0), 1, cap)


def triple_sum(g1, p_, q, cap):
    return sums(power(g1 - p_ * 5242.0), power(g1 - q * 5242.0), 3, cap)


def set1(khz):
    c, d, e, g1, g2 = terms(khz)
    t1 = p(e - 916154)
    s = p(e + 192548) + p(c - 1073658) + p(-852643 - e)
    l = (s - s / 10.0) + 3.0 * t1
    rl = 190.0 if khz < 20000 else t(33565232 - 10.0 * d)
    return {
        "attenuation": [t(l), t(l + t1 + 3.0 * s / 25.0)],
        "next": pair_sum(g1, g2, 353, 430, 60),
        "elfext": triple_sum(g1, 238, 351, 60),
        "returnLoss": [rl, rl - 20.0],
    }


def set2(khz):
    c, d, e, g1, g2 = terms(khz)
    a0 = t(p(e + 148842) + p(c - 1189681) + p(-488065 - e) + p(c + e - 2506037))
    a1 = t(p(e + 186257) + p(c - 1154714) + p(-452441 - e) + p(c + e - 2308754))
    if khz < 10000:
        r = 22020096.0
    elif khz < 40000:
        r = 27262976 - 5.0 * d
    else:
        r = 35651584 - 10.0 * d
    return {
        "attenuation": [a0, a1],
        "next": pair_sum(g1, g2, 443, 540, 65),
        "elfext": triple_sum(g1, 278, 431, 65),
        "returnLoss": [t(4.0 * d + 20018906) if khz < 3000 else t(r), t(r) - 20.0],
    }


def scaled_attenuation(a, b):
    return [max(t(a - a / 10.0 + 3.0 * b), 40.0), max(t(a + a / 20.0 + 4.0 * b), 40.0)]


def set3(khz):
    c, d, e, g1, g2 = terms(khz)
    v = 33554432 - 10.0 * d
    rl = t(v) if v <= 19922944 else 190.0
    return {
        "attenuation": scaled_attenuation(p(e + 184304) + p(c - 1083734) + p(-458077 - e), p(e - 916154)),
        "next": pair_sum(g1, g2, 353, 430, 60),
        "elfext": triple_sum(g1, 238, 351, 60),
        "returnLoss": [rl, rl - 20.0],
    }


def set5(khz):
    c, d, e, g1, g2 = terms(khz)
    v = 27262976 - 5.0 * d if khz < 40000 else 35651584 - 10.0 * d
    rl = t(v) if v <= 22020096 else 210.0
    return {
        "attenuation": scaled_attenuation(p(e + 170440) + p(c - 1161372) + p(-394566 - e), p(e - 1113437)),
        "next": pair_sum(g1, g2, 443, 540, 65),
        "elfext": triple_sum(g1, 278, 431, 65),
        "returnLoss": [rl, rl - 20.0],
    }


def main():
    for line in sys.stdin:
        if not line.strip():
            continue
        khz = int(line)
        for number, formula in ((1, set1), (2, set2), (3, set3), (5, set5)):
            for quantity, variants in formula(khz).items():
                for variant, value in enumerate(variants):
                    print("%d %d %s %d %.6f" % (khz, number, quantity, variant, value))


if __name__ == "__main__":
    main()
