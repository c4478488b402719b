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
    /// The row it sits in draws the focus ring round itself (the tick's own would be a second one).
    void setRingDrawnByRow(bool byRow) { m_ringByRow = byRow; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_onDark;
    bool m_ringByRow = false;
};
