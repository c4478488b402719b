#pragma once

#include <QAbstractButton>

// The square tick of the agreements and the plan-change consent, drawn for the dark billing card or a white
// dialog. Pressing it reports the value it would take; the owner stores it and hands it back.
class BillingTick : public QAbstractButton
{
    Q_OBJECT
public:
    explicit BillingTick(bool onDark, QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_onDark;
};
