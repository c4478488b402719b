#pragma once

#include <QWidget>

class DesktopOutlineButton;
class ProgressRing;
class QStackedLayout;
class RecordingDetailState;
class ThemedLabel;

// The pane's tab area until the AI result tabs take its place: a spinner while the AI result loads, the error
// with "다시 시도" when it failed, and otherwise the line that plays now (its start, speaker and text), or a note
// when there is none. It reads the pane's state and changes nothing in it but through its operations.
class DetailTabAreaStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit DetailTabAreaStandIn(RecordingDetailState *state, QWidget *parent = nullptr);

    /// What the area shows.
    enum class Shown { Spinner, Error, Line, Empty };
    [[nodiscard]] Shown shown() const;
    [[nodiscard]] DesktopOutlineButton *retryButton() const { return m_retry; }
    /// The current line as start, speaker and text; empty strings without one.
    [[nodiscard]] QString lineStart() const;
    [[nodiscard]] QString lineSpeaker() const;
    [[nodiscard]] QString lineText() const;
    [[nodiscard]] QString emptyText() const;

private:
    void refresh();
    void showLine();

    RecordingDetailState *m_state;
    QStackedLayout *m_stack;
    ProgressRing *m_spinner;
    QWidget *m_errorPage;
    ThemedLabel *m_error;
    DesktopOutlineButton *m_retry;
    QWidget *m_linePage;
    ThemedLabel *m_start;
    ThemedLabel *m_speaker;
    ThemedLabel *m_text;
    ThemedLabel *m_empty;
};
