#pragma once

#include <QWidget>

// The Apple logo of the sign-in button: our own silhouette, a bitten apple with a leaf. It scales with its size.
class AppleMark : public QWidget
{
    Q_OBJECT
public:
    explicit AppleMark(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
