/*
 * Puts a login screen into a shown page and gives tests short ways to read and drive it. The
 * constructor wires session, screen and navigator in the one order their dependencies allow;
 * afterwards workspaces are found among the navigator's pages and messages on the overlay host.
 */
#pragma once

// The app's frame around a login screen, as VelmoraDesktopApp builds it: the session flow, the page navigator
// with the login screen at the bottom and the overlay host over the page.

#include "MouseClick.h"
#include "app/SessionFlow.h"
#include "features/auth/presentation/DesktopLoginScreen.h"
#include "features/auth/presentation/LoginPanel.h"
#include "features/workspace/presentation/DesktopWorkspaceScreen.h"
#include "widgets/AppNavigator.h"
#include "widgets/DesktopOutlineButton.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/DialogCard.h"
#include "widgets/OverlayHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

class LoginWindow
{
public:
    /// Without services: the app's own screen, as the release gate makes it.
    explicit LoginWindow(std::optional<DesktopLoginScreen::Services> services, QSize size = {1450, 890})
    {
        page.resize(size);
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        // Whatever workspace door the given services carry is replaced by the session's, so a
        // faked sign-in still pushes a real workspace page onto this navigator.
        if (services)
            services->workspace = session.loginDoor();
        login = services ? new DesktopLoginScreen(std::move(*services)) : new DesktopLoginScreen(session.loginDoor());
        navigator = new AppNavigator(login, &page);
        // The session gets its navigator late because the navigator needs the login screen, which
        // in turn needs the session's door.
        session.setNavigator(navigator);
        layout->addWidget(navigator);
        overlay = new OverlayHost(&page);
        page.show();
    }

    // Declared before the page, so the page and its child widgets are destroyed while the session
    // still exists.
    SessionFlow session;
    QWidget page;
    DesktopLoginScreen *login = nullptr;
    AppNavigator *navigator = nullptr;
    OverlayHost *overlay = nullptr;

    [[nodiscard]] LoginPanel *form() const { return login->form(); }

    [[nodiscard]] QList<DesktopWorkspaceScreen *> workspaces() const
    {
        QList<DesktopWorkspaceScreen *> out;
        for (QWidget *w : navigator->pages())
            if (auto *workspace = qobject_cast<DesktopWorkspaceScreen *>(w))
                out << workspace;
        return out;
    }
    [[nodiscard]] QStringList workspaceEmails() const
    {
        QStringList out;
        for (DesktopWorkspaceScreen *w : workspaces())
            out << w->user().email;
        return out;
    }

    // Null when no dialog is open or the top one is not a DialogCard; title and text then read as
    // empty strings.
    [[nodiscard]] DialogCard *dialog() const { return qobject_cast<DialogCard *>(overlay->topDialog()); }
    [[nodiscard]] QString dialogTitle() const { return dialog() ? dialog()->titleLabel()->text() : QString(); }
    [[nodiscard]] QString dialogText() const { return dialog() ? dialog()->textLabel()->text() : QString(); }
    // Ends only if each dismiss lowers the count at once, since nothing here runs the event loop.
    void closeDialogs()
    {
        while (overlay->openDialogs() > 0)
            OverlayHost::dismiss(overlay->topDialog());
    }

    void fill(const QString &email, const QString &password)
    {
        form()->emailField()->setText(email);
        form()->passwordField()->setText(password);
    }
    // A failed QVERIFY in here leaves just this helper; the calling test is marked as failed but
    // runs on.
    void clickSignIn() { QVERIFY(mouse_click::click(form()->signInButton())); }
    // The key goes straight to the line edit, whichever widget has the focus.
    void pressEnterInPassword()
    {
        QTest::keyClick(form()->passwordField()->lineEdit(), Qt::Key_Return);
    }
};
