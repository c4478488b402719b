#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// A framed box of text on the dark billing card: slate for a plain notice, teal for one that announces a charge.
// Other rows (a store's button) may be added below the text.
class BillingNoticeBox : public QWidget
{
    Q_OBJECT
public:
    enum class Frame { Plain, Accent };

    BillingNoticeBox(const QString &text, Frame frame, QWidget *parent = nullptr);

    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    [[nodiscard]] QVBoxLayout *contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Frame m_frame;
    QVBoxLayout *m_layout;
    QLabel *m_text;
};
