#pragma once

// The transcript's dialogs held open until the test answers them, so a test decides what happens while one is
// open. Every question is kept in the order it was asked; answer() settles the oldest open one.

#include "core/async/Completion.h"
#include "core/async/FinishedTask.h"
#include "features/workspace/presentation/state/TranscriptDialogs.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

class FakeTranscriptDialogs : public TranscriptDialogs
{
public:
    struct Question
    {
        bool picker = false;
        TextRequest text;
        QList<SpeakerRow> rows;
        QString current;
        std::optional<QString> typed;
        std::optional<SpeakerChoice> choice;
        async::Completion<> done;
    };
    using QuestionPtr = std::shared_ptr<Question>;

    std::vector<QuestionPtr> asked;
    /// How often the open dialogs were closed from outside (closeOpen).
    int closings = 0;

    [[nodiscard]] QuestionPtr open() const
    {
        for (const QuestionPtr &q : asked)
            if (!q->done.isDone())
                return q;
        return nullptr;
    }
    [[nodiscard]] int openCount() const
    {
        int n = 0;
        for (const QuestionPtr &q : asked)
            n += !q->done.isDone();
        return n;
    }
    /// Types into the open text dialog and presses "저장" (nothing: closes it without an answer).
    bool type(std::optional<QString> text)
    {
        const QuestionPtr q = open();
        if (!q || q->picker)
            return false;
        q->typed = std::move(text);
        q->done.complete();
        pump();
        return true;
    }
    /// Chooses in the open picker (nothing: closes it without a choice).
    bool choose(std::optional<SpeakerChoice> choice)
    {
        const QuestionPtr q = open();
        if (!q || !q->picker)
            return false;
        q->choice = std::move(choice);
        q->done.complete();
        pump();
        return true;
    }

    QCoro::Task<std::optional<QString>> editText(TextRequest request) override
    {
        auto q = std::make_shared<Question>();
        q->text = std::move(request);
        asked.push_back(q);
        return waitText(q);
    }
    QCoro::Task<std::optional<SpeakerChoice>> pickSpeaker(QList<SpeakerRow> rows, QString current) override
    {
        auto q = std::make_shared<Question>();
        q->picker = true;
        q->rows = std::move(rows);
        q->current = std::move(current);
        asked.push_back(q);
        return waitChoice(q);
    }

    /// Closes every open question and confirmation, answering nothing.
    void closeOpen() override
    {
        ++closings;
        for (const QuestionPtr &q : asked)
            if (!q->done.isDone())
                q->done.complete();
        for (const auto &c : confirmations)
            if (!c->done.isDone())
                c->done.complete();
    }

    // --- The confirmations and messages: kept apart from the transcript's questions -------------------------
    struct Confirm
    {
        Confirmation question;
        std::optional<bool> answer;
        async::Completion<> done;
    };
    std::vector<std::shared_ptr<Confirm>> confirmations;
    std::vector<Message> messages;

    /// Answers the oldest open confirmation (nothing: closed another way).
    bool answerConfirmation(std::optional<bool> answer)
    {
        for (const auto &c : confirmations)
            if (!c->done.isDone()) {
                c->answer = answer;
                c->done.complete();
                pump();
                return true;
            }
        return false;
    }
    QCoro::Task<std::optional<bool>> confirm(Confirmation question) override
    {
        auto c = std::make_shared<Confirm>();
        c->question = std::move(question);
        confirmations.push_back(c);
        return waitConfirm(c);
    }
    QCoro::Task<> tell(Message message) override
    {
        messages.push_back(std::move(message));
        return async::finishedTask();
    }
    // --- end of the confirmations and messages ----------------------------------------------------------------

    static void pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private:
    static QCoro::Task<std::optional<bool>> waitConfirm(std::shared_ptr<Confirm> c)
    {
        co_await c->done.wait();
        co_return c->answer;
    }
    static QCoro::Task<std::optional<QString>> waitText(QuestionPtr q)
    {
        co_await q->done.wait();
        co_return q->typed;
    }
    static QCoro::Task<std::optional<SpeakerChoice>> waitChoice(QuestionPtr q)
    {
        co_await q->done.wait();
        co_return q->choice;
    }
};
