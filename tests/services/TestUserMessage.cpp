/*
 * Checks which sentence UserMessage picks for a thrown error, as a table of errors against
 * wordings. Each row of sentence_data() pairs a callable that throws with the name of a wording
 * and the expected text; sentence() runs the callable, catches what comes out and asks for its
 * sentence. wording() turns the name into an ErrorWording. An absent sentence is mapped to a
 * marker text, so silence can be compared like any other result. limitPassed() does the same
 * lookup with the error UserMessage makes itself.
 */
#include "core/channels/HostChannelError.h"
#include "services/AuthException.h"
#include "services/UserMessage.h"
#include "services/backend/BackendError.h"
#include "services/cloud/CloudChangeError.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

using Thrower = std::function<void()>;
using Kind = BackendError::Kind;
using Area = BackendError::Area;

// Each field its own sentence, so a row shows which one was picked.
ErrorWording wording(const QString &name)
{
    // Sets otherwise alone and no reword, so rows with this wording show the last fallback or the
    // text exactly as it was thrown. A name that matches none of the branches returns the full
    // wording, so a new name needs its own branch here.
    if (name == QLatin1String("bare"))
        return {.otherwise = QStringLiteral("otherwise")};
    if (name == QLatin1String("always"))
        return ErrorWording::always(QStringLiteral("one sentence"));
    // The base that the variants below change in one field each. The "reworded:" prefix makes it
    // visible that a text passed through reword; a fixed sentence such as "host" comes out without
    // it.
    ErrorWording full{.limitPassed = QStringLiteral("limit"),
                      .requestTimedOut = QStringLiteral("request"),
                      .unreachable = QStringLiteral("unreachable"),
                      .hostFailed = QStringLiteral("host"),
                      .otherwise = QStringLiteral("otherwise"),
                      .reword = [](const QString &m) { return QStringLiteral("reworded:") + m; }};
    if (name == QLatin1String("silent"))
        full.cancelIsSilent = true;
    // With the optional emptied, a client time-out has to take the unreachable sentence.
    if (name == QLatin1String("noRequest"))
        full.requestTimedOut.reset();
    if (name == QLatin1String("malformedSilent"))
        full.malformedIsSilent = true;
    if (name == QLatin1String("hostMissing"))
        full.hostNotImplemented = QStringLiteral("missing");
    // Built on the one-sentence wording, so any other text in the result can only have come from
    // the answer's own message.
    if (name == QLatin1String("answerShown")) {
        ErrorWording one = ErrorWording::always(QStringLiteral("one sentence"));
        one.answerMessageShown = true;
        return one;
    }
    return full;
}

// Stands for the empty optional that UserMessage::sentence() returns when nothing is to be shown.
// It must differ from every expected sentence, or silence and that sentence would compare equal.
const QString kSilent = QStringLiteral("<silent>");

} // namespace

// Lets the std::function travel as a test data column. The macro has to stand at global scope,
// outside the unnamed namespace above.
Q_DECLARE_METATYPE(Thrower)

class TestUserMessage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data: the data slot fills the
    // table, then the test slot runs once per row.
    void sentence_data();
    void sentence();
    void limitPassed_data();
    void limitPassed();
};

void TestUserMessage::sentence_data()
{
    QTest::addColumn<Thrower>("thrown");
    QTest::addColumn<QString>("wordingName");
    QTest::addColumn<QString>("expected");

    // Captures by value, because the callable runs later, in sentence(), when this function's
    // arguments are gone. The message is kept as a bare pointer, so rows must pass string
    // literals. Rows that give no HTTP status leave it at 0.
    auto backend = [](Kind kind, Area area, const char *message, int status = 0) {
        return Thrower([=]() { throw BackendError(kind, area, QString::fromUtf8(message), status); });
    };
    QTest::newRow("the client's time-out has its own sentence, not the connection's")
        << backend(Kind::Timeout, Area::Auth, "timed out") << "full" << "request";
    // The same error as in the row before; only the missing requestTimedOut moves the result from
    // "request" to "unreachable".
    QTest::newRow("a client time-out without its own sentence reads as unreachable")
        << backend(Kind::Timeout, Area::Auth, "timed out") << "noRequest" << "unreachable";
    QTest::newRow("an auth refusal shows the backend's words through the screen's rewording")
        << backend(Kind::Http, Area::Auth, "Invalid login credentials", 400) << "full"
        << "reworded:Invalid login credentials";
    // The area decides here: the kind is Http as in the row before, but a Rest error drops its
    // message and reads as unreachable although the backend did answer.
    QTest::newRow("a refused REST call is no auth refusal: its words are not for the user")
        << backend(Kind::Http, Area::Rest, "JWT expired", 401) << "full" << "unreachable";
    // The kind decides here: the Auth area alone does not make a message showable.
    QTest::newRow("a network failure on the auth service is no refusal either")
        << backend(Kind::Network, Area::Auth, "connection refused") << "full" << "unreachable";
    QTest::newRow("the client's own refusal of a sign-in state is an auth refusal")
        << backend(Kind::Auth, Area::Auth, "no session") << "full" << "reworded:no session";
    // Two fallbacks in a row: a malformed answer would take the unreachable sentence, which "bare"
    // leaves unset, so otherwise is used.
    QTest::newRow("unreachable without its own sentence falls back to otherwise")
        << backend(Kind::Malformed, Area::Functions, "not json") << "bare" << "otherwise";
    QTest::newRow("a host refusal has the host sentence")
        << Thrower([]() { throw HostChannelError(QStringLiteral("no_window"), QStringLiteral("x")); }) << "full"
        << "host";
    QTest::newRow("a host refusal without its own sentence falls back to otherwise")
        << Thrower([]() { throw HostChannelError(QStringLiteral("no_window"), QStringLiteral("x")); }) << "bare"
        << "otherwise";
    QTest::newRow("the app's own sentence is reworded")
        << Thrower([]() { throw AuthException(QStringLiteral("로그인이 필요합니다.")); }) << "full"
        << "reworded:로그인이 필요합니다.";
    QTest::newRow("the app's own sentence stands as it is without rewording")
        << Thrower([]() { throw AuthException(QStringLiteral("로그인이 필요합니다.")); }) << "bare"
        << "로그인이 필요합니다.";
    QTest::newRow("anything else thrown is otherwise, never its what()")
        << Thrower([]() { throw std::runtime_error("internal detail"); }) << "full" << "otherwise";
    // The exception type is the same as for the sign-in sentence above, so the cancel can only be
    // recognised by its text.
    QTest::newRow("a cancelled browser sign-in is silent where the screen says so")
        << Thrower([]() { throw AuthException(QStringLiteral("로그인이 취소되었습니다.")); }) << "silent" << kSilent;
    QTest::newRow("a cancel is shown where the screen does not silence it")
        << Thrower([]() { throw AuthException(QStringLiteral("로그인이 취소되었습니다.")); }) << "full"
        << "reworded:로그인이 취소되었습니다.";
    // Code and message both carry the word in capitals, so the row holds whichever of the two is
    // matched.
    QTest::newRow("a host's 'canceled' in any case is a silent cancel")
        << Thrower([]() { throw HostChannelError(QStringLiteral("CANCELED"), QStringLiteral("User CANCELED")); })
        << "silent" << kSilent;
    // Spelled with a double l, unlike the host's word in the row before, so both spellings have to
    // count as a cancel.
    QTest::newRow("a refusal saying 'cancelled' is a silent cancel")
        << backend(Kind::Http, Area::Auth, "Sign-in cancelled", 400) << "silent" << kSilent;
    QTest::newRow("one sentence for all hides the backend's refusal")
        << backend(Kind::Http, Area::Auth, "Invalid login credentials", 400) << "always" << "one sentence";
    QTest::newRow("one sentence for all hides the app's own sentence")
        << Thrower([]() { throw AuthException(QStringLiteral("로그인이 필요합니다.")); }) << "always"
        << "one sentence";
    QTest::newRow("one sentence for all covers the host and the network")
        << Thrower([]() { throw HostChannelError(QStringLiteral("no_window"), QStringLiteral("x")); }) << "always"
        << "one sentence";
    QTest::newRow("an answer that is not JSON reads as unreachable by default")
        << backend(Kind::Malformed, Area::Functions, "not json") << "full" << "unreachable";
    QTest::newRow("an answer that is not JSON is left to the caller where the wording says so")
        << backend(Kind::Malformed, Area::Functions, "not json") << "malformedSilent" << kSilent;
    // The Functions area is the same as in the row before; malformedIsSilent must look at the kind
    // and not at the area.
    QTest::newRow("silencing malformed answers keeps the network's sentence for a network failure")
        << backend(Kind::Network, Area::Functions, "connection refused") << "malformedSilent" << "unreachable";
    QTest::newRow("a host without the call reads as the host's trouble by default")
        << Thrower([]() { throw HostChannelError(QStringLiteral("not_implemented"), QString()); }) << "full"
        << "host";
    // The error equals the one in the row before. Setting hostNotImplemented is what changes
    // "host" to "missing".
    QTest::newRow("a host without the call has its own sentence where the wording gives one")
        << Thrower([]() { throw HostChannelError(QStringLiteral("not_implemented"), QString()); }) << "hostMissing"
        << "missing";
    QTest::newRow("a host's refusal is not taken for a missing call")
        << Thrower([]() { throw HostChannelError(QStringLiteral("no_window"), QStringLiteral("x")); })
        << "hostMissing" << "host";
    // Goes through fromHttp() with a raw body, so reading the message out of the JSON is part of
    // what these rows test.
    auto answer = [](int status, const char *body) {
        return Thrower([=]() { throw BackendError::fromHttp(Area::Functions, status, QByteArray(body)); });
    };
    auto declined = [](const char *message) {
        return Thrower([=]() { throw CloudChangeError(QString::fromUtf8(message)); });
    };
    QTest::newRow("a change the backend declined shows its words, not the connection's sentence")
        << declined("이미 삭제된 녹음입니다.") << "bare" << "이미 삭제된 녹음입니다.";
    QTest::newRow("a declined change goes through the screen's rewording")
        << declined("이미 삭제된 녹음입니다.") << "full" << "reworded:이미 삭제된 녹음입니다.";
    QTest::newRow("one sentence for all hides a declined change's words")
        << declined("이미 삭제된 녹음입니다.") << "always" << "one sentence";
    // The message replaces "one sentence": answerMessageShown ranks above the wording's own text,
    // whatever the language of the answer.
    QTest::newRow("a function's refusal says why in its answer where the wording shows it")
        << answer(409, R"({"message":"결제 금액이 바뀌었습니다."})") << "answerShown" << "결제 금액이 바뀌었습니다.";
    QTest::newRow("a server error's answer with a message is shown too")
        << answer(502, R"({"message":"결제사 응답이 없습니다."})") << "answerShown" << "결제사 응답이 없습니다.";
    QTest::newRow("an answer without a message keeps the wording's sentence")
        << answer(409, R"({"error":"conflict"})") << "answerShown" << "one sentence";
    QTest::newRow("an answer that is not JSON keeps the wording's sentence")
        << answer(502, "<html>Bad Gateway</html>") << "answerShown" << "one sentence";
    // "full" does not set answerMessageShown, so the 409 is treated like any refused call outside
    // the Auth area and reads as unreachable.
    QTest::newRow("an answer's message is not shown where the wording does not ask for it")
        << answer(409, R"({"message":"결제 금액이 바뀌었습니다."})") << "full" << "unreachable";
    QTest::newRow("a time-out carries no answer to show")
        << backend(Kind::Timeout, Area::Functions, "timed out") << "answerShown" << "one sentence";
    // The wording silences cancels, yet a Network error must not be taken for one because of a
    // word in its message; a lost connection would otherwise go unreported.
    QTest::newRow("a network error mentioning cancel is still a failure to show")
        << backend(Kind::Network, Area::Auth, "Operation canceled") << "silent" << "unreachable";
}

void TestUserMessage::sentence()
{
    QFETCH(Thrower, thrown);
    QFETCH(QString, wordingName);
    QFETCH(QString, expected);
    // The exception_ptr keeps the exception's own type, which the lookup needs to tell the cases
    // apart. Catching everything is necessary since the rows throw unrelated types; a callable
    // that returned normally would leave this null.
    std::exception_ptr error;
    try {
        thrown();
    } catch (...) {
        error = std::current_exception();
    }
    // value_or turns an empty optional into the marker, so a row expecting silence fails with the
    // unwanted sentence printed.
    QCOMPARE(UserMessage::sentence(error, wording(wordingName)).value_or(kSilent), expected);
}

void TestUserMessage::limitPassed_data()
{
    QTest::addColumn<QString>("wordingName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the operation's own limit has its own sentence") << "full" << "limit";
    QTest::newRow("without one it falls back to otherwise, not to unreachable") << "bare" << "otherwise";
    // "silent" is the full wording with cancelIsSilent added, so the limit sentence is still set
    // and must win over the silence.
    QTest::newRow("a limit passing is never a silent cancel") << "silent" << "limit";
}

void TestUserMessage::limitPassed()
{
    QFETCH(QString, wordingName);
    QFETCH(QString, expected);
    QCOMPARE(UserMessage::sentence(UserMessage::limitPassed(), wording(wordingName)).value_or(kSilent), expected);
}

QTEST_GUILESS_MAIN(TestUserMessage)
#include "TestUserMessage.moc"
