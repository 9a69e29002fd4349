/*
 * Checks that StartUp::LoadQtTranslations makes the texts Qt draws itself read in Portuguese: a
 * message box's standard buttons, the labels and buttons of Qt's own file dialog, and file dialog
 * strings the program supplies where Qt's translation lacks them. It also checks that
 * ListFilesInUserFormats makes the dialog's file list write sizes with a decimal comma and dates
 * day first.
 */
#include "TestSupport.h"

#include "app/StartUp.h"
#include "screens/FileDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// What Qt draws itself (standard buttons, its own file dialog) speaks Portuguese too.
TEST(TranslationsTest, QtsOwnButtonsAndFileDialogReadInPortuguese) {
    // Each test loads the translations itself, so neither test depends on the other having run
    // first.
    ASSERT_TRUE(StartUp::LoadQtTranslations(*qApp));

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // remove('&') drops the mnemonic marker, so that only the words are compared.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Sim");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Não");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), "Cancelar");

    // a desktop's native dialog follows the desktop's language; Qt's own follows ours
    QFileDialog dialog(nullptr, "Exportar", QDir::tempPath(), "Planilha CSV (*.csv)");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts;
    // Every label and button text is joined into one string, so that each check finds its word
    // wherever it sits.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text().remove('&');
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text().remove('&');
    const QString shown = texts.join('|');
    EXPECT_TRUE(shown.contains("Salvar")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Cancelar")) << shown.toStdString();
    // An English label left over would show that the translation missed it.
    EXPECT_FALSE(shown.contains("File name")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Look in")) << shown.toStdString();
}

// Where Qt's own translation lacks a text of its file dialog, the program's supplies it, and
// the list of files writes its sizes and dates as the program does.
TEST(TranslationsTest, QtsFileListReadsInPortugueseWithBrazilianDates) {
    ASSERT_TRUE(StartUp::LoadQtTranslations(*qApp));
    // These are looked up with Qt's own context names, so they pass only if an installed
    // translator holds them.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "Pasta");
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File"), "Arquivo %1");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Procurar em:");

    QTemporaryDir folder;
    QDir(folder.path()).mkdir("cópias");
    QFile file(folder.filePath("banco.fdb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2048 bytes make "2,0 KiB": 2048 / 1024 = 2, written with one decimal and a comma.
    file.write(QByteArray(2048, 'x'));
    file.close();
    // setFileTime needs an open file, so the file is opened again after writing and closed once
    // the time is set.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(9, 30)),
                                 QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, "Abrir", folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ListFilesInUserFormats(dialog);
    dialog.show();
    const auto* view = dialog.findChild<QAbstractItemView*>("listView");
    ASSERT_NE(view, nullptr);
    // the name, size, kind and date the list shows for a file
    const auto shown = [view](const QString& name) {
        const QModelIndex folderIndex = view->rootIndex();
        QAbstractItemModel* files = view->model();
        for (int row = 0; row < files->rowCount(folderIndex); ++row) {
            const QModelIndex cell = files->index(row, 0, folderIndex);
            if (cell.data().toString() != name)
                continue;
            QStringList texts;
            for (int column = 0; column < 4; ++column)
                texts << cell.siblingAtColumn(column).data().toString();
            return texts;
        }
        return QStringList();
    };
    // The dialog fills its list in the background, so QTRY_COMPARE keeps processing events until
    // the file's row shows.
    QTRY_COMPARE(shown("banco.fdb").size(), 4);
    EXPECT_EQ(shown("banco.fdb").value(1), "2,0 KiB");
    // The modification time set above, written day first and on a 24-hour clock.
    EXPECT_EQ(shown("banco.fdb").value(3), "13/12/2026 09:30");
    QTRY_COMPARE(shown("cópias").value(2), "Pasta");
}

} // namespace
