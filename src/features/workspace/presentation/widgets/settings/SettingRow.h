#pragma once

#include <QWidget>

class QLabel;

// One row of a settings card: the title in bold over a grey text of at most two lines (cut with an ellipsis),
// the item at the right, a thin rule under the row.
class SettingRow : public QWidget
{
    Q_OBJECT
public:
    /// The row takes trailing.
    SettingRow(const QString &title, const QString &text, QWidget *trailing, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString text() const;
    /// The lines as drawn at the current width: at most two, the second cut with an ellipsis when needed.
    [[nodiscard]] QStringList shownLines() const;
    [[nodiscard]] QWidget *trailing() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class TwoLines;
    QLabel *m_title;
    TwoLines *m_text;
    QWidget *m_trailing;
};
