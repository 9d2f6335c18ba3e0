"""Heavier strokes for a glyph: GDI draws a face lighter than a browser draws
its source, so the outlines are thickened before they are hinted."""

import math

# Where two edges meet at a sharp angle, the corner moves no further than
# this many times the thickening: spikes on thin serifs and tails stay short.
LONGEST_SHIFT = 2.0


def _signed_area(points):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1])) / 2


def _unit(dx, dy):
    length = math.hypot(dx, dy)
    return (dx / length, dy / length) if length else None


def _edge(points, i, step):
    """The direction of travel at point i: towards the next point that lies
    elsewhere (step 1) or from the previous one (step -1); None if the
    contour is a single place."""
    n = len(points)
    for k in range(1, n):
        other = points[(i + step * k) % n]
        direction = _unit(other[0] - points[i][0], other[1] - points[i][1])
        if direction:
            return direction if step > 0 else (-direction[0], -direction[1])
    return None


def thicken(glyph, amount):
    """Moves every point of glyph (a TrueType glyph, not composite) outward
    by amount font units, so that each stroke grows by twice amount and
    counters shrink alike. Advance and origin stay; the bounds are updated.
    Outward is the side the contours' winding leaves the ink on."""
    if amount <= 0 or glyph.numberOfContours <= 0:
        return
    coordinates = glyph.coordinates
    contours, start = [], 0
    for end in glyph.endPtsOfContours:
        contours.append(list(range(start, end + 1)))
        start = end + 1
    points = [tuple(coordinates[i]) for i in range(len(coordinates))]
    # TrueType winds outer contours clockwise; a source wound the other way
    # round has its ink on the other side of every edge.
    outward = -1 if sum(_signed_area([points[i] for i in c]) for c in contours) > 0 else 1
    moved = list(points)
    for contour in contours:
        ring = [points[i] for i in contour]
        for k, index in enumerate(contour):
            incoming, outgoing = _edge(ring, k, -1), _edge(ring, k, 1)
            if not incoming or not outgoing:
                continue
            # Left normals of the two edges, which point away from the ink
            # of a clockwise contour.
            n_in = (-incoming[1] * outward, incoming[0] * outward)
            n_out = (-outgoing[1] * outward, outgoing[0] * outward)
            denominator = 1 + n_in[0] * n_out[0] + n_in[1] * n_out[1]
            sx, sy = n_in[0] + n_out[0], n_in[1] + n_out[1]
            if denominator < 1e-6 or math.hypot(sx, sy) / denominator > LONGEST_SHIFT:
                length = math.hypot(sx, sy)
                if length < 1e-6:
                    continue
                sx, sy, denominator = sx / length * LONGEST_SHIFT, sy / length * LONGEST_SHIFT, 1
            x, y = points[index]
            moved[index] = (x + sx / denominator * amount, y + sy / denominator * amount)
    for i, (x, y) in enumerate(moved):
        coordinates[i] = (round(x), round(y))
    glyph.recalcBounds(None)
