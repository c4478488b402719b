#pragma once

#include "widgets/TappableWidget.h"

// One link in the list: its title on one line cut with an ellipsis, over its kind, scope and status. The card of
// the link the detail shows is drawn inverted. Painted, not built of labels: a list holds a thousand of them.
class ShareLinkCard : public TappableWidget
{
    Q_OBJECT
public:
    explicit ShareLinkCard(QWidget *parent = nullptr);

    void setContent(const QString &linkId, const QString &title, const QString &line);
    void setShown(bool shown);

    [[nodiscard]] const QString &linkId() const { return m_id; }
    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] const QString &line() const { return m_line; }
    [[nodiscard]] bool isShown() const { return m_shown; }

    [[nodiscard]] QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    void addAccessibleState(QAccessible::State &state) const override;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    QString m_title;
    QString m_line;
    bool m_shown = false;
};
