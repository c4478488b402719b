#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"

#include <QWidget>

class FlowLayout;
class ThemedLabel;

// The info row under the player strip: "녹음" with the recorded-at time, "·", "전송" with the uploaded-at time,
// "·", "크기" with the size; grey labels and dark values. An item (with the dot after it) never breaks; the items
// wrap to further lines when the pane is too narrow for one.
class RecordingInfo : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingInfo(QWidget *parent = nullptr);

    void setRecording(const DesktopCloudRecording &recording);
    /// The row as one line of text, as a screen reader reads it.
    [[nodiscard]] QString text() const;
    /// How many lines the items take at width.
    [[nodiscard]] int lineCount(int width) const;

private:
    FlowLayout *m_flow;
    ThemedLabel *m_recorded;
    ThemedLabel *m_uploaded;
    ThemedLabel *m_size;
};
