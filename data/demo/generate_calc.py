#!/usr/bin/env python3
"""Writes calc.rtq, the calculation questions of the demo bank.

Every right answer is computed here; the wrong answers are the results of the
usual slips (inverted formula, forgotten square or 2π, a factor of 2, 10 or
1000), never values a candidate could rule out without knowing the answer:
Bank.add drops wrong answers that are out of range, show more digits than the
right answer, or break a bound such as reflected power below forward power.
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


def base(value, unit):
    """A given value as a formula takes it, in the unit without prefix
    ('0,005 A', '2.200 Ω'); one too large or small for that keeps its prefix."""
    if value != 0 and not 1e-3 <= abs(value) < 1e6:
        return si(value, unit, 6)
    return plain(value, unit, 6)


def in_base(*given):
    """' (200 mA = 0,2 A)' for the (value, unit) pairs whose prefix a formula
    drops, so that a reader sees where its numbers come from."""
    pairs = [f"{si(v, u, 6)} = {base(v, u)}" for v, u in given if si(v, u, 6) != base(v, u)]
    return f" ({', '.join(pairs)})" if pairs else ""


def shown_value(text):
    """The value of an answer ('2,5 mA', '3:1', '12 h') in the unit without prefix."""
    parsed = value_of(text)
    if parsed is not None:
        return parsed[0]
    return number_of(text.partition(":")[0].partition(" ")[0])


def equals(exact, key, unit=None):
    """' = KEY' when the key is the exact result and ' = περίπου KEY' when it is
    rounded; with `unit`, an exact result with a prefix is first given without:
    ' = 0,06 A = 60 mA'."""
    if not math.isclose(shown_value(key), exact, rel_tol=1e-9):
        return f" = περίπου {key}"
    if unit and base(exact, unit) != key:
        return f" = {base(exact, unit)} = {key}"
    return f" = {key}"


# What a radio amateur meets, in the unit without prefix: a wrong answer
# outside these ranges gives itself away.
SENSIBLE = {"Ω": (1e-3, 1e8), "V": (1e-8, 5e4), "A": (1e-9, 1e3), "W": (1e-15, 1e7),
            "Hz": (1e-2, 3e12), "F": (1e-13, 10), "H": (1e-9, 100), "s": (1e-12, 1e5),
            "m": (1e-6, 1e9), "dB": (-200, 200), "h": (0.1, 1e4)}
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
    if value == 0 and right is not None:
        return False
    if value != 0 and not low <= abs(value) <= high:
        return False
    target = value_of(right) if right else None
    if target and target[1] == base and target[0] != 0 and value != 0:
        ratio = abs(value / target[0])
        return 1 / 1000.5 <= ratio <= 1000.5
    return True


def digits(text):
    """How many significant digits the number of an answer shows: '7,2 A' 2,
    '72,5 A' 3, '300 h' 1, '0,0833 h' 3, '3:1' 1."""
    number = text.partition(":")[0].partition(" ")[0].lstrip("-")
    return max(len(number.replace(".", "").replace(",", "").strip("0")), 1)


class Bank:
    def __init__(self):
        self.blocks = []

    def add(self, qid, chapter, sets, text, right, wrong, fallback=None, explain=None, traps=(),
            sig=3, below=None):
        """One question: `right` and the `wrong` candidates are display texts.

        Candidates equal to the right answer or to each other are dropped, and
        so are those no candidate would take for a slip: implausible ones,
        ones showing more digits than the `sig` the right answer is rounded to
        ('72,5 A' beside '7,2 A' gives itself away) and, with `below`, ones
        not below that value (no parallel pair is above its larger resistor,
        no reflected power reaches forward power); the right answer must be
        below it too. `fallback` supplies more when
        fewer than three remain. `explain` is the worked solution; `traps`
        pairs wrong answers with a sentence on the slip that gives them, and
        the first pair whose answer is offered is added."""
        if not explain:
            raise ValueError(f"question {qid}: no explanation")
        if not plausible(right):
            raise ValueError(f"question {qid}: implausible right answer {right}")
        if digits(right) > sig:
            raise ValueError(f"question {qid}: right answer {right} finer than {sig} digits")
        if below is not None and not shown_value(right) < below:
            raise ValueError(f"question {qid}: right answer {right} not below {below}")

        def fits(candidate):
            return (plausible(candidate, right) and digits(candidate) <= sig
                    and (below is None or shown_value(candidate) < below))

        answers = [right]
        for candidate in list(wrong) + list(fallback or []):
            if candidate not in answers and fits(candidate):
                answers.append(candidate)
            if len(answers) == 4:
                break
        if len(answers) != 4:
            raise ValueError(f"question {qid}: not enough distinct wrong answers")
        values = [shown_value(a) for a in answers]
        if len(set(values)) != 4:
            raise ValueError(f"question {qid}: two answers of the same value {answers}")
        order = answers[:]
        random.Random(qid).shuffle(order)
        lines = [f"question {qid}", f"chapter {chapter}", f"sets {sets}", f"text {text}"]
        lines += [("+ " if a == right else "- ") + a for a in order]
        offered = [sentence for answer, sentence in traps if answer in answers[1:]]
        lines.append(" ".join(["explain " + explain] + offered[:1]))
        self.blocks.append("\n".join(lines))

    def text(self):
        header = (
            "# Generated by generate_calc.py: do not edit, change the generator and run it again.\n"
        )
        return header + "\n" + "\n\n".join(self.blocks) + "\n"


def scaled(value, unit, fmt=si, sig=3):
    """Wrong answers one power of ten off, or doubled/halved, shown to the
    right answer's precision."""
    return [fmt(value * f, unit, sig) for f in (10, 0.1, 2, 0.5, 1000, 0.001)]


def slip(answer, how):
    """A trap for Bank.add: the wrong answer and how one arrives at it."""
    return answer, f"Η απάντηση {answer} προκύπτει {how}."


def ohms_law(bank, ids):
    # (R ohms, I amperes): find U.
    for r, i in [(100, 0.2), (470, 0.01), (2200, 0.005), (50, 2)]:
        u = r * i
        key = si(u, "V")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Από αντιστάτη {si(r, 'Ω')} διέρχεται ρεύμα {si(i, 'A')}. "
                 "Πόση είναι η τάση στα άκρα του;",
                 key, [si(r / i, "V"), si(u / 10, "V"), si(u * 10, "V")], scaled(u, "V"),
                 explain=f"Από τον νόμο του Ohm, U = I · R = {base(i, 'A')} · {base(r, 'Ω')}"
                         f"{equals(u, key)}{in_base((i, 'A'), (r, 'Ω'))}.",
                 traps=[slip(si(r / i, "V"), "αν διαιρεθεί η αντίσταση με το ρεύμα αντί να "
                                             "πολλαπλασιαστεί")])
    # (U volts, R ohms): find I.
    for u, r in [(12, 4), (13.8, 1000), (230, 46), (9, 150)]:
        i = u / r
        key = si(i, "A")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Σε αντιστάτη {si(r, 'Ω')} εφαρμόζεται τάση {si(u, 'V')}. "
                 "Πόσο ρεύμα τον διαρρέει;",
                 key, [si(u * r, "A"), si(r / u, "A"), si(i * 1000, "A")], scaled(i, "A"),
                 explain=f"Από τον νόμο του Ohm, I = U / R = {base(u, 'V')} / {base(r, 'Ω')}"
                         f"{equals(i, key, 'A')}{in_base((r, 'Ω'))}.",
                 traps=[slip(si(u * r, "A"), "αν πολλαπλασιαστεί η τάση με την αντίσταση αντί "
                                             "να διαιρεθεί"),
                        slip(si(r / u, "A"), "από τον αντεστραμμένο λόγο R / U")])
    # (U volts, I amperes): find R.
    for u, i in [(12, 0.5), (5, 0.02), (24, 3), (100, 0.25)]:
        r = u / i
        key = si(r, "Ω")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Η τάση στα άκρα ενός αντιστάτη είναι {si(u, 'V')} και το ρεύμα που τον "
                 f"διαρρέει {si(i, 'A')}. Πόση είναι η αντίστασή του;",
                 key, [si(u * i, "Ω"), si(r / 10, "Ω"), si(r * 10, "Ω")], scaled(r, "Ω"),
                 explain=f"Από τον νόμο του Ohm, R = U / I = {base(u, 'V')} / {base(i, 'A')}"
                         f"{equals(r, key)}{in_base((i, 'A'))}.",
                 traps=[slip(si(u * i, "Ω"), "από το γινόμενο U · I, που δίνει ισχύ και όχι "
                                             "αντίσταση")])


def power(bank, ids):
    for u, i in [(13.8, 12), (230, 0.5), (12, 1.5)]:
        p = u * i
        key = si(p, "W")
        # The sum only where it shows as it is (230,5 would round to 230), the
        # quotient only where it is no tiny power beside a heavy current.
        added = [si(u + i, "W")] if shown_value(si(u + i, "W")) == u + i else []
        divided = [si(u / i, "W")] if 0.1 <= u / i / p <= 10 else []
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Μια συσκευή τροφοδοτείται με {si(u, 'V')} και απορροφά ρεύμα {si(i, 'A')}. "
                 "Πόση ισχύ καταναλώνει;",
                 key, added + divided + [si(p * 2, "W"), si(p / 10, "W")], scaled(p, "W"),
                 explain=f"Η ισχύς είναι P = U · I = {base(u, 'V')} · {base(i, 'A')}"
                         f"{equals(p, key)}{in_base((i, 'A'))}.",
                 traps=[slip(answer, "αν προστεθούν η τάση και το ρεύμα αντί να "
                                     "πολλαπλασιαστούν") for answer in added]
                 + [slip(answer, "από τον λόγο U / I, που δίνει αντίσταση και όχι ισχύ")
                    for answer in divided])
    for i, r in [(2, 50), (0.1, 1000), (3, 10)]:
        p = i * i * r
        key = si(p, "W")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Αντιστάτης {si(r, 'Ω')} διαρρέεται από ρεύμα {si(i, 'A')}. "
                 "Πόση ισχύ μετατρέπει σε θερμότητα;",
                 key, [si(i * r, "W"), si(i * i / r, "W"), si(p * 2, "W")], scaled(p, "W"),
                 explain=f"Η ισχύς είναι P = I² · R = ({base(i, 'A')})² · {base(r, 'Ω')} = "
                         f"{num(i * i, 6)} · {num(r, 6)}{equals(p, key)}"
                         f"{in_base((i, 'A'), (r, 'Ω'))}.",
                 traps=[slip(si(i * r, "W"), "από το γινόμενο I · R, που δίνει την τάση στα "
                                             "άκρα του αντιστάτη και όχι την ισχύ")])
    for u, r in [(10, 50), (100, 50), (12, 4)]:
        p = u * u / r
        key = si(p, "W")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Τάση {si(u, 'V')} εφαρμόζεται σε αντιστάτη {si(r, 'Ω')}. Πόση είναι η ισχύς;",
                 key, [si(u / r, "W"), si(u * r, "W"), si(p * 2, "W")], scaled(p, "W"),
                 explain=f"Η ισχύς είναι P = U² / R = ({base(u, 'V')})² / {base(r, 'Ω')} = "
                         f"{num(u * u, 6)} / {num(r, 6)}{equals(p, key)}.",
                 traps=[slip(si(u / r, "W"), "από τον λόγο U / R, που δίνει το ρεύμα και όχι "
                                             "την ισχύ")])
    for p, u in [(100, 13.8), (50, 12), (1000, 230)]:
        i = p / u
        key = si(i, "A", 2)
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Ένας σταθμός απορροφά {si(p, 'W')} από τροφοδοτικό {si(u, 'V')}. "
                 "Πόσο ρεύμα τραβά περίπου;",
                 key, [si(u / p, "A", 2), si(i * 2, "A", 2), si(i * 10, "A", 2)],
                 scaled(i, "A", sig=2), sig=2,
                 explain=f"Από τη σχέση P = U · I, το ρεύμα είναι I = P / U = {base(p, 'W')} / "
                         f"{base(u, 'V')}{equals(i, key)}{in_base((p, 'W'))}.",
                 traps=[slip(si(u / p, "A", 2), "από τον αντεστραμμένο λόγο U / P")])


def resistor_networks(bank, ids):
    for values in [(100, 220, 680), (1000, 2200, 4700), (10, 47, 33)]:
        total = sum(values)
        parallel = 1 / sum(1 / v for v in values)
        listed = ", ".join(si(v, "Ω") for v in values)
        key = si(total, "Ω")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Τρεις αντιστάτες ({listed}) συνδέονται σε σειρά. "
                 "Πόση είναι η συνολική αντίσταση;",
                 key, [si(parallel, "Ω"), si(max(values), "Ω"), si(total / 3, "Ω")],
                 scaled(total, "Ω"),
                 explain="Σε σειρά οι αντιστάσεις προστίθενται: R = "
                         + " + ".join(base(v, "Ω") for v in values)
                         + f"{equals(total, key, 'Ω')}.",
                 traps=[(si(parallel, "Ω"), f"Τα {si(parallel, 'Ω')} θα ήταν η αντίσταση της "
                                            "παράλληλης σύνδεσης.")])
    # Unequal pairs: the equal pair, half of one resistor, is a question of
    # its own in the hand-written chapter. The result is below the smaller
    # resistor and so is every wrong answer: one above the smaller is ruled
    # out by the rule alone. Half of the larger resistor lies between the
    # result and the smaller one when the larger is less than twice the
    # smaller, so the result is not always the largest answer.
    pairs = [(120, 180), (1000, 1500), (60, 40), (330, 470), (2200, 3300)]
    for a, b in pairs:
        parallel = a * b / (a + b)
        if not parallel < max(a, b) / 2 < min(a, b):
            raise ValueError(f"parallel {a} and {b}: half the larger not between")
        key = si(parallel, "Ω")
        half = min(a, b) / 2
        above = [si(max(a, b) / 2, "Ω")]
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Δύο αντιστάτες, {si(a, 'Ω')} και {si(b, 'Ω')}, συνδέονται παράλληλα. "
                 "Πόση είναι η συνολική αντίσταση;",
                 key, [si(half, "Ω")] + above + [si(parallel / 2, "Ω")],
                 [si(parallel / 10, "Ω")],
                 explain=f"Για δύο αντιστάτες παράλληλα, R = R1 · R2 / (R1 + R2) = "
                         f"{num(a, 6)} · {num(b, 6)} / ({num(a, 6)} + {num(b, 6)}) = "
                         f"{num(a * b, 6)} / {num(a + b, 6)}{equals(parallel, key)}, λιγότερο "
                         "από τον μικρότερο αντιστάτη, όπως σε κάθε παράλληλη σύνδεση.",
                 traps=[(si(half, "Ω"), f"Τα {si(half, 'Ω')} είναι το μισό του μικρότερου "
                                        "αντιστάτη, που θα ήταν το αποτέλεσμα μόνο αν ήταν "
                                        "και οι δύο ίσοι με αυτόν.")],
                 below=min(a, b))


def wavelength(bank, ids):
    for f in [3.6, 10.12, 14.2, 21.2, 28.5, 145, 435]:
        lam = 300 / f
        key = plain(lam, "m")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Πόσο είναι περίπου το μήκος κύματος ενός σήματος {plain(f, 'MHz', 4)};",
                 key, [plain(lam / 2, "m"), plain(lam * 10, "m"), plain(lam / 4, "m")],
                 scaled(lam, "m", plain),
                 explain=f"Με τη συχνότητα σε MHz, λ (σε m) = 300 / f = 300 / {num(f, 6)}"
                         f"{equals(lam, key)}.",
                 traps=[(plain(lam / 2, "m"), f"Τα {plain(lam / 2, 'm')} είναι το μισό μήκος "
                                              "κύματος (λ/2).")])
    for lam in [80, 40, 20, 2, 0.7]:
        f = 300 / lam
        key = si(f * 1e6, "Hz")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Σήμα έχει μήκος κύματος {plain(lam, 'm')}. Ποια είναι περίπου η συχνότητά του;",
                 key, [si(lam / 300 * 1e6, "Hz"), si(f * 2e6, "Hz"),
                       si(f * 1e7, "Hz")], scaled(f * 1e6, "Hz"),
                 explain=f"Με το μήκος κύματος σε m, f (σε MHz) = 300 / λ = 300 / {num(lam, 6)}"
                         f"{equals(f * 1e6, key)}.",
                 traps=[(si(f * 2e6, "Hz"), f"Τα {si(f * 2e6, 'Hz')} αντιστοιχούν σε μήκος "
                                            f"κύματος {plain(lam / 2, 'm')}, το μισό των "
                                            f"{plain(lam, 'm')}.")])
    for f in [24.94, 14.15, 28.4, 51]:
        half = 150 / f
        key = plain(half, "m")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Πόσο είναι το θεωρητικό μήκος μισού κύματος (λ/2) στον ελεύθερο χώρο "
                 f"στα {plain(f, 'MHz', 4)};",
                 key, [plain(half * 2, "m"), plain(half / 2, "m"),
                       plain(half * 10, "m")], scaled(half, "m", plain),
                 explain=f"Με τη συχνότητα σε MHz, λ/2 (σε m) = 150 / f = 150 / {num(f, 6)}"
                         f"{equals(half, key)}.",
                 traps=[(plain(half * 2, "m"), f"Τα {plain(half * 2, 'm')} είναι ολόκληρο το "
                                               "μήκος κύματος λ, όχι το μισό.")])
    for f in [18.1, 433, 50.5]:
        quarter = 75 / f
        key = plain(quarter, "m")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Πόσο είναι το θεωρητικό μήκος τετάρτου κύματος (λ/4) στον ελεύθερο χώρο "
                 f"στα {plain(f, 'MHz', 4)};",
                 key, [plain(quarter * 2, "m"), plain(quarter * 4, "m"),
                       plain(quarter / 2, "m")], scaled(quarter, "m", plain),
                 explain=f"Με τη συχνότητα σε MHz, λ/4 (σε m) = 75 / f = 75 / {num(f, 6)}"
                         f"{equals(quarter, key)}.",
                 traps=[(plain(quarter * 2, "m"), f"Τα {plain(quarter * 2, 'm')} είναι το "
                                                  "μισό μήκος κύματος (λ/2), όχι το τέταρτο.")])


def period_and_rms(bank, ids):
    for f in [50, 400, 1e6, 10e6]:
        t = 1 / f
        key = si(t, "s")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Πόση είναι η περίοδος ενός ημιτονικού σήματος συχνότητας {si(f, 'Hz')};",
                 key, [si(f, "s"), si(t * 10, "s"), si(t / 2, "s")], scaled(t, "s"),
                 explain=f"Η περίοδος είναι το αντίστροφο της συχνότητας: T = 1 / f = "
                         f"1 / {base(f, 'Hz')}{equals(t, key, 's')}{in_base((f, 'Hz'))}.",
                 traps=[(si(t / 2, "s"), f"Τα {si(t / 2, 's')} είναι μόνο η μισή περίοδος.")])
    for peak in [12, 325, 100]:
        rms = peak / math.sqrt(2)
        key = si(rms, "V")
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Ημιτονική τάση έχει μέγιστη (κορυφής) τιμή {si(peak, 'V')}. "
                 "Πόση είναι η ενεργός (RMS) τιμή της;",
                 key, [si(peak * math.sqrt(2), "V"), si(peak / 2, "V"),
                       si(peak * 2, "V")], scaled(rms, "V"),
                 explain="Σε ημιτονική τάση η ενεργός τιμή είναι η τιμή κορυφής διά την "
                         "τετραγωνική ρίζα του 2 (περίπου 1,414): "
                         f"U = {base(peak, 'V')} / 1,414{equals(peak / 1.414, key)}.",
                 traps=[(si(peak * math.sqrt(2), "V"),
                         f"Ο πολλαπλασιασμός επί 1,414 ({si(peak * math.sqrt(2), 'V')}) κάνει "
                         "την αντίστροφη μετατροπή, από ενεργό τιμή σε τιμή κορυφής.")])


def power_ratio(db):
    """'10^(6/10) = περίπου 3,98' and the ratio as shown, for a worked solution."""
    ratio = 10 ** (db / 10)
    shown = num(ratio, 3)
    return f"10^({num(db, 6)}/10){equals(ratio, shown)}", number_of(shown)


def decibels(bank, ids):
    # Not 3 or 10 dB: doubling and tenfold power are hand-written questions.
    for p_in, gain_db in [(5, 7), (10, 16), (2, 20), (25, 6), (1, 13)]:
        p_out = p_in * 10 ** (gain_db / 10)
        key = si(p_out, "W", 2)
        ratio_text, ratio = power_ratio(gain_db)
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Ενισχυτής με κέρδος {gain_db} dB οδηγείται με {si(p_in, 'W')}. "
                 "Πόση είναι περίπου η ισχύς εξόδου;",
                 key, [si(p_in + gain_db, "W", 2), si(p_in * gain_db, "W", 2),
                       si(p_in * 10 ** (gain_db / 20), "W", 2)],
                 scaled(p_out, "W", sig=2), sig=2,
                 explain=f"Κέρδος {gain_db} dB σημαίνει λόγο ισχύος {ratio_text}, άρα η ισχύς "
                         f"εξόδου είναι {base(p_in, 'W')} · {num(ratio, 6)}"
                         f"{equals(p_in * ratio, key)}.",
                 traps=[slip(si(p_in + gain_db, "W", 2), "αν προστεθούν τα dB στα watt, ενώ τα "
                                                         "dB εκφράζουν λόγο")])
    for p1, p2 in [(2, 50), (10, 80), (100, 25), (1, 1000), (50, 0.5)]:
        db = 10 * math.log10(p2 / p1)
        wrong_voltage = 20 * math.log10(p2 / p1)
        key = plain(db, "dB", 2)
        sign = " Το αρνητικό πρόσημο δείχνει μείωση της ισχύος." if db < 0 else ""
        bank.add(next(ids), 1, CH1_BASIC,
                 f"Η ισχύς ενός σήματος μεταβάλλεται από {si(p1, 'W')} σε {si(p2, 'W')}. "
                 "Πόση είναι η μεταβολή σε dB;",
                 key, [plain(wrong_voltage, "dB", 2), plain(-db, "dB", 2),
                       plain(p2 / p1, "dB", 2)],
                 [plain(db * 3, "dB", 2), plain(db / 3, "dB", 2)], sig=2,
                 explain=f"Για λόγο ισχύων, dB = 10 · log(P2 / P1) = 10 · log({base(p2, 'W')} / "
                         f"{base(p1, 'W')}) = 10 · log {num(p2 / p1, 6)}{equals(db, key)}.{sign}",
                 traps=[slip(plain(wrong_voltage, "dB", 2), "με 20 · log, που ισχύει για λόγο "
                                                            "τάσεων και όχι ισχύων")])


def reactance(bank, ids):
    for f, l in [(7e6, 10e-6), (14e6, 1e-6), (50, 1), (145e6, 0.1e-6)]:
        xl = 2 * math.pi * f * l
        key = si(xl, "Ω")
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Πόση είναι η επαγωγική αντίδραση πηνίου {si(l, 'H')} στη συχνότητα "
                 f"{si(f, 'Hz')};",
                 key, [si(1 / (2 * math.pi * f * l), "Ω"), si(f * l, "Ω"),
                       si(2 * math.pi * f / l, "Ω")], scaled(xl, "Ω"),
                 explain=f"Η επαγωγική αντίδραση είναι XL = 2π · f · L = 2π · {si(f, 'Hz', 6)} · "
                         f"{si(l, 'H', 6)}{equals(xl, key)}.",
                 traps=[slip(si(f * l, "Ω"), "αν ξεχαστεί ο παράγοντας 2π")])
    for f, c in [(7e6, 100e-12), (1e6, 1e-9), (50, 10e-6), (14e6, 10e-9)]:
        xc = 1 / (2 * math.pi * f * c)
        key = si(xc, "Ω")
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Πόση είναι η χωρητική αντίδραση πυκνωτή {si(c, 'F')} στη συχνότητα "
                 f"{si(f, 'Hz')};",
                 key, [si(2 * math.pi * f * c, "Ω"), si(1 / (f * c), "Ω"),
                       si(xc * 1000, "Ω")], scaled(xc, "Ω"),
                 explain=f"Η χωρητική αντίδραση είναι XC = 1 / (2π · f · C) = 1 / (2π · "
                         f"{si(f, 'Hz', 6)} · {si(c, 'F', 6)}){equals(xc, key)}.",
                 traps=[slip(si(1 / (f * c), "Ω"), "αν ξεχαστεί ο παράγοντας 2π")])
    for l, c in [(10e-6, 100e-12), (2.2e-6, 470e-12), (5e-6, 50e-12), (100e-6, 10e-9)]:
        f = 1 / (2 * math.pi * math.sqrt(l * c))
        key = si(f, "Hz")
        root = si(math.sqrt(l * c), "s", 4)
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Κύκλωμα LC έχει L = {si(l, 'H')} και C = {si(c, 'F')}. "
                 "Σε ποια συχνότητα συντονίζεται;",
                 key, [si(f * 2 * math.pi, "Hz"), si(f / 10, "Hz"), si(f * 10, "Hz")],
                 scaled(f, "Hz"),
                 explain="Από τον τύπο του Thomson, f = 1 / (2π · ρίζα(L · C)). Η τετραγωνική "
                         f"ρίζα του {si(l, 'H', 6)} · {si(c, 'F', 6)}"
                         f" είναι{equals(math.sqrt(l * c), root)[2:]}, άρα f = 1 / (2π · {root})"
                         f"{equals(1 / (2 * math.pi * shown_value(root)), key)}.",
                 traps=[slip(si(f * 2 * math.pi, "Hz"), "αν ξεχαστεί η διαίρεση με 2π: "
                                                        "το 1 / ρίζα(L · C) είναι η κυκλική "
                                                        "συχνότητα ω, όχι η f")])


def receivers_and_parts(bank, ids):
    for f, intermediate in [(7.05e6, 455e3), (14.2e6, 9e6), (145.5e6, 10.7e6)]:
        image = f + 2 * intermediate
        key = si(image, "Hz", 4)
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Υπερετερόδυνος δέκτης με ενδιάμεση συχνότητα {si(intermediate, 'Hz')} και "
                 f"τοπικό ταλαντωτή πάνω από το σήμα λαμβάνει στα {si(f, 'Hz', 4)}. "
                 "Ποια είναι η συχνότητα ειδώλου;",
                 key, [si(f + intermediate, "Hz", 4),
                       si(f - intermediate, "Hz", 4),
                       si(abs(f - 2 * intermediate), "Hz", 4)],
                 scaled(image, "Hz"), sig=4,
                 explain=f"Ο τοπικός ταλαντωτής βρίσκεται μία ενδιάμεση συχνότητα πάνω από το "
                         f"σήμα ({si(f + intermediate, 'Hz', 6)}) και το είδωλο άλλη μία πάνω "
                         f"από αυτόν: f(ειδώλου) = f + 2 · f(ενδιάμεση) = {si(f, 'Hz', 6)} + "
                         f"2 · {si(intermediate, 'Hz', 6)}{equals(image, key)}.",
                 traps=[(si(f + intermediate, "Hz", 4),
                         f"Τα {si(f + intermediate, 'Hz', 4)} είναι η συχνότητα του τοπικού "
                         "ταλαντωτή, όχι του ειδώλου.")])
    # The turns for a wanted voltage: the voltage of a 230 V step-down
    # transformer is a hand-written question.
    n1, u1, u2 = 600, 230, 46
    n2 = n1 * u2 / u1
    key = f"{num(n2)} σπείρες"
    inverted = f"{num(n1 * u1 / u2)} σπείρες"
    bank.add(next(ids), 1, CH1_ADVANCED,
             f"Το πρωτεύον ενός μετασχηματιστή έχει {num(n1, 4)} σπείρες και τροφοδοτείται με "
             f"{si(u1, 'V')}. Πόσες σπείρες χρειάζεται το δευτερεύον για να δίνει "
             f"{si(u2, 'V')} (χωρίς φορτίο);",
             key, [inverted, f"{num(n2 * 2)} σπείρες", f"{num(n2 / 2)} σπείρες"],
             [f"{num(n2 * 10)} σπείρες"],
             explain="Οι σπείρες είναι ανάλογες των τάσεων: N2 = N1 · U2 / U1 = "
                     f"{num(n1, 6)} · {num(u2, 6)} / {num(u1, 6)}{equals(n2, key)}.",
             traps=[slip(inverted, "με τον λόγο των τάσεων αντεστραμμένο")])
    for u1, n1, n2 in [(230, 2300, 120), (12, 100, 500)]:
        u2 = u1 * n2 / n1
        key = si(u2, "V")
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Μετασχηματιστής έχει {num(n1, 4)} σπείρες στο πρωτεύον και {num(n2, 4)} στο "
                 "δευτερεύον. "
                 f"Με {si(u1, 'V')} στο πρωτεύον, πόση τάση δίνει το δευτερεύον (χωρίς φορτίο);",
                 key, [si(u1 * n1 / n2, "V"), si(u1 * math.sqrt(n2 / n1), "V"),
                       si(u2 * 2, "V")], scaled(u2, "V"),
                 explain="Οι τάσεις είναι ανάλογες των σπειρών: U2 = U1 · N2 / N1 = "
                         f"{base(u1, 'V')} · {num(n2, 6)} / {num(n1, 6)}{equals(u2, key)}.",
                 traps=[slip(si(u1 * n1 / n2, "V"), "με τον λόγο σπειρών αντεστραμμένο")])
    # As for resistors in parallel: the result and every wrong answer below
    # the smaller capacitor. Unequal pairs: two equal capacitors in series
    # are a hand-written question.
    pairs = [(150e-12, 220e-12), (10e-9, 15e-9), (470e-9, 680e-9)]
    for a, b in pairs:
        series = a * b / (a + b)
        if not series < max(a, b) / 2 < min(a, b):
            raise ValueError(f"series {a} and {b}: half the larger not between")
        key = si(series, "F")
        half = min(a, b) / 2
        above = [si(max(a, b) / 2, "F")]
        # Worked in the prefix the question gives both values in.
        unit = si(a, "F").split(" ")[1]
        scale = FACTORS[unit[:-1]]
        x, y = a / scale, b / scale
        bank.add(next(ids), 1, CH1_ADVANCED,
                 f"Δύο πυκνωτές, {si(a, 'F')} και {si(b, 'F')}, συνδέονται σε σειρά. "
                 "Πόση είναι η συνολική χωρητικότητα;",
                 key, [si(half, "F")] + above + [si(series / 2, "F")],
                 [si(series / 10, "F"), si(series / 1000, "F")],
                 explain="Πυκνωτές σε σειρά συνδυάζονται όπως οι αντιστάτες παράλληλα: "
                         f"C = C1 · C2 / (C1 + C2) = {num(x, 6)} · {num(y, 6)} / ({num(x, 6)} + "
                         f"{num(y, 6)}) = {num(x * y, 6)} / {num(x + y, 6)}{equals(series, key)}"
                         ", λιγότερο από τον μικρότερο πυκνωτή, όπως σε κάθε σύνδεση σε σειρά.",
                 traps=[(si(half, "F"), f"Τα {si(half, 'F')} είναι το μισό του μικρότερου "
                                        "πυκνωτή, που θα ήταν το αποτέλεσμα μόνο αν ήταν και "
                                        "οι δύο ίσοι με αυτόν.")],
                 below=min(a, b))


def practical(bank, ids):
    for z in [100, 25, 150, 75]:
        swr = max(z / 50, 50 / z)
        key = f"{num(swr)}:1"
        bank.add(next(ids), 4, CH4,
                 f"Γραμμή μεταφοράς 50 Ω τερματίζεται σε ωμικό φορτίο {si(z, 'Ω')}. "
                 "Πόσος είναι ο λόγος στάσιμων κυμάτων (ΣΣΚ);",
                 key, [f"{num(swr + 1)}:1", "1:1", f"{num(z / 10)}:1"],
                 [f"{num(swr * 2)}:1", f"{num(swr + 2)}:1"],
                 explain="Με ωμικό φορτίο ο ΣΣΚ είναι ο λόγος της μεγαλύτερης προς τη μικρότερη "
                         f"από τις δύο αντιστάσεις: {num(max(z, 50), 6)} Ω / "
                         f"{num(min(z, 50), 6)} Ω = {num(swr)}, δηλαδή {key}.",
                 traps=[("1:1", "Λόγος 1:1 θα υπήρχε μόνο με φορτίο 50 Ω, ίσο με τη "
                                "χαρακτηριστική αντίσταση της γραμμής.")])
    # Not 1,5:1: its 4 % reflected is a hand-written question. Reflected
    # power is always below forward power.
    for forward, swr in [(100, 3), (100, 2), (50, 4)]:
        gamma = (swr - 1) / (swr + 1)
        reflected = forward * gamma * gamma
        key = si(reflected, "W", 2)
        bank.add(next(ids), 4, CH4,
                 f"Πομπός στέλνει {si(forward, 'W')} σε γραμμή με ΣΣΚ {num(swr)}:1. "
                 "Πόση είναι περίπου η ανακλώμενη ισχύς;",
                 key, [si(forward * gamma, "W", 2), si(forward / swr, "W", 2),
                       si(forward - forward / swr, "W", 2)],
                 scaled(reflected, "W", sig=2), sig=2,
                 explain=f"Ο συντελεστής ανάκλασης είναι ρ = (ΣΣΚ - 1) / (ΣΣΚ + 1) = "
                         f"({num(swr, 6)} - 1) / ({num(swr, 6)} + 1)"
                         f"{equals(gamma, num(gamma, 3))} και η ανακλώμενη ισχύς "
                         f"ρ² · P = {num(gamma * gamma, 3)} · {base(forward, 'W')}"
                         f"{equals(number_of(num(gamma * gamma, 3)) * forward, key)}.",
                 traps=[slip(si(forward * gamma, "W", 2), "αν ξεχαστεί το τετράγωνο του ρ")],
                 below=forward)
    for p_in, loss in [(100, 3), (100, 1), (50, 6), (100, 10)]:
        p_out = p_in / 10 ** (loss / 10)
        # Two digits, or three where two would be more than 2 % off (12,56 W is not 13 W).
        sig = 2 if abs(number_of(num(p_out, 2)) - p_out) <= 0.02 * p_out else 3
        key = si(p_out, "W", sig)
        ratio_text, ratio = power_ratio(loss)
        bank.add(next(ids), 4, CH4,
                 f"Ομοαξονικό καλώδιο έχει απώλειες {loss} dB. Αν ο πομπός δίνει "
                 f"{si(p_in, 'W')}, πόση ισχύς φτάνει περίπου στην κεραία;",
                 key, [si(p_in - loss, "W", 2), si(p_in / loss, "W", 2),
                       si(p_in * 10 ** (-loss / 20), "W", 2)],
                 scaled(p_out, "W", sig=sig), sig=sig,
                 explain=f"Απώλειες {loss} dB σημαίνουν ότι η ισχύς διαιρείται με "
                         f"{ratio_text}, άρα στην κεραία φτάνουν {base(p_in, 'W')} / "
                         f"{num(ratio, 6)}{equals(p_in / ratio, key)}.",
                 traps=[slip(si(p_in - loss, "W", 2), "αν αφαιρεθούν τα dB από τα watt, ενώ "
                                                      "τα dB εκφράζουν λόγο")])
    for capacity, current in [(60, 5), (7, 0.5), (100, 4)]:
        hours = capacity / current
        key = plain(hours, "h")
        bank.add(next(ids), 4, CH4,
                 f"Μπαταρία {num(capacity)} Ah τροφοδοτεί σταθμό που απορροφά κατά μέσο όρο "
                 f"{si(current, 'A')}. Για πόσες ώρες περίπου επαρκεί (θεωρητικά);",
                 key, [plain(capacity * current, "h"), plain(hours / 2, "h"),
                       plain(hours * 2, "h")], scaled(hours, "h", plain),
                 explain="Θεωρητικά η διάρκεια είναι η χωρητικότητα διά το ρεύμα: "
                         f"t = {num(capacity, 6)} Ah / {base(current, 'A')}{equals(hours, key)}.",
                 traps=[slip(plain(capacity * current, "h"), "από το γινόμενο χωρητικότητας και "
                                                             "ρεύματος αντί για το πηλίκο")])
    for power_w, loss, gain in [(100, 3, 6), (50, 1, 10), (10, 2, 5)]:
        erp = power_w * 10 ** ((gain - loss) / 10)
        key = si(erp, "W", 2)
        ratio_text, ratio = power_ratio(gain - loss)
        bank.add(next(ids), 4, CH4,
                 f"Πομπός {si(power_w, 'W')} τροφοδοτεί μέσω γραμμής με απώλειες {loss} dB "
                 f"κεραία με κέρδος {gain} dBd. Πόση είναι περίπου η ενεργός ακτινοβολούμενη "
                 "ισχύς (ERP);",
                 key, [si(power_w * 10 ** ((gain + loss) / 10), "W", 2),
                       si(power_w, "W", 2), si(power_w * (gain - loss), "W", 2)],
                 scaled(erp, "W", sig=2), sig=2,
                 explain=f"Το συνολικό κέρδος είναι {gain} dB - {loss} dB = {gain - loss} dB, "
                         f"δηλαδή λόγος ισχύος {ratio_text}, άρα ERP = {base(power_w, 'W')} · "
                         f"{num(ratio, 6)}{equals(power_w * ratio, key)}.",
                 traps=[slip(si(power_w * 10 ** ((gain + loss) / 10), "W", 2),
                             "αν οι απώλειες της γραμμής προστεθούν στο κέρδος αντί να "
                             "αφαιρεθούν")])
    for f, vf in [(145, 0.66), (28.5, 0.66), (50, 0.8)]:
        length = 75 / f * vf
        key = plain(length, "m")
        free = num(75 / f, 4)
        bank.add(next(ids), 4, CH4,
                 f"Ποιο είναι το φυσικό μήκος τμήματος λ/4 από ομοαξονικό καλώδιο με συντελεστή "
                 f"ταχύτητας {num(vf)} στα {plain(f, 'MHz', 4)};",
                 key, [plain(75 / f, "m"), plain(75 / f / vf, "m"),
                       plain(length * 2, "m")], scaled(length, "m", plain),
                 explain=f"Στον ελεύθερο χώρο λ/4 (σε m) = 75 / f = 75 / {num(f, 6)}"
                         f"{equals(75 / f, free + ' m')}. Μέσα στο καλώδιο το κύμα είναι "
                         f"πιο αργό, οπότε το μήκος πολλαπλασιάζεται με τον συντελεστή "
                         f"ταχύτητας: {free} m · {num(vf, 6)}"
                         f"{equals(number_of(free) * vf, key)}.",
                 traps=[(plain(75 / f, "m"), f"Τα {plain(75 / f, 'm')} είναι το μήκος στον "
                                             "ελεύθερο χώρο, χωρίς τον συντελεστή ταχύτητας.")])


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
