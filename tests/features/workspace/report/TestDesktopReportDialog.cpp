/*
 * Drives the real dialog in an overlay host on a shown page, with the service calls replaced by
 * coroutines that read from a fake. Each test fills the fake first and then opens the dialog,
 * which starts a coroutine that stores the host's answer in m_answer. Tests wait until loading is
 * over before they read rows, chips or cards, then click and compare. The last choice passes
 * through a gate, open by default, so that one test can hold loading back and close the dialog in
 * the meantime.
 */
#include "MouseClick.h"
#include "PngBytes.h"
#include "PositiveWait.h"
#include "RunTask.h"
#include "features/workspace/report/DesktopReportDialog.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/LineIcon.h"
#include "widgets/OverlayHost.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QLabel>
#include <QTest>

// The report dialog's states on held-open service calls: what applies for a recording's content, the format chips,
// the main button, the thumbnails and the full preview, and results that arrive after it closed.
class Gate : public QObject
{
    Q_OBJECT
public:
    // The flag is set before the signal goes out, so a wait() that begins while the signal is
    // being handled returns at once. A gate never closes again; a test that needs a closed one
    // makes a new one.
    void open()
    {
        m_open = true;
        Q_EMIT opened();
    }
    [[nodiscard]] bool isOpen() const { return m_open; }
    // Suspends only while the gate is closed. Without the check, a wait on an open gate would
    // hang, because the signal has already been sent.
    QCoro::Task<> wait()
    {
        if (!m_open)
            co_await qCoro(this, &Gate::opened);
    }
Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

class TestDesktopReportDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rowsFollowTheRecording_data();
    void rowsFollowTheRecording();
    void transcriptRowsKeepTheirValues();
    void formatsAndMainButton();
    void missingTemplateSelectsTheFirst();
    void previews();
    void closedBeforeLoadAppliesNothing();
    void cancelAndBarrierGiveNothing();
    void headerStartsWithTheDocumentSymbol();

private:
    struct Fake
    {
        DesktopReportChoice last;
        QList<DesktopReportTemplate> templates;
        QHash<QString, QByteArray> pictures;  // id -> bytes; missing: no preview
        // Shared, because a service call that is still waiting keeps its own reference while a
        // test may put another gate here.
        std::shared_ptr<Gate> gate = std::make_shared<Gate>();
        // Counts the calls that reach the service, including those that end without a picture.
        int previewCalls = 0;
    };
    DesktopReportDialog::Services services();
    DesktopReportDialog *open(DesktopReportDialog::Recording recording);

    // Parent of the overlay host, which is deleted with it, so m_host is valid only while the page
    // lives.
    std::unique_ptr<QWidget> m_page;
    OverlayHost *m_host = nullptr;
    Fake m_fake;
    // Two levels: the outer one is empty while the dialog is still open, the inner one when it
    // closed without a choice. Tests wait for the outer and then check the inner.
    std::optional<std::optional<DesktopReportChoice>> m_answer;
    // Owns the coroutines that wait for the dialogs' answers, so they outlive the call to open()
    // that started them.
    std::vector<QCoro::Task<>> m_waits;
};

namespace {

// Without a preview the template has no URL at all, which the fake preview service answers with no
// picture.
DesktopReportTemplate templateOf(const char *id, const char *name, bool preview)
{
    return {QString::fromLatin1(id), QString::fromUtf8(name), QStringLiteral("설명"),
            preview ? std::optional<QString>(QStringLiteral("/p/") + QLatin1String(id) + QStringLiteral(".png")) : std::nullopt};
}

} // namespace

void TestDesktopReportDialog::init()
{
    m_page = std::make_unique<QWidget>();
    m_page->resize(1300, 760);
    m_host = new OverlayHost(m_page.get());
    m_page->show();
    // A fresh fake also brings a new, closed gate and a call count of zero, so nothing carries
    // over from the test before; the gate is opened below.
    m_fake = Fake{};
    m_fake.templates = {templateOf("basic", "Basic", true), templateOf("meeting", "회의록", true),
                        templateOf("plain", "텍스트 전용", false)};
    m_fake.pictures.insert(QStringLiteral("basic"), png_bytes::filled(Qt::blue, QSize(300, 400)));
    m_fake.pictures.insert(QStringLiteral("meeting"), png_bytes::filled(Qt::green, QSize(300, 400)));
    m_fake.gate->open();
    m_answer.reset();
}

void TestDesktopReportDialog::cleanup()
{
    // The page goes first and takes the host with it. Events posted by that are then handled while
    // m_waits still holds the coroutines, and only after this are the tasks dropped.
    m_page.reset();
    positive_wait::drainPostedEvents();
    m_waits.clear();
}

DesktopReportDialog::Services TestDesktopReportDialog::services()
{
    DesktopReportDialog::Services s;
    // The services point at the fake and do not copy it, so a test can still change it or read its
    // counter after the dialog is open.
    Fake *fake = &m_fake;
    s.lastChoice = [fake]() -> QCoro::Task<DesktopReportChoice> {
        // This copy lives in the coroutine's own frame and keeps the gate alive for as long as the
        // call is suspended in it.
        const std::shared_ptr<Gate> gate = fake->gate;
        co_await gate->wait();
        co_return fake->last;
    };
    s.loadTemplates = [fake]() -> QCoro::Task<QList<DesktopReportTemplate>> { co_return fake->templates; };
    s.preview = [fake](DesktopReportTemplate t) -> QCoro::Task<std::optional<QByteArray>> {
        // Counted before the check for a picture, so previews() can see that a request was made
        // even when it yields nothing.
        ++fake->previewCalls;
        if (!t.previewUrl || !fake->pictures.contains(t.id))
            co_return std::nullopt;
        co_return fake->pictures.value(t.id);
    };
    return s;
}

DesktopReportDialog *TestDesktopReportDialog::open(DesktopReportDialog::Recording recording)
{
    auto *dialog = new DesktopReportDialog(std::move(recording), services());
    // The lambda captures nothing and gets everything as parameters on purpose: the closure is a
    // temporary that ends with this statement, while parameters are copied into the coroutine's
    // frame and last until the answer arrives.
    m_waits.push_back([](OverlayHost *host, DesktopReportDialog *d, QWidget *owner,
                      std::optional<std::optional<DesktopReportChoice>> *answer) -> QCoro::Task<> {
        *answer = co_await host->ask<DesktopReportChoice>(d, owner);
    }(m_host, dialog, m_page.get(), &m_answer));
    return dialog;
}

void TestDesktopReportDialog::rowsFollowTheRecording_data()
{
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("mindmap");
    QTest::addColumn<bool>("transcript");
    // The first character stands for the summary, the second for the mind map, the third for the
    // transcript and the last two for the rows indented under it.
    QTest::addColumn<QByteArray>("saved");    // the five saved options, 1 or 0
    QTest::addColumn<QByteArray>("ticked");   // what the five boxes show
    QTest::addColumn<QByteArray>("enabled");  // which rows apply
    QTest::addColumn<bool>("canSave");
    QTest::newRow("transcript only: summary and mind map grey and empty, transcript ticked")
        << false << false << true << QByteArray("11111") << QByteArray("00111") << QByteArray("00111") << true;
    // The transcript exists, so its row can be ticked, but it was saved off, and that disables the
    // two rows below it although they were saved on. With nothing ticked there is nothing to save.
    QTest::newRow("saved without transcript, recording without summary or mind map: nothing, hint, no save")
        << false << false << true << QByteArray("11011") << QByteArray("00000") << QByteArray("00100") << false;
    QTest::newRow("everything there: as saved") << true << true << true << QByteArray("10101") << QByteArray("10101")
                                                << QByteArray("11111") << true;
    QTest::newRow("no transcript: its indented rows do not apply either")
        << true << false << false << QByteArray("11111") << QByteArray("10000") << QByteArray("10000") << true;
}

void TestDesktopReportDialog::rowsFollowTheRecording()
{
    QFETCH(bool, summary);
    QFETCH(bool, mindmap);
    QFETCH(bool, transcript);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, ticked);
    QFETCH(QByteArray, enabled);
    QFETCH(bool, canSave);
    auto bit = [](const QByteArray &bits, int i) { return bits.at(i) == '1'; };
    m_fake.last.options = {bit(saved, 0), bit(saved, 1), bit(saved, 2), bit(saved, 3), bit(saved, 4)};
    // The mind map flag comes before the summary flag here, the reverse of the table's columns.
    // Both are bools, so the compiler would not notice a swap.
    DesktopReportDialog *dialog = open({mindmap, summary, transcript, QStringLiteral("주간 기획 회의")});
    QSignalSpy loaded(dialog, &DesktopReportDialog::loaded);
    QVERIFY(positive_wait::until([dialog]() { return !dialog->isLoading(); }));
    for (int i = 0; i < 5; ++i) {
        const auto row = DesktopReportDialog::Row(i);
        QCOMPARE(dialog->rowTicked(row), bit(ticked, i));
        QCOMPARE(dialog->rowEnabled(row), bit(enabled, i));
        // The dialog's own answer and the widget's enabled state are checked separately, so a row
        // cannot look usable while the dialog ignores it, or the other way round.
        QCOMPARE(dialog->checkRow(row)->isEnabled(), bit(enabled, i));
    }
    QCOMPARE(dialog->mainButton()->hasAction(), canSave);
    QCOMPARE(dialog->hintLabel()->isVisibleTo(dialog), !canSave);

    // A row that does not apply ignores clicks.
    const DesktopReportOptions before = dialog->options();
    for (int i = 0; i < 5; ++i)
        if (!bit(enabled, i))
            QTest::mouseClick(dialog->checkRow(DesktopReportDialog::Row(i)), Qt::LeftButton);
    // The whole set of options is compared, so a click on a disabled row may not change a stored
    // value that the row does not show either.
    QCOMPARE(dialog->options(), before);
}

void TestDesktopReportDialog::transcriptRowsKeepTheirValues()
{
    using Row = DesktopReportDialog::Row;
    // The two values differ so that the end of the test can tell restored values from both rows
    // simply being ticked again.
    m_fake.last.options.showTimestamp = false;  // speaker on, time off
    DesktopReportDialog *dialog = open({true, true, true, QStringLiteral("회의")});
    QVERIFY(positive_wait::until([dialog]() { return !dialog->isLoading(); }));
    QTest::mouseClick(dialog->checkRow(Row::Transcript), Qt::LeftButton);
    // Turning the transcript off shows the speaker row as unticked, yet its stored value has to
    // survive, since the second click brings it back.
    QVERIFY(!dialog->rowEnabled(Row::Speaker) && !dialog->rowTicked(Row::Speaker));
    QVERIFY(!dialog->rowEnabled(Row::Timestamp));
    QTest::mouseClick(dialog->checkRow(Row::Transcript), Qt::LeftButton);
    QVERIFY(dialog->rowTicked(Row::Speaker));
    QVERIFY(!dialog->rowTicked(Row::Timestamp));
}

void TestDesktopReportDialog::formatsAndMainButton()
{
    m_fake.last.format = QStringLiteral("hwp");  // none of the three
    m_fake.last.templateId = QStringLiteral("meeting");
    DesktopReportDialog *dialog = open({true, true, true, QStringLiteral("회의")});
    QVERIFY(positive_wait::until([dialog]() { return !dialog->isLoading(); }));
    // An unknown saved format ticks no chip and is not replaced by a default; it stays in the
    // choice until the user picks a chip.
    for (const char *format : {"pdf", "docx", "web"})
        QVERIFY(!dialog->formatChip(QLatin1String(format))->isChecked());
    QCOMPARE(dialog->mainButton()->label(), QStringLiteral("저장"));
    QCOMPARE(dialog->choice().format, QStringLiteral("hwp"));  // returned unchanged

    QTest::mouseClick(dialog->formatChip(QStringLiteral("web")), Qt::LeftButton);
    QCOMPARE(dialog->mainButton()->label(), QStringLiteral("링크 만들기"));
    // Going back from web to pdf shows that the button's label follows each change of format, not
    // just the first.
    QTest::mouseClick(dialog->formatChip(QStringLiteral("pdf")), Qt::LeftButton);
    QCOMPARE(dialog->mainButton()->label(), QStringLiteral("저장"));

    QVERIFY(mouse_click::click(dialog->mainButton()));
    QVERIFY(positive_wait::until([this]() { return m_answer.has_value(); }));
    QVERIFY(m_answer->has_value());
    // The first star opens the level that says the dialog has closed, the second the choice
    // itself; both were checked just above.
    const DesktopReportChoice chosen = **m_answer;
    QCOMPARE(chosen.templateId, QStringLiteral("meeting"));
    // The saved choice held only the id, so this name must come from the loaded template list.
    QCOMPARE(chosen.templateName, QStringLiteral("회의록"));
    QCOMPARE(chosen.format, QStringLiteral("pdf"));
}

void TestDesktopReportDialog::missingTemplateSelectsTheFirst()
{
    m_fake.last.templateId = QStringLiteral("gone");
    DesktopReportDialog *dialog = open({true, true, true, QStringLiteral("회의")});
    QVERIFY(positive_wait::until([dialog]() { return !dialog->isLoading(); }));
    QCOMPARE(dialog->selectedTemplate().id, QStringLiteral("basic"));
    // The card's rectangle is in the dialog's coordinates, so the point is mapped into whichever
    // child lies there before the click is sent to it.
    const QPoint second = dialog->templateCardRect(1).center();
    QWidget *grid = dialog->childAt(second);
    QVERIFY(grid);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->mapFrom(dialog, second));
    QCOMPARE(dialog->selectedTemplate().id, QStringLiteral("meeting"));
    QCOMPARE(dialog->choice().templateName, QStringLiteral("회의록"));
}

void TestDesktopReportDialog::previews()
{
    m_fake.pictures.insert(QStringLiteral("meeting"), QByteArray("not an image"));  // a preview that fails
    DesktopReportDialog *dialog = open({true, true, true, QStringLiteral("회의")});
    QVERIFY(positive_wait::until([dialog]() { return !dialog->isLoading(); }));
    QVERIFY(positive_wait::until([dialog]() { return !dialog->thumbnail(QStringLiteral("basic")).isNull(); }));
    // The source picture is 300 pixels wide, so 240 shows that the thumbnail was scaled down.
    QCOMPARE(dialog->thumbnail(QStringLiteral("basic")).width(), 240);

    // Redraws (selection changes, repaints) never ask again, also for the one that failed.
    for (int i = 0; i < 5; ++i) {
        dialog->selectTemplate(i % 2 ? QStringLiteral("meeting") : QStringLiteral("basic"));
        dialog->repaint();
    }
    QCOMPARE(dialog->previewAsks(QStringLiteral("basic")), 1);
    // Bytes that are not an image still count as the one request. Asking again at each repaint
    // would repeat a failing load for as long as the dialog is open.
    QCOMPARE(dialog->previewAsks(QStringLiteral("meeting")), 1);
    QVERIFY(dialog->thumbnail(QStringLiteral("meeting")).isNull());

    // No picture: the zoom button opens nothing; with one it opens the full preview, and a click closes only it.
    dialog->selectTemplate(QStringLiteral("plain"));
    // Read after the selection, so the wait below is for a call made by the zoom button. Once that
    // call is seen, draining the events gives a wrongly opened preview time to appear before its
    // absence is checked.
    const int callsBefore = m_fake.previewCalls;
    QVERIFY(mouse_click::click(dialog->zoomButton()));
    QVERIFY(positive_wait::until([this, callsBefore]() { return m_fake.previewCalls > callsBefore; }));
    positive_wait::drainPostedEvents();
    QVERIFY(!dialog->fullPreview());
    QCOMPARE(m_host->openDialogs(), 1);

    dialog->selectTemplate(QStringLiteral("basic"));
    // The corner of the page lies outside the dialog, so this is the page as already darkened by
    // the dialog's own scrim. It has to be sampled before the preview opens.
    const QColor underDialog = m_page->grab().toImage().pixelColor(2, 2);
    QVERIFY(mouse_click::click(dialog->zoomButton()));
    QVERIFY(positive_wait::until([dialog]() { return dialog->fullPreview() != nullptr; }));
    QCOMPARE(m_host->openDialogs(), 2);
    // Its own barrier, black at 62 % over what was on screen, not a second dialog scrim.
    const QColor underPreview = m_page->grab().toImage().pixelColor(2, 2);
    // The share of the old colour that shows through an alpha of 158 out of 255, about 0.38: a
    // channel at 100 should come out near 38, with 2 allowed for rounding.
    const double left = 1.0 - 158 / 255.0;
    for (const auto &[shown, before] :
         {std::pair{underPreview.red(), underDialog.red()}, std::pair{underPreview.green(), underDialog.green()},
          std::pair{underPreview.blue(), underDialog.blue()}})
        QVERIFY2(qAbs(shown - before * left) <= 2, qPrintable(QStringLiteral("%1 from %2").arg(shown).arg(before)));
    QVERIFY(mouse_click::click(dialog->fullPreview()));
    QVERIFY(positive_wait::until([this]() { return m_host->openDialogs() == 1; }));
    QVERIFY(!m_answer.has_value());  // the report dialog is still open
}

void TestDesktopReportDialog::closedBeforeLoadAppliesNothing()
{
    // Replaced before open(), because the gate from init() is already open and the call takes
    // whichever gate is there when it starts.
    m_fake.gate = std::make_shared<Gate>();  // the last choice is held open
    // A guarded pointer, since the dialog is deleted during the test; it turns null then, which is
    // checked before the gate opens.
    QPointer<DesktopReportDialog> dialog = open({true, true, true, QStringLiteral("회의")});
    QVERIFY(dialog->isLoading());
    QVERIFY(!dialog->mainButton()->hasAction());
    OverlayHost::dismiss(dialog);
    QVERIFY(positive_wait::until([this]() { return m_answer.has_value(); }));
    QVERIFY(!m_answer->has_value());
    positive_wait::drainPostedEvents();
    QVERIFY(!dialog);
    m_fake.gate->open();  // the answer arrives for a dialog that is gone: nothing may crash
    positive_wait::drainPostedEvents();
}

void TestDesktopReportDialog::cancelAndBarrierGiveNothing()
{
    DesktopReportDialog *dialog = open({true, true, true, QStringLiteral("회의")});
    QVERIFY(positive_wait::until([dialog]() { return !dialog->isLoading(); }));
    QVERIFY(mouse_click::click(dialog->cancelButton()));
    QVERIFY(positive_wait::until([this]() { return m_answer.has_value(); }));
    QVERIFY(!m_answer->has_value());

    // Without this the next wait would be satisfied at once by the first dialog's answer.
    m_answer.reset();
    DesktopReportDialog *second = open({true, true, true, QStringLiteral("회의")});
    QVERIFY(positive_wait::until([second]() { return !second->isLoading(); }));
    // The top dialog's parent covers the area around it, so a click near its corner lands on the
    // barrier and not on the dialog.
    mouse_click::click(m_host->topDialog()->parentWidget(), Qt::LeftButton, QPoint(5, 5)); // beside it
    QVERIFY(positive_wait::until([this]() { return m_answer.has_value(); }));
    QVERIFY(!m_answer->has_value());
}

void TestDesktopReportDialog::headerStartsWithTheDocumentSymbol()
{
    DesktopReportDialog *dialog = open({true, true, true, QStringLiteral("회의")});
    // The positions compared below mean something only after the dialog has been laid out, so wait
    // until it has a width.
    QVERIFY(positive_wait::until([dialog]() { return dialog->width() > 0; }));
    QLabel *title = nullptr;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("보고서 저장"))
            title = label;
    QVERIFY(title);
    auto *symbol = dialog->findChild<LineIcon *>();
    QVERIFY(symbol && symbol->isVisible());
    QCOMPARE(symbol->icon(), Icons::Icon::Notes);
    // A shared parent also puts both geometries in the same coordinates, which the two position
    // checks below depend on.
    QCOMPARE(symbol->parentWidget(), title->parentWidget());
    QVERIFY(symbol->geometry().right() < title->geometry().left());
    QVERIFY(qAbs(symbol->geometry().center().y() - title->geometry().center().y()) <= 2);
}

// Widgets are shown, painted and clicked here, so this needs the main with a full application
// object, not the guiless one.
QTEST_MAIN(TestDesktopReportDialog)
#include "TestDesktopReportDialog.moc"
