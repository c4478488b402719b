#pragma once

#include "theme/Tokens.h"

// Metrics and text styles of the recording detail pane: its card, header, player strip with the waveform, info
// row, tab area and footer. Design pixels of the canvas.
namespace theme::detail {

inline constexpr int CardRadius = 12, CardPadding = 20, SectionGap = 14;
inline constexpr int PillPaddingH = 10, PillHeight = 24, PillMaxText = 160, HeaderGap = 10;

// The player strip, left to right: the round button, the times above the waveform, the speed label.
inline constexpr int StripRadius = 14, StripPaddingH = 16, StripPaddingV = 14, StripGap = 14;
inline constexpr int PlayButton = 46, PlayIcon = 18, PlaySpinner = 20;
inline constexpr int TimesGap = 6;

// The waveform: one bar every BarStep pixels, at least MinBars, each BarWidth thick with round caps.
inline constexpr int WaveHeight = 42;
inline constexpr int BarStep = 8, BarOffset = 2, MinBars = 8;
inline constexpr double BarWidth = 5, BarSpan = 10, BarFloor = 8, BarPhaseStep = 0.82;
inline constexpr int PhaseCount = 17;
/// How far Left and Right move playback on the focused waveform.
inline constexpr int KeyStepMs = 5'000;

inline constexpr int InfoGapH = 8, InfoGapV = 4, InfoLabelGap = 5;
inline constexpr int LineBoxRadius = 10, LineBoxPadding = 14, LineGap = 6;
inline constexpr int FooterGap = 10, FooterButtonWidth = 140;
inline constexpr int Spinner = 28;

} // namespace theme::detail

namespace theme::text {
inline constexpr TextStyle DetailTitle{20, 800, 1.3, Color::Heading};
inline constexpr TextStyle DetailPill{12, 800, 1.2, Color::DetailPillText};
inline constexpr TextStyle DetailEmpty{14, 600, 1.5, Color::Hint};
inline constexpr TextStyle PlayerTime{12, 700, 1.2, Color::PlayerTime};
inline constexpr TextStyle InfoLabel{13, 600, 1.45, Color::Hint};
inline constexpr TextStyle InfoValue{13, 700, 1.45, Color::Heading};
inline constexpr TextStyle LineMeta{12, 800, 1.35, Color::Hint};
inline constexpr TextStyle LineText{15, 600, 1.6, Color::Heading};
inline constexpr TextStyle DetailError{14, 600, 1.5, Color::Danger};
} // namespace theme::text
