#pragma once

#include <QWidget>

// A round pill with a short label: green when highlighted, grey otherwise.
class StatusPill : public QWidget
{
    Q_OBJECT
public:
    explicit StatusPill(const QString &label = QString(), bool highlighted = false, QWidget *parent = nullptr);

    void setValues(const QString &label, bool highlighted);
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    bool m_highlighted = false;
};
