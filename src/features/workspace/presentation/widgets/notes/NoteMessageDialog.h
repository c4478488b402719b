#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

/// A message of the AI-notes section over the window of `owner`: its bold title, its text and "확인"; a click
/// outside closes it too. Completes when it closes.
QCoro::Task<> showNoteMessageDialog(QWidget *owner, QString title, QString text);
