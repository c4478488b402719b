#pragma once

#include "features/workspace/presentation/state/TranscriptDialogs.h"
#include "widgets/Card.h"

#include <QList>

class QAbstractButton;

// "이 줄의 화자": one row per speaker (a dot in its colour, its name, a tick on the line's own speaker), a divider
// and "＋ 새 화자 추가". A row answers its choice (ask it with OverlayHost::ask<TranscriptDialogs::SpeakerChoice>);
// closing it any other way answers nothing. The focus starts on the line's own speaker.
class SpeakerPickerDialog : public Card
{
    Q_OBJECT
public:
    SpeakerPickerDialog(const QList<TranscriptDialogs::SpeakerRow> &rows, const QString &current,
                        QWidget *parent = nullptr);

    [[nodiscard]] QList<QAbstractButton *> speakerRows() const { return m_rows; }
    [[nodiscard]] QAbstractButton *addRow() const { return m_add; }

    [[nodiscard]] QSize sizeHint() const override;

private:
    QList<QAbstractButton *> m_rows;
    QAbstractButton *m_add;
};
