#pragma once

#include <QWidget>

class QLabel;

// A titled card of the settings: a header bar with the title and, when given, an item at its right end, a thin
// rule, then the body.
class SettingsSection : public QWidget
{
    Q_OBJECT
public:
    /// trailing may be null; the section takes both widgets.
    SettingsSection(const QString &title, QWidget *trailing, QWidget *body, QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QWidget *trailing() const { return m_trailing; }
    [[nodiscard]] QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QWidget *m_trailing;
    QWidget *m_body;
};
