#pragma once

#include <QAbstractButton>

// The bin button at a recording card's right end: light on a faint white fill on a dark card, grey on a light
// grey fill otherwise. The workspace confirms before anything is deleted.
class RecordingDeleteButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit RecordingDeleteButton(QWidget *parent = nullptr);

    void setOnDark(bool onDark);
    [[nodiscard]] bool isOnDark() const { return m_onDark; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_onDark = false;
};
