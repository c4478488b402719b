#pragma once

#include <QWidget>

// The decorative right half of the login card: a sketch of the workspace (recording list and AI note) above
// three feature tiles. Drawn from constants only; nothing in it reacts to input.
class PreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
