#pragma once

#include "features/workspace/domain/DesktopCloudRecording.h"
#include "widgets/TappableWidget.h"


// One recording a new note may be written from: a tick box, the recording's title on one line and its meta line
// ("07.03 09:05 · 전사/요약/마인드맵"). A tap anywhere on it emits tapped(). A screen reader reads it as a check
// box named by the title, the meta line its description.
class EligibleRecordingCard : public TappableWidget
{
    Q_OBJECT
public:
    explicit EligibleRecordingCard(QWidget *parent = nullptr);

    void setRecording(const DesktopCloudRecording &recording);
    void setTicked(bool ticked);
    [[nodiscard]] bool isTicked() const { return m_ticked; }
    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QString &meta() const { return m_meta; }
    [[nodiscard]] const QString &recordingId() const { return m_id; }

    /// "07.03 09:05 · AI/요약": the local recording time, then "AI" without a transcript and "전사" with one,
    /// "/요약" with a summary and "/마인드맵" with a mind map.
    [[nodiscard]] static QString metaLine(const DesktopCloudRecording &recording);

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    void addAccessibleState(QAccessible::State &state) const override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    QString m_title;
    QString m_meta;
    bool m_ticked = false;
};
