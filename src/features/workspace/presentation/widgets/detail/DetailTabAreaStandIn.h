#pragma once

#include <QWidget>

class DesktopOutlineButton;
class ProgressRing;
class QStackedLayout;
class RecordingDetailState;
class ThemedLabel;
class TranscriptPage;

// The pane's tab area until the AI result tabs take its place: a spinner while the AI result loads, the error
// with "다시 시도" when it failed, and otherwise the transcript page (the roster and the lines, or the empty
// transcript card). It reads the pane's state and changes nothing in it but through its operations.
class DetailTabAreaStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit DetailTabAreaStandIn(RecordingDetailState *state, QWidget *parent = nullptr);

    /// What the area shows: Line for the transcript's lines, Empty for the empty transcript card.
    enum class Shown { Spinner, Error, Line, Empty };
    [[nodiscard]] Shown shown() const;
    [[nodiscard]] DesktopOutlineButton *retryButton() const { return m_retry; }
    [[nodiscard]] TranscriptPage *transcript() const { return m_transcript; }

private:
    void refresh();

    RecordingDetailState *m_state;
    QStackedLayout *m_stack;
    ProgressRing *m_spinner;
    QWidget *m_errorPage;
    ThemedLabel *m_error;
    DesktopOutlineButton *m_retry;
    TranscriptPage *m_transcript;
};
