#pragma once

#include <QWidget>

// The green "설정" pill in the legal book's top bar.
class LegalStatusPill : public QWidget
{
    Q_OBJECT
public:
    explicit LegalStatusPill(QWidget *parent = nullptr);

    [[nodiscard]] QString text() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
