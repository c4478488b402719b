#pragma once

#include "services/AppReleaseGate.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

// The app's first screen: while the release rules are read it shows the progress page; then the forced-update
// screen, which never gives way, or, for good, the screen behind the gate with at most one dialog after the
// first frame: the operator's notice or the offer of a newer version.
class DesktopAppGate : public QWidget
{
    Q_OBJECT
public:
    using ScreenFactory = std::function<QWidget *(QWidget *parent)>;
    using Fetch = std::function<QCoro::Task<std::optional<AppReleaseGate>>()>;

    /// fetch defaults to AppReleaseService::fetch.
    explicit DesktopAppGate(ScreenFactory behindGate, Fetch fetch = {}, QWidget *parent = nullptr);

    [[nodiscard]] bool finished() const { return m_finished; }
    [[nodiscard]] bool forced() const { return m_forced; }
    [[nodiscard]] const std::optional<AppReleaseGate> &rules() const { return m_rules; }
    [[nodiscard]] QWidget *currentScreen() const;
    [[nodiscard]] QWidget *behindScreen() const { return m_behind; }
    /// The forced-update screen once it shows; null otherwise.
    [[nodiscard]] QWidget *forcedUpdateScreen() const { return m_forcedScreen; }

Q_SIGNALS:
    void checkFinished();

private:
    QCoro::Task<> check();
    void chooseDialog();
    QCoro::Task<> showOptionalUpdate();
    void showNotice();

    ScreenFactory m_behindGate;
    Fetch m_fetch;
    QStackedLayout *m_stack;
    QWidget *m_behind = nullptr;
    QWidget *m_forcedScreen = nullptr;
    bool m_finished = false;
    bool m_forced = false;
    std::optional<AppReleaseGate> m_rules;
};
