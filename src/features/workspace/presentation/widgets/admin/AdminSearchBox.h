#pragma once

#include <QWidget>

class QLineEdit;
class RoundIconButton;

// The directory's search box: a magnifier, the text field with its hint and, while there is text, a clear icon.
// edited() comes only from the administrator's own typing, never from text set here.
class AdminSearchBox : public QWidget
{
    Q_OBJECT
public:
    explicit AdminSearchBox(QWidget *parent = nullptr);

    [[nodiscard]] QLineEdit *lineEdit() const { return m_edit; }
    [[nodiscard]] RoundIconButton *clearButton() const { return m_clear; }

signals:
    void edited(const QString &text);
    void submitted();
    /// The clear icon emptied the text.
    void cleared();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showClear();

    QLineEdit *m_edit;
    RoundIconButton *m_clear;
};
