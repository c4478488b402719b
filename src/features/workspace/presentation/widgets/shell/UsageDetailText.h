#pragma once

#include "widgets/TappableWidget.h"

// A small grey line of the sidebar. With emphasis, the part after its last " · " is drawn in bold purple (the
// membership line's "맴버쉽 관리"). A tappable line shows the pointing hand and emits tapped() on a click; a screen
// reader reads it as a link, and an untappable one as text.
class UsageDetailText : public TappableWidget
{
    Q_OBJECT
public:
    explicit UsageDetailText(QWidget *parent = nullptr);

    void setText(const QString &text, bool emphasiseLast = false);

    [[nodiscard]] const QString &text() const { return m_text; }
    /// What is drawn plainly, and what in bold purple (empty without emphasis or without a " · ").
    [[nodiscard]] QString plainPart() const;
    [[nodiscard]] QString emphasisedPart() const;

    [[nodiscard]] QAccessible::Role accessibleRole() const override
    {
        return isTappable() ? QAccessible::Link : QAccessible::StaticText;
    }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_emphasise = false;
};
