#pragma once

#include <QString>

class QPainter;
class QSizeF;

// The player strip's waveform: bars of a made-up shape drawn from the recording's file name, so equal names look
// alike, and coloured up to the played share, so it doubles as the progress bar. A value: equal painters draw
// the same picture.
class WaveformPainter
{
public:
    WaveformPainter(int seed, double progress);

    /// A hash of the file name that every run of the program gives alike.
    [[nodiscard]] static int seedFor(const QString &fileName);
    /// One bar every step of the width, but at least the minimum (the last ones then lie beyond a narrow edge).
    [[nodiscard]] static int barCount(double width);

    [[nodiscard]] int seed() const { return m_seed; }
    [[nodiscard]] double progress() const { return m_progress; }
    /// The shape's offset, 0 to 16: all the seed decides.
    [[nodiscard]] int phase() const;
    /// Bars of the count drawn in the played colour.
    [[nodiscard]] int playedCount(int bars) const;
    /// Half the length of bar i in a waveform height high.
    [[nodiscard]] double halfLength(int i, double height) const;

    void paint(QPainter &p, const QSizeF &size) const;

    friend bool operator==(const WaveformPainter &, const WaveformPainter &) = default;

private:
    int m_seed;
    double m_progress;  // clamped to 0..1
};
