#!/usr/bin/env python3
"""Writes calc.rtq, the calculation questions of the demo bank.

Every right answer is computed here; the wrong answers are the results of the
usual slips (inverted formula, forgotten square or 2π, wrong power of ten).
The output depends on nothing but this file: run it again and the same
questions come out, answers in the same order.

    python3 data/demo/generate_calc.py            # writes calc.rtq beside this file
    python3 data/demo/generate_calc.py OUT.rtq
"""

import math
import random
import sys
from pathlib import Path

PREFIXES = {-12: "p", -9: "n", -6: "μ", -3: "m", 0: "", 3: "k", 6: "M", 9: "G"}

CH1_BASIC = "ENTRY KAT1"
CH1_ADVANCED = "KAT1"
CH4 = "ENTRY ENTRY_A"


def num(value, sig=3):
    """A number with at most `sig` significant digits, a decimal comma and,
    as in the hand-written questions, a dot between thousands: 14.200."""
    if value == 0:
        return "0"
    digits = sig - 1 - math.floor(math.log10(abs(value)))
    rounded = round(value, digits)
    text = f"{abs(rounded):.{max(digits, 0)}f}"
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    whole, _, fraction = text.partition(".")
    groups = []
    while len(whole) > 3:
        groups.insert(0, whole[-3:])
        whole = whole[:-3]
    text = ".".join([whole] + groups) + ("," + fraction if fraction else "")
    return ("-" if rounded < 0 else "") + text


def number_of(text):
    """The value of a number written by num()."""
    return float(text.replace(".", "").replace(",", "."))


def si(value, unit, sig=3):
    """A value with an SI prefix: 0.0025 A -> '2,5 mA'."""
    if value == 0:
        return f"0 {unit}"
    exponent = 3 * math.floor(math.log10(abs(value)) / 3)
    exponent = max(min(exponent, 9), -12)
    mantissa = number_of(num(value / 10**exponent, sig))
    if abs(mantissa) >= 1000 and exponent < 9:
        exponent += 3
        mantissa /= 1000
    return f"{num(mantissa, sig)} {PREFIXES[exponent]}{unit}"


def plain(value, unit, sig=3):
    return f"{num(value, sig)} {unit}"


# What a radio amateur meets, in the unit without prefix: a wrong answer
# outside these ranges gives itself away.
SENSIBLE = {"Ω": (1e-3, 1e8), "V": (1e-8, 5e4), "A": (1e-9, 1e3), "W": (1e-15, 1e7),
            "Hz": (1e-2, 3e12), "F": (1e-13, 10), "H": (1e-9, 100), "s": (1e-12, 1e5),
            "m": (1e-6, 1e9), "dB": (-200, 200), "h": (0.01, 1e4)}
FACTORS = {"p": 1e-12, "n": 1e-9, "μ": 1e-6, "m": 1e-3, "": 1, "k": 1e3, "M": 1e6, "G": 1e9}


def value_of(text):
    """(value in the unit without prefix, that unit) of an answer such as
    '2,5 mA', or None when it is no number with a known unit."""
    number, _, unit = text.partition(" ")
    if ":" in number or ":" in unit:
        return None
    base = unit if unit in SENSIBLE else unit[1:]
    prefix = unit[: len(unit) - len(base)]
    if base not in SENSIBLE or prefix not in FACTORS:
        return None
    return number_of(number) * FACTORS[prefix], base, number_of(number), prefix


def plausible(text, right=None):
    """True for an answer such as '2,5 mA' whose value is sensible for its
    unit, whose number suits its prefix and, for a wrong answer, that is
    within a factor of 1000 of the right one: a slip, not a wild guess."""
    parsed = value_of(text)
    if parsed is None:
        return True
    value, base, mantissa, prefix = parsed
    if prefix and abs(mantissa) >= (1e6 if base in ("Hz", "m") else 1000):
        return False
    low, high = SENSIBLE[base]
    if base == "dB":
        return low <= value <= high
    if value != 0 and not low <= abs(value) <= high:
        return False
    target = value_of(right) if right else None
    if target and target[1] == base and target[0] != 0 and value != 0:
        ratio = abs(value / target[0])
        return 1 / 1000.5 <= ratio <= 1000.5
    return True


class Bank:
    def __init__(self):
        self.blocks = []

    def add(self, qid, chapter, sets, text, right, wrong, fallback=None):
        """One question: `right` and the `wrong` candidates are display texts.

        Candidates equal to the right answer or to each other are dropped;
        `fallback` supplies more when fewer than three remain."""
        if not plausible(right):
            raise ValueError(f"question {qid}: implausible right answer {right}")
        answers = [right]
        for candidate in list(wrong) + list(fallback or []):
            if candidate not in answers and plausible(candidate, right):
                answers.append(candidate)
            if len(answers) == 4:
                break
        if len(answers) != 4:
            raise ValueError(f"question {qid}: not enough distinct wrong answers")
        order = answers[:]
        random.Random(qid).shuffle(order)
        lines = [f"question {qid}", f"chapter {chapter}", f"sets {sets}", f"text {text}"]
        lines += [("+ " if a == right else "- ") + a for a in order]
        self.blocks.append("\n".join(lines))

    def text(self):
        header = (
            "# Generated by generate_calc.py: do not edit, change the generator and run it again.\n"
        )
        return header + "\n" + "\n\n".join(self.blocks) + "\n"


def scaled(value, unit, fmt=si):
    """Wrong answers one power of ten off, or doubled/halved."""
    return [fmt(value * f, unit) for f in (10, 0.1, 2, 0.5, 1000, 0.001)]


def ohms_law(bank, ids):
    # (R ohms, I amperes): find U.
    for r, i in [(100, 0.2), (470, 0.01), (2200, 0.005), (50, 2)]:
        u = r * i
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Από αντιστάτη {si(r, 'Ω')} διέρχεται ρεύμα {si(i, 'A')}. "
                 "Πόση είναι η τάση στα άκρα του;",
                 si(u, "V"), [si(r / i, "V"), si(u / 10, "V"), si(u * 10, "V")], scaled(u, "V"))
    # (U volts, R ohms): find I.
    for u, r in [(12, 4), (13.8, 1000), (230, 46), (9, 150)]:
        i = u / r
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Σε αντιστάτη {si(r, 'Ω')} εφαρμόζεται τάση {si(u, 'V')}. "
                 "Πόσο ρεύμα τον διαρρέει;",
                 si(i, "A"), [si(u * r, "A"), si(r / u, "A"), si(i * 1000, "A")], scaled(i, "A"))
    # (U volts, I amperes): find R.
    for u, i in [(12, 0.5), (5, 0.02), (24, 3), (100, 0.25)]:
        r = u / i
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Η τάση στα άκρα ενός αντιστάτη είναι {si(u, 'V')} και το ρεύμα που τον "
                 f"διαρρέει {si(i, 'A')}. Πόση είναι η αντίστασή του;",
                 si(r, "Ω"), [si(u * i, "Ω"), si(r / 10, "Ω"), si(r * 10, "Ω")], scaled(r, "Ω"))


def power(bank, ids):
    for u, i in [(13.8, 12), (230, 0.5), (12, 1.5)]:
        p = u * i
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Μια συσκευή τροφοδοτείται με {si(u, 'V')} και απορροφά ρεύμα {si(i, 'A')}. "
                 "Πόση ισχύ καταναλώνει;",
                 si(p, "W"), [si(u / i, "W"), si(i / u, "W"), si(p * 2, "W")], scaled(p, "W"))
    for i, r in [(2, 50), (0.1, 1000), (3, 10)]:
        p = i * i * r
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Αντιστάτης {si(r, 'Ω')} διαρρέεται από ρεύμα {si(i, 'A')}. "
                 "Πόση ισχύ μετατρέπει σε θερμότητα;",
                 si(p, "W"), [si(i * r, "W"), si(i * i / r, "W"), si(p * 2, "W")], scaled(p, "W"))
    for u, r in [(10, 50), (100, 50), (12, 4)]:
        p = u * u / r
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Τάση {si(u, 'V')} εφαρμόζεται σε αντιστάτη {si(r, 'Ω')}. Πόση είναι η ισχύς;",
                 si(p, "W"), [si(u / r, "W"), si(u * r, "W"), si(p * 2, "W")], scaled(p, "W"))
    for p, u in [(100, 13.8), (50, 12), (1000, 230)]:
        i = p / u
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Ένας σταθμός απορροφά {si(p, 'W')} από τροφοδοτικό {si(u, 'V')}. "
                 "Πόσο ρεύμα τραβά περίπου;",
                 si(i, "A", 2), [si(p * u, "A", 2), si(u / p, "A", 2), si(i * 2, "A", 2)],
                 scaled(i, "A"))


def resistor_networks(bank, ids):
    for values in [(100, 220, 680), (1000, 2200, 4700), (10, 47, 33)]:
        total = sum(values)
        parallel = 1 / sum(1 / v for v in values)
        listed = ", ".join(si(v, "Ω") for v in values)
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Τρεις αντιστάτες ({listed}) συνδέονται σε σειρά. "
                 "Πόση είναι η συνολική αντίσταση;",
                 si(total, "Ω"), [si(parallel, "Ω"), si(max(values), "Ω"), si(total / 3, "Ω")],
                 scaled(total, "Ω"))
    for a, b in [(220, 220), (1000, 1000), (60, 30), (470, 470), (330, 470)]:
        parallel = a * b / (a + b)
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Δύο αντιστάτες, {si(a, 'Ω')} και {si(b, 'Ω')}, συνδέονται παράλληλα. "
                 "Πόση είναι η συνολική αντίσταση;",
                 si(parallel, "Ω"), [si(a + b, "Ω"), si(abs(a - b) or a * 2, "Ω"),
                                      si(a * b, "Ω")], scaled(parallel, "Ω"))


def wavelength(bank, ids):
    for f in [3.6, 7.1, 14.2, 21.2, 28.5, 145, 435]:
        lam = 300 / f
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Πόσο είναι περίπου το μήκος κύματος ενός σήματος {plain(f, 'MHz', 4)};",
                 plain(lam, "m"), [plain(f / 300, "m"), plain(lam / 2, "m"), plain(lam * 10, "m")],
                 scaled(lam, "m", plain))
    for lam in [80, 40, 20, 2, 0.7]:
        f = 300 / lam
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Σήμα έχει μήκος κύματος {plain(lam, 'm')}. Ποια είναι περίπου η συχνότητά του;",
                 si(f * 1e6, "Hz"), [si(lam / 300 * 1e6, "Hz"), si(f * 2e6, "Hz"),
                                     si(f * 1e7, "Hz")], scaled(f * 1e6, "Hz"))
    for f in [7.05, 14.15, 28.4, 51]:
        half = 150 / f
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Πόσο είναι το θεωρητικό μήκος μισού κύματος (λ/2) στον ελεύθερο χώρο "
                 f"στα {plain(f, 'MHz', 4)};",
                 plain(half, "m"), [plain(half * 2, "m"), plain(half / 2, "m"),
                                    plain(f / 150, "m")], scaled(half, "m", plain))
    for f in [145, 433, 50.5]:
        quarter = 75 / f
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Πόσο είναι το θεωρητικό μήκος τετάρτου κύματος (λ/4) στον ελεύθερο χώρο "
                 f"στα {plain(f, 'MHz', 4)};",
                 plain(quarter, "m"), [plain(quarter * 2, "m"), plain(quarter * 4, "m"),
                                       plain(quarter / 2, "m")], scaled(quarter, "m", plain))


def period_and_rms(bank, ids):
    for f in [50, 1000, 1e6, 10e6]:
        t = 1 / f
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Πόση είναι η περίοδος ενός ημιτονικού σήματος συχνότητας {si(f, 'Hz')};",
                 si(t, "s"), [si(f, "s"), si(t * 10, "s"), si(t / 2, "s")], scaled(t, "s"))
    for peak in [12, 325, 100]:
        rms = peak / math.sqrt(2)
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Ημιτονική τάση έχει μέγιστη (κορυφής) τιμή {si(peak, 'V')}. "
                 "Πόση είναι η ενεργός (RMS) τιμή της;",
                 si(rms, "V"), [si(peak * math.sqrt(2), "V"), si(peak / 2, "V"),
                                si(peak * 2, "V")], scaled(rms, "V"))


def decibels(bank, ids):
    for p_in, gain_db in [(5, 10), (10, 3), (2, 20), (25, 6), (1, 13)]:
        p_out = p_in * 10 ** (gain_db / 10)
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Ενισχυτής με κέρδος {gain_db} dB οδηγείται με {si(p_in, 'W')}. "
                 "Πόση είναι περίπου η ισχύς εξόδου;",
                 si(p_out, "W", 2), [si(p_in + gain_db, "W", 2), si(p_in * gain_db, "W", 2),
                                     si(p_in * 10 ** (gain_db / 20), "W", 2)],
                 scaled(p_out, "W"))
    for p1, p2 in [(10, 100), (5, 10), (100, 25), (1, 1000), (50, 5)]:
        db = 10 * math.log10(p2 / p1)
        wrong_voltage = 20 * math.log10(p2 / p1)
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Η ισχύς ενός σήματος μεταβάλλεται από {si(p1, 'W')} σε {si(p2, 'W')}. "
                 "Πόση είναι η μεταβολή σε dB;",
                 plain(db, "dB", 2), [plain(wrong_voltage, "dB", 2), plain(-db, "dB", 2),
                                      plain(p2 / p1, "dB", 2)],
                 [plain(db * 3, "dB", 2), plain(db / 3, "dB", 2)])


def reactance(bank, ids):
    for f, l in [(7e6, 10e-6), (14e6, 1e-6), (50, 1), (145e6, 0.1e-6)]:
        xl = 2 * math.pi * f * l
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Πόση είναι η επαγωγική αντίδραση πηνίου {si(l, 'H')} στη συχνότητα "
                 f"{si(f, 'Hz')};",
                 si(xl, "Ω"), [si(1 / (2 * math.pi * f * l), "Ω"), si(f * l, "Ω"),
                               si(2 * math.pi * f / l, "Ω")], scaled(xl, "Ω"))
    for f, c in [(7e6, 100e-12), (1e6, 1e-9), (50, 10e-6), (14e6, 10e-9)]:
        xc = 1 / (2 * math.pi * f * c)
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Πόση είναι η χωρητική αντίδραση πυκνωτή {si(c, 'F')} στη συχνότητα "
                 f"{si(f, 'Hz')};",
                 si(xc, "Ω"), [si(2 * math.pi * f * c, "Ω"), si(1 / (f * c), "Ω"),
                               si(xc * 1000, "Ω")], scaled(xc, "Ω"))
    for l, c in [(10e-6, 100e-12), (2.2e-6, 470e-12), (5e-6, 50e-12), (100e-6, 10e-9)]:
        f = 1 / (2 * math.pi * math.sqrt(l * c))
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Κύκλωμα LC έχει L = {si(l, 'H')} και C = {si(c, 'F')}. "
                 "Σε ποια συχνότητα συντονίζεται;",
                 si(f, "Hz"), [si(f * 2 * math.pi, "Hz"), si(f / 10, "Hz"), si(f * 10, "Hz")], scaled(f, "Hz"))


def receivers_and_parts(bank, ids):
    for f, intermediate in [(7.05e6, 455e3), (14.2e6, 9e6), (145.5e6, 10.7e6)]:
        image = f + 2 * intermediate
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Υπερετερόδυνος δέκτης με ενδιάμεση συχνότητα {si(intermediate, 'Hz')} και "
                 f"τοπικό ταλαντωτή πάνω από το σήμα λαμβάνει στα {si(f, 'Hz', 4)}. "
                 "Ποια είναι η συχνότητα ειδώλου;",
                 si(image, "Hz", 4), [si(f + intermediate, "Hz", 4),
                                      si(f - intermediate, "Hz", 4),
                                      si(abs(f - 2 * intermediate), "Hz", 4)],
                 scaled(image, "Hz"))
    for u1, n1, n2 in [(230, 1000, 60), (230, 2300, 120), (12, 100, 500)]:
        u2 = u1 * n2 / n1
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Μετασχηματιστής έχει {num(n1, 4)} σπείρες στο πρωτεύον και {num(n2, 4)} στο "
                 "δευτερεύον. "
                 f"Με {si(u1, 'V')} στο πρωτεύον, πόση τάση δίνει το δευτερεύον (χωρίς φορτίο);",
                 si(u2, "V"), [si(u1 * n1 / n2, "V"), si(u1 * math.sqrt(n2 / n1), "V"),
                               si(u2 * 2, "V")], scaled(u2, "V"))
    for a, b in [(220e-12, 220e-12), (10e-9, 40e-9), (1e-6, 1e-6)]:
        series = a * b / (a + b)
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Δύο πυκνωτές, {si(a, 'F')} και {si(b, 'F')}, συνδέονται σε σειρά. "
                 "Πόση είναι η συνολική χωρητικότητα;",
                 si(series, "F"), [si(a + b, "F"), si(a * b * 1e12, "F"), si(max(a, b), "F")],
                 scaled(series, "F"))


def practical(bank, ids):
    for z in [100, 25, 150, 75]:
        swr = max(z / 50, 50 / z)
        bank.add(next(ids), 4, CH4,
                 f"Γραμμή μεταφοράς 50 Ω τερματίζεται σε ωμικό φορτίο {si(z, 'Ω')}. "
                 "Πόσος είναι ο λόγος στάσιμων κυμάτων (ΣΣΚ);",
                 f"{num(swr)}:1", [f"{num(swr + 1)}:1", "1:1", f"{num(z / 10)}:1"],
                 [f"{num(swr * 2)}:1", f"{num(swr + 2)}:1"])
    for forward, swr in [(100, 3), (100, 2), (50, 1.5)]:
        gamma = (swr - 1) / (swr + 1)
        reflected = forward * gamma * gamma
        bank.add(next(ids), 4, CH4,
                 f"Πομπός στέλνει {si(forward, 'W')} σε γραμμή με ΣΣΚ {num(swr)}:1. "
                 "Πόση είναι περίπου η ανακλώμενη ισχύς;",
                 si(reflected, "W", 2), [si(forward * gamma, "W", 2), si(forward / swr, "W", 2),
                                         si(forward - forward / swr, "W", 2)],
                 scaled(reflected, "W"))
    for p_in, loss in [(100, 3), (100, 1), (50, 6), (100, 10)]:
        p_out = p_in / 10 ** (loss / 10)
        bank.add(next(ids), 4, CH4,
                 f"Ομοαξονικό καλώδιο έχει απώλειες {loss} dB. Αν ο πομπός δίνει "
                 f"{si(p_in, 'W')}, πόση ισχύς φτάνει περίπου στην κεραία;",
                 si(p_out, "W", 2), [si(p_in - loss, "W", 2), si(p_in / loss, "W", 2),
                                     si(p_in * 10 ** (-loss / 20), "W", 2)],
                 scaled(p_out, "W"))
    for capacity, current in [(60, 5), (7, 0.5), (100, 20)]:
        hours = capacity / current
        bank.add(next(ids), 4, CH4,
                 f"Μπαταρία {num(capacity)} Ah τροφοδοτεί σταθμό που απορροφά κατά μέσο όρο "
                 f"{si(current, 'A')}. Για πόσες ώρες περίπου επαρκεί (θεωρητικά);",
                 plain(hours, "h"), [plain(capacity * current, "h"), plain(current / capacity, "h"),
                                     plain(hours / 2, "h")], scaled(hours, "h", plain))
    for power_w, loss, gain in [(100, 3, 6), (50, 1, 10), (10, 2, 5)]:
        erp = power_w * 10 ** ((gain - loss) / 10)
        bank.add(next(ids), 4, CH4,
                 f"Πομπός {si(power_w, 'W')} τροφοδοτεί μέσω γραμμής με απώλειες {loss} dB "
                 f"κεραία με κέρδος {gain} dBd. Πόση είναι περίπου η ενεργός ακτινοβολούμενη "
                 "ισχύς (ERP);",
                 si(erp, "W", 2), [si(power_w * 10 ** ((gain + loss) / 10), "W", 2),
                                   si(power_w, "W", 2), si(power_w * (gain - loss), "W", 2)],
                 scaled(erp, "W"))
    for f, vf in [(145, 0.66), (28.5, 0.66), (50, 0.8)]:
        length = 75 / f * vf
        bank.add(next(ids), 4, CH4,
                 f"Ποιο είναι το φυσικό μήκος τμήματος λ/4 από ομοαξονικό καλώδιο με συντελεστή "
                 f"ταχύτητας {num(vf)} στα {plain(f, 'MHz', 4)};",
                 plain(length, "m"), [plain(75 / f, "m"), plain(75 / f / vf, "m"),
                                      plain(length * 2, "m")], scaled(length, "m", plain))


def id_source(first, last):
    for qid in range(first, last + 1):
        yield qid
    raise ValueError(f"more generated questions than ids {first}-{last}")


def build():
    bank = Bank()
    chapter1 = id_source(301, 400)
    for part in (ohms_law, power, resistor_networks, wavelength, period_and_rms, decibels,
                 reactance, receivers_and_parts):
        part(bank, chapter1)
    practical(bank, id_source(820, 839))
    return bank


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("calc.rtq")
    out.write_text(build().text(), encoding="utf-8")


if __name__ == "__main__":
    main()
