#include "TestSupport.h"

#include "app/StartUp.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace {

// What Qt draws itself (standard buttons, its own file dialog) speaks Portuguese too.
TEST(TranslationsTest, QtsOwnButtonsAndFileDialogReadInPortuguese) {
    ASSERT_TRUE(StartUp::LoadQtTranslations(*qApp));

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Sim");
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Não");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove('&'), "Cancelar");

    // a desktop's native dialog follows the desktop's language; Qt's own follows ours
    QFileDialog dialog(nullptr, "Exportar", QDir::tempPath(), "Planilha CSV (*.csv)");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text().remove('&');
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text().remove('&');
    const QString shown = texts.join('|');
    EXPECT_TRUE(shown.contains("Salvar")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Cancelar")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("File name")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("Look in")) << shown.toStdString();
}

} // namespace
