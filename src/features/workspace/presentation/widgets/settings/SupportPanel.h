#pragma once

#include <QWidget>

class OutlineActionButton;

// The support card's body: where the terms are, and "약관 보기" (legalBookChosen()).
class SupportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SupportPanel(QWidget *parent = nullptr);

    [[nodiscard]] OutlineActionButton *button() const { return m_button; }

signals:
    void legalBookChosen();

private:
    OutlineActionButton *m_button;
};
