"""What the readability check counts: the Persian letters of a text, and the
share of them an OCR reading got wrong."""

import re

import numpy

# Letters that write the same word are one letter here: the OCR model reads
# Arabic yeh and kaf for the Persian ones, and heh with hamza is heh and a sign.
SAME_LETTER = str.maketrans(
    {
        "\u064a": "\u06cc",
        "\u0649": "\u06cc",
        "\u0643": "\u06a9",
        "\u06c0": "\u0647",
        "\u06c1": "\u0647",
        "\u06be": "\u0647",
        "\u06d5": "\u0647",
    }
)
LETTERS = frozenset(
    "\u0621\u0622\u0623\u0624\u0625\u0626\u0627\u0628\u0629\u062a\u062b\u062c\u062d\u062e\u062f"
    "\u0630\u0631\u0632\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063a\u0641\u0642\u0644\u0645"
    "\u0646\u0647\u0648\u067e\u0686\u0698\u06a9\u06af\u06cc"
)


# Where a text has Latin words, in persian_letters(text, LATIN_WORD).
LATIN_WORD = "\0"
LATIN_RUN = re.compile(r"[A-Za-z][A-Za-z0-9@._:/'-]*(?: [A-Za-z0-9][A-Za-z0-9@._:/'-]*)*")


def persian_letters(text, latin_mark=""):
    """The Persian letters of text in reading order, nothing else: no blanks,
    digits, signs, vowel signs, non-joiners or Latin; latin_mark stands for
    each run of Latin words."""
    text = LATIN_RUN.sub(latin_mark, text)
    return "".join(ch for ch in text.translate(SAME_LETTER) if ch in LETTERS or ch == latin_mark)


def errors_beside_latin(marked, reading):
    """Edit distance of marked (persian_letters(text, LATIN_WORD)) and
    reading, where a Latin word may stand for any letters of the reading
    at no cost: the errors on the text's own letters only."""
    codes = numpy.array([ord(c) for c in reading], dtype=numpy.int64)
    steps = numpy.arange(len(reading) + 1)
    row = steps.copy()
    for ch in marked:
        if ch == LATIN_WORD:
            row = numpy.minimum.accumulate(row)
            continue
        diagonal = row[:-1] + (codes != ord(ch))
        best = numpy.minimum(numpy.concatenate(([row[0] + 1], diagonal)), row + 1)
        row = numpy.minimum.accumulate(best - steps) + steps
    return int(row[-1])


def edit_distance(a, b):
    """Levenshtein distance of two strings, bit-parallel over a (Myers' method):
    one pass over b with len(a)-bit integers."""
    if not a:
        return len(b)
    positions = {}
    for i, ch in enumerate(a):
        positions[ch] = positions.get(ch, 0) | 1 << i
    mask = (1 << len(a)) - 1
    top = 1 << (len(a) - 1)
    plus, minus, score = mask, 0, len(a)  # vertical deltas of the current column
    for ch in b:
        equal = positions.get(ch, 0)
        across = equal | minus
        down = ((((equal & plus) + plus) ^ plus) | equal) & mask
        up_h = (minus | ~(down | plus)) & mask
        down_h = plus & down
        score += bool(up_h & top) - bool(down_h & top)
        up_h = (up_h << 1 | 1) & mask
        down_h = (down_h << 1) & mask
        plus = (down_h | ~(across | up_h)) & mask
        minus = up_h & across
    return score
