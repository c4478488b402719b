#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class EmptyAiResult;
class InfoNotice;
class QStackedLayout;
class RecordingDetailState;
class SpeakerRoster;
class TranscriptResult;

// The transcript of the pane's recording, bound to the pane's state: the speaker roster over the line list
// (TranscriptResult) while there are lines in effect, the empty transcript card while there are none. It hands
// the state's values to the views after every change and their presses to the state's transcript operations; the
// playing line alone is handed on as it moves. Lines read only in part have the notice over them and cannot be
// edited (an edit would save the shortened lines over the whole ones). Each page has views of its own, so the same recording's transcript
// can be shown in more than one place.
class TranscriptPage : public QWidget
{
    Q_OBJECT
public:
    explicit TranscriptPage(RecordingDetailState *state, QWidget *parent = nullptr);

    [[nodiscard]] bool showsLines() const;
    [[nodiscard]] TranscriptResult *result() const { return m_result; }
    [[nodiscard]] SpeakerRoster *roster() const { return m_roster; }
    [[nodiscard]] EmptyAiResult *empty() const { return m_empty; }
    /// The notice over lines read only in part; null while it is not shown.
    [[nodiscard]] InfoNotice *cutNotice() const;

private:
    void refresh();
    void recordingChanged();

    RecordingDetailState *m_state;
    QStackedLayout *m_stack;
    EmptyAiResult *m_empty;
    QWidget *m_linesPage;
    InfoNotice *m_cutNotice;
    SpeakerRoster *m_roster;
    TranscriptResult *m_result;
    std::optional<QString> m_recordingId;
};
