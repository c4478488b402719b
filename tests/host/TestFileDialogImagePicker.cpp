#include "platform/linux/FileDialogImagePicker.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every answer the picker gives, so a test can tell "none yet" from "answered twice".
struct Answers
{
    QStringList paths;
    host::ImagePicker::Done done()
    {
        return [this](const QString &path) { paths << path; };
    }
};

} // namespace

class TestFileDialogImagePicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chosenFileIsAnsweredWithoutBlocking();
    void cancelAnswersNothingChosen();
    void secondPickWhileOpenAnswersAtOnce();
    void ownerClosingAnswersOnce();
};

void TestFileDialogImagePicker::chosenFileIsAnsweredWithoutBlocking()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("face.png"));
    QFile(path).open(QIODevice::WriteOnly);
    QWidget owner;
    QPixmap picture(16, 16);
    picture.fill(Qt::darkCyan);
    owner.setWindowIcon(QIcon(picture));
    owner.show();
    host::FileDialogImagePicker picker(&owner);
    Answers answers;
    picker.pick(answers.done());

    // pick() has returned with the dialog open: no loop of its own runs inside it.
    auto *dialog = owner.findChild<QFileDialog *>();
    QVERIFY(dialog);
    QVERIFY(answers.paths.isEmpty());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("프로필 사진 선택"));
    // The main window's icon, which the program gives no other window.
    QCOMPARE(dialog->windowIcon().cacheKey(), owner.windowIcon().cacheKey());
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("이미지 (PNG / JPG) (*.png *.jpg *.jpeg)")});
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);

    dialog->setDirectory(dir.path());
    dialog->selectFile(path);
    static_cast<QDialog *>(dialog)->accept();
    QCOMPARE(answers.paths, QStringList{path});
    QTRY_VERIFY(!owner.findChild<QFileDialog *>());  // gone after closing
}

void TestFileDialogImagePicker::cancelAnswersNothingChosen()
{
    QWidget owner;
    host::FileDialogImagePicker picker(&owner);
    Answers answers;
    picker.pick(answers.done());
    owner.findChild<QFileDialog *>()->reject();
    QCOMPARE(answers.paths, QStringList{QString()});
}

void TestFileDialogImagePicker::secondPickWhileOpenAnswersAtOnce()
{
    QWidget owner;
    host::FileDialogImagePicker picker(&owner);
    Answers first;
    Answers second;
    picker.pick(first.done());
    picker.pick(second.done());
    QCOMPARE(second.paths, QStringList{QString()});
    QCOMPARE(owner.findChildren<QFileDialog *>().size(), 1);
    QVERIFY(first.paths.isEmpty());
}

void TestFileDialogImagePicker::ownerClosingAnswersOnce()
{
    auto owner = std::make_unique<QWidget>();
    host::FileDialogImagePicker picker(owner.get());
    Answers answers;
    picker.pick(answers.done());
    // The main window goes while the dialog is open: the call is still answered, once, as nothing chosen.
    owner.reset();
    QCOMPARE(answers.paths, QStringList{QString()});
    Answers afterwards;
    picker.pick(afterwards.done());
    QCOMPARE(afterwards.paths, QStringList{QString()});
    QCOMPARE(answers.paths.size(), 1);
}

QTEST_MAIN(TestFileDialogImagePicker)
#include "TestFileDialogImagePicker.moc"
