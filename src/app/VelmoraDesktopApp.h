#pragma once

#include <QWidget>

class DesktopAppGate;

// The app's one top-level object: the themed page that holds the release gate and, later, the pages pushed
// over it.
class VelmoraDesktopApp : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraDesktopApp(QWidget *parent = nullptr);

    [[nodiscard]] DesktopAppGate *gate() const { return m_gate; }

private:
    DesktopAppGate *m_gate;
};
