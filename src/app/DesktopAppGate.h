#pragma once

#include <QWidget>

#include <functional>

class QStackedLayout;

// The app's first screen: while the release rules are read it shows the progress page; then the forced-update
// screen or, for good, the screen behind the gate.
class DesktopAppGate : public QWidget
{
    Q_OBJECT
public:
    using ScreenFactory = std::function<QWidget *(QWidget *parent)>;

    explicit DesktopAppGate(ScreenFactory behindGate, QWidget *parent = nullptr);

    [[nodiscard]] bool finished() const { return m_finished; }
    [[nodiscard]] QWidget *currentScreen() const;

private:
    QWidget *buildProgressPage();

    ScreenFactory m_behindGate;
    QStackedLayout *m_stack;
    bool m_finished = false;
};
