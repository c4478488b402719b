#pragma once

#include "core/async/TaskSet.h"
#include "features/workspace/domain/DesktopShareExpiry.h"
#include "features/workspace/domain/DesktopShareLink.h"
#include "features/workspace/domain/DesktopShareRequest.h"
#include "features/workspace/domain/DesktopShareScope.h"
#include "services/cloud/CloudBackend.h"
#include "services/cloud/DesktopCloudRecordingService.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;

// What the shares section shows and does: the account's links in the server's order, the link shown in detail,
// the request waiting to become a link with its scope and lifetime, and the changes (create, share again, stop,
// delete, copy). No widgets: the panel draws it whenever changed() fires and shows its dialogs through Dialogs.
//
// The workspace hands its inputs again on every redraw (setInputs); the first hand-over opens the state, which
// loads the links once. A request the workspace hands is taken when it is another object than the one handed the
// time before, never compared with the request held now (a creation or a click on a link replaces that) nor by
// value (two shares of one recording are two requests). A request that became a link is reported back through
// onRequestUsed, so the workspace stops offering it.
//
// Every step that resumes after a wait first checks that the state is still open: destroyed, or its panel gone
// (retired on a switch of section, awaiting its deletion), it applies nothing, calls none of the workspace's callbacks but onRequestUsed
// (the link exists by then) and opens no dialog. Creating and sharing again exclude each other (busy); stopping
// is guarded per link, deleting and copying not at all.
//
// The workspace keeps the list a shares section had last (onLinksKept) and hands it to the next one it builds,
// which shows it while its own first load runs. A load that fails keeps the list in view and says nothing; only a
// section that has no list at all shows that the list could not be read (listFailed), until a load succeeds.
class DesktopShareWorkspacePanelState : public QObject
{
    Q_OBJECT
public:
    using Request = std::shared_ptr<const DesktopShareRequest>;

    struct Inputs
    {
        /// The workspace's pending share request, or none.
        Request pendingRequest;
        /// Reloads the workspace's data; never awaited.
        std::function<QCoro::Task<>()> onReload;
        /// The number of links now listed.
        std::function<void(int)> onLinkCount;
        /// The workspace's request was turned into a link.
        std::function<void(Request)> onRequestUsed;
        /// The list an earlier shares section of the workspace had last; none before the first list came.
        std::optional<QList<DesktopShareLink>> keptLinks;
        /// The list now, after every change of it.
        std::function<void(QList<DesktopShareLink>)> onLinksKept;
    };

    /// How the state's dialogs appear; each completes when the dialog has closed.
    struct Dialogs
    {
        /// A message with one button.
        std::function<QCoro::Task<>(QString title, QString message)> inform;
        /// The deletion's question about the link of that title: true only for its yes. The dialog may cut the
        /// link's title; the question after it is always shown whole.
        std::function<QCoro::Task<bool>(QString title, QString linkTitle, QString question)> confirmDeletion;
    };

    /// Whether the panel counts as gone although the state still exists (hidden, awaiting its deletion).
    using Gone = std::function<bool()>;

    DesktopShareWorkspacePanelState(CloudBackend backend, Dialogs dialogs, Gone gone = {}, QObject *parent = nullptr);
    ~DesktopShareWorkspacePanelState() override;

    /// A construction by the workspace: the first opens the state and starts the load of the links (from the
    /// event loop); each takes a new request.
    void setInputs(Inputs inputs);
    /// False once the panel counts as gone: from then on nothing is applied and no dialog opens.
    [[nodiscard]] bool isOpen() const { return !m_gone || !m_gone(); }

    [[nodiscard]] const QList<DesktopShareLink> &links() const { return m_links; }
    /// Raised whenever the list itself is replaced or changed (not for a selection or a chip).
    [[nodiscard]] quint64 linksRevision() const { return m_linksRevision; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    /// No list was read yet, and the last load failed.
    [[nodiscard]] bool listFailed() const { return m_listFailed; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] const Request &pendingRequest() const { return m_pending; }
    /// Whether the pending request is the one the workspace handed (not one rebuilt from a link).
    [[nodiscard]] bool isWorkspaceRequest() const { return m_pending && m_pendingFromWorkspace; }
    [[nodiscard]] DesktopShareScope scope() const { return m_scope; }
    [[nodiscard]] DesktopShareExpiry expiry() const { return m_expiry; }
    [[nodiscard]] const std::optional<QString> &selectedLinkId() const { return m_selectedId; }
    /// The link the detail shows: none without links, and none while a request waits and no link was chosen.
    [[nodiscard]] std::optional<DesktopShareLink> selectedLink() const;
    /// The scopes the create panel offers for the pending request, in their order.
    [[nodiscard]] QList<DesktopShareScope> offeredScopes() const;
    /// A stop of that link is under way.
    [[nodiscard]] bool isStopping(const QString &linkId) const { return m_stopping.contains(linkId); }

    // What the user does.
    void selectLink(const QString &linkId);
    void chooseScope(DesktopShareScope scope);
    void chooseExpiry(DesktopShareExpiry expiry);
    void createShareLink();
    void createAgain(const DesktopShareLink &link);
    void revokeLink(const DesktopShareLink &link);
    void deleteLink(const DesktopShareLink &link);
    void copyLink(const DesktopShareLink &link);
    /// "다시 시도" under a list that could not be read: loads it again (nothing while a load runs).
    void loadLinks();

    // The rules the views read.
    /// Summary without a request; transcript with summary for a request that is not a note and has an AI
    /// result; full otherwise.
    [[nodiscard]] static DesktopShareScope defaultScope(const DesktopShareRequest *request);
    /// "보고서" for a report link, "음성" for a recording's full scope, else the scope's label.
    [[nodiscard]] static QString scopeLabel(const DesktopShareLink &link);
    /// "음성" for the full scope of a recording without AI result, else the scope's label.
    [[nodiscard]] static QString scopeLabel(const DesktopShareRequest &request, DesktopShareScope scope);
    /// The link's source again, as a plain request (a report link's report is not carried over).
    [[nodiscard]] static DesktopShareRequest requestFromLink(const DesktopShareLink &link);
    /// yyyy.MM.dd HH:mm in local time.
    [[nodiscard]] static QString formatDateTime(const QDateTime &at);
    /// "무기한" for a link without end, else its end.
    [[nodiscard]] static QString formatExpiry(const DesktopShareLink &link);
    /// The sentence a failed creation shows: a change the backend declined in its own words, when they make 1 to
    /// 120 UTF-16 units once the first "Exception: " is taken out and the rest trimmed; else the general one.
    [[nodiscard]] static QString creationFailureText(std::exception_ptr error);

signals:
    void changed();

private:
    QCoro::Task<> load();
    /// A link for request; again: shared again from a link (its own texts, no count, no words of the backend).
    QCoro::Task<> make(Request request, bool fromWorkspace, std::optional<QDateTime> expiresAt,
                       DesktopShareScope scope, bool again);
    QCoro::Task<> revoke(DesktopShareLink link);
    QCoro::Task<> remove(DesktopShareLink link);
    QCoro::Task<> inform(QString title, QString message);
    void takeRequest(Request request, bool fromWorkspace, DesktopShareScope scope);
    void putOnTop(const DesktopShareLink &link);
    void reload();
    void reportCount();
    void armExpiryTimer();
    void listChanged();

    DesktopCloudRecordingService m_service;
    Dialogs m_dialogs;
    Gone m_gone;
    Inputs m_inputs;
    bool m_opened = false;
    Request m_handed;  // what the workspace handed at the previous construction
    QList<DesktopShareLink> m_links;
    quint64 m_linksRevision = 0;
    Request m_pending;
    bool m_pendingFromWorkspace = false;
    DesktopShareScope m_scope = DesktopShareScope::summary;
    DesktopShareExpiry m_expiry = DesktopShareExpiry::sevenDays;
    std::optional<QString> m_selectedId;
    bool m_loading = true;
    bool m_listRead = false;  // a list came, from a load or from the workspace
    bool m_listFailed = false;
    bool m_busy = false;
    QSet<QString> m_stopping;
    std::unique_ptr<ClockTimer> m_expiryTimer;
    async::TaskSet m_tasks;
};
