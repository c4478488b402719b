#pragma once

#include <QWidget>

// The product card's place while the registered device is still being read.
class ProductLoadingCard : public QWidget
{
    Q_OBJECT
public:
    explicit ProductLoadingCard(QWidget *parent = nullptr);

    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
