#pragma once

#include <QAbstractButton>

// A small rounded chip for one filter of the directory: filled dark with white text when it is the chosen one,
// white with a light border otherwise. A click runs the tap action given by the owner (clicked()).
class FilterChip : public QAbstractButton
{
    Q_OBJECT
public:
    FilterChip(const QString &label, bool chosen, QWidget *parent = nullptr);

    void setChosen(bool chosen);
    [[nodiscard]] bool isChosen() const { return m_chosen; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_chosen;
};
