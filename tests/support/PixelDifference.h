#pragma once

// Where two drawings of one thing differ, for tests that hold a picture to a fresh drawing of it.

#include <QImage>
#include <QRect>

#include <algorithm>

namespace pixel_difference {

/// The bounding rectangle of the pixels where a and b differ, over the part both cover; empty where none do.
[[nodiscard]] inline QRect bounds(const QImage &a, const QImage &b)
{
    const int width = std::min(a.width(), b.width());
    const int height = std::min(a.height(), b.height());
    QRect out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out |= QRect(x, y, 1, 1);
    return out;
}

} // namespace pixel_difference
