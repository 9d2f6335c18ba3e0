"""Heh with hamza above (the shaper's merged codes 130 and 233), drawn as a
browser draws heh and hamza above from the source: the source's hamza mark
over its heh where the source's mark-to-base anchors put it, or, for a
source without them, centred over the heh and 1/16 em above it, where text
engines put a mark they have no anchor for. The sources' own heh with yeh
above glyphs set the hamza low, some touching the heh: GDI's small sizes
then draw one blot that reads as the dots of teh marbuta."""

from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen

# The least gap between the hamza and the heh below it, in ems (about two
# pixels at 24 px): a hamza the anchors set closer is lifted.
CLEARANCE = 0.08
FALLBACK_GAP = 1 / 16


class _Polylines(BasePen):
    """The contours drawn into it as polylines, curves cut into short pieces."""

    STEPS = 8

    def __init__(self):
        super().__init__(None)
        self.lines = []

    def _moveTo(self, pt):
        self.lines.append([pt])

    def _lineTo(self, pt):
        self.lines[-1].append(pt)

    def _qCurveToOne(self, pt1, pt2):
        (x0, y0), n = self._getCurrentPoint(), self.STEPS
        for k in range(1, n + 1):
            t = k / n
            self.lines[-1].append(
                (
                    (1 - t) ** 2 * x0 + 2 * (1 - t) * t * pt1[0] + t * t * pt2[0],
                    (1 - t) ** 2 * y0 + 2 * (1 - t) * t * pt1[1] + t * t * pt2[1],
                )
            )

    def _curveToOne(self, pt1, pt2, pt3):
        (x0, y0), n = self._getCurrentPoint(), self.STEPS
        for k in range(1, n + 1):
            t, u = k / n, 1 - k / n
            self.lines[-1].append(
                (
                    u**3 * x0 + 3 * u * u * t * pt1[0] + 3 * u * t * t * pt2[0] + t**3 * pt3[0],
                    u**3 * y0 + 3 * u * u * t * pt1[1] + 3 * u * t * t * pt2[1] + t**3 * pt3[1],
                )
            )

    def _closePath(self):
        self.lines[-1].append(self.lines[-1][0])


def _contours(recording):
    """The recording's operations, one list per contour (a contour of
    off-curve points only has no moveTo)."""
    contours = [[]]
    for operation in recording.value:
        contours[-1].append(operation)
        if operation[0] in ("closePath", "endPath"):
            contours.append([])
    return [c for c in contours if c]


def _polyline(contour):
    pen = _Polylines()
    for name, args in contour:
        getattr(pen, name)(*args)
    return pen.lines[0]


def _highest_in(polyline, x0, x1):
    """The highest point of polyline over x0..x1, or None if it lies elsewhere."""
    best = None
    for (ax, ay), (bx, by) in zip(polyline, polyline[1:]):
        if max(ax, bx) < x0 or min(ax, bx) > x1:
            continue
        for x in (max(min(ax, bx), x0), min(max(ax, bx), x1)):
            y = ay if ax == bx else ay + (by - ay) * (x - ax) / (bx - ax)
            best = y if best is None else max(best, y)
    return best


def _anchor_offset(font, base, mark):
    """Where the mark's origin goes against the base's, from the GPOS
    mark-to-base attachment of the two glyphs; None without one."""
    if "GPOS" not in font:
        return None
    table = font["GPOS"].table
    for record in table.FeatureList.FeatureRecord:
        if record.FeatureTag != "mark":
            continue
        for index in record.Feature.LookupListIndex:
            lookup = table.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                sub = sub.ExtSubTable if lookup.LookupType == 9 else sub
                if sub.LookupType != 4:
                    continue
                marks, bases = sub.MarkCoverage.glyphs, sub.BaseCoverage.glyphs
                if mark in marks and base in bases:
                    mark_record = sub.MarkArray.MarkRecord[marks.index(mark)]
                    anchor = sub.BaseArray.BaseRecord[bases.index(base)].BaseAnchor[mark_record.Class]
                    if anchor:
                        return (
                            anchor.XCoordinate - mark_record.MarkAnchor.XCoordinate,
                            anchor.YCoordinate - mark_record.MarkAnchor.YCoordinate,
                        )
    return None


def _record(font, name, offset=(0, 0)):
    glyph_set = font.getGlyphSet()
    pen = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(TransformPen(pen, (1, 0, 0, 1, *offset)))
    return pen


def _bounds(recording):
    pen = BoundsPen(None)
    recording.replay(pen)
    return pen.bounds


def heh_with_hamza(font, heh, hamza):
    """The outlines of the source glyph heh (a form of heh) with the source's
    hamza above mark glyph hamza over it, as a RecordingPen."""
    units_per_em = font["head"].unitsPerEm
    offset = _anchor_offset(font, heh, hamza)
    if offset is None:
        base_x0, _, base_x1, base_y1 = _bounds(_record(font, heh))
        mark_x0, mark_y0, mark_x1, _ = _bounds(_record(font, hamza))
        offset = ((base_x0 + base_x1 - mark_x0 - mark_x1) / 2, base_y1 + FALLBACK_GAP * units_per_em - mark_y0)
    both = RecordingPen()
    both.value = _record(font, heh).value + _record(font, hamza, offset).value
    return both


def clear_hamza(glyph, units_per_em):
    """The finished glyph (a TrueType glyph of heh_with_hamza's outlines)
    with its hamza, the contour that starts highest with the counters
    inside it, lifted to stand at least CLEARANCE above the rest over its
    width."""
    recording = RecordingPen()
    glyph.draw(recording, None)
    contours = _contours(recording)
    lines = [_polyline(c) for c in contours]
    top = max(range(len(lines)), key=lambda i: min(y for _, y in lines[i]))
    x0, x1 = min(x for x, _ in lines[top]), max(x for x, _ in lines[top])
    y0, y1 = min(y for _, y in lines[top]), max(y for _, y in lines[top])
    hamza = {i for i, line in enumerate(lines) if all(x0 <= x <= x1 and y0 <= y <= y1 for x, y in line)}
    below = [_highest_in(line, x0, x1) for i, line in enumerate(lines) if i not in hamza]
    below = [y for y in below if y is not None]
    lift = max(0.0, CLEARANCE * units_per_em - (y0 - max(below))) if below else 0.0
    pen = TTGlyphPen(None)
    for i, contour in enumerate(contours):
        for name, args in contour:
            if i in hamza:
                args = tuple(None if p is None else (p[0], round(p[1] + lift)) for p in args)
            getattr(pen, name)(*args)
    return pen.glyph()
