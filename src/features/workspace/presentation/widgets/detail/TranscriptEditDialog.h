#pragma once

#include "widgets/Card.h"

#include <QString>

class QAbstractButton;
class QTextEdit;

// The one-field text dialog of the transcript: a title, a field of several lines that starts with the given text
// and shows the hint while empty, and "취소" and "저장". The field is focused at once; Enter starts a new line and
// Tab moves on to the buttons. It grows with its text up to the window's height and scrolls beyond. "저장"
// answers the text exactly as typed (ask it with OverlayHost::ask<QString>); anything else answers nothing.
class TranscriptEditDialog : public Card
{
    Q_OBJECT
public:
    TranscriptEditDialog(const QString &title, const QString &hint, const QString &text, QWidget *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QTextEdit *field() const { return m_field; }
    [[nodiscard]] QAbstractButton *saveButton() const { return m_save; }
    [[nodiscard]] QAbstractButton *cancelButton() const { return m_cancel; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_title;
    QTextEdit *m_field;
    QAbstractButton *m_save;
    QAbstractButton *m_cancel;
};
