#pragma once

#include <QWidget>

// A small grey line of the sidebar. With emphasis, the part after its last " · " is drawn in bold purple (the
// membership line's "맴버쉽 관리"). A tappable line shows the pointing hand and emits tapped() on a click.
class UsageDetailText : public QWidget
{
    Q_OBJECT
public:
    explicit UsageDetailText(QWidget *parent = nullptr);

    void setText(const QString &text, bool emphasiseLast = false);
    void setTappable(bool tappable);

    [[nodiscard]] const QString &text() const { return m_text; }
    /// What is drawn plainly, and what in bold purple (empty without emphasis or without a " · ").
    [[nodiscard]] QString plainPart() const;
    [[nodiscard]] QString emphasisedPart() const;
    [[nodiscard]] bool isTappable() const { return m_tappable; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_text;
    bool m_emphasise = false;
    bool m_tappable = false;
};
