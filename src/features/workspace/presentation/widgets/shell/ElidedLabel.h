#pragma once

#include "widgets/ThemedLabel.h"

// A one-line label that cuts its text with an ellipsis to the width it is given, and keeps the whole text as its
// tooltip. For names and titles from outside, which may be of any length.
class ElidedLabel : public ThemedLabel
{
    Q_OBJECT
public:
    ElidedLabel(const QString &text, const theme::TextStyle &style, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    [[nodiscard]] const QString &fullText() const { return m_full; }

    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    QString m_full;
    int m_fullWidth = 0;    // m_full's width on one line
    int m_elidedFor = -1;   // the width the shown text was elided for
};
