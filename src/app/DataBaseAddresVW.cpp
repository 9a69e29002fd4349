#include "DataBaseAddresVW.h"

#include "base/MessageHook.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "settings/BaseSettings.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

TDataBaseAddresView::TDataBaseAddresView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DataBaseAddresView"));
    setWindowTitle(QStringLiteral("Configuração do banco de dados"));
    setModal(true);

    remoteHostCheck =
        new QCheckBox(QStringLiteral("O banco de dados está em outro computador"), this);
    remoteHostCheck->setObjectName(QStringLiteral("remoteHostCheck"));
    Label1 = new QLabel(QStringLiteral("Nome ou IP do computador"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ipAddress = new QLineEdit(QStringLiteral("127.0.0.1"), this);
    ipAddress->setObjectName(QStringLiteral("ipAddress"));
    Label1->setBuddy(ipAddress);
    Label2 = new QLabel(QStringLiteral("Endereço do banco de dados"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    databaseAddress = new QLineEdit(QStringLiteral("mubanco.fdp"), this);
    databaseAddress->setObjectName(QStringLiteral("databaseAddress"));
    databaseAddress->setMinimumWidth(360);
    Label2->setBuddy(databaseAddress);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SpeedButton1->setToolTip(QStringLiteral("Procurar arquivo de banco de dados"));
    saveBtn = new QPushButton(QStringLiteral("Save"), this);
    saveBtn->setObjectName(QStringLiteral("saveBtn"));
    saveBtn->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(remoteHostCheck, 0, 0, 1, 2);
    fields->addWidget(Label1, 1, 0, 1, 2);
    fields->addWidget(ipAddress, 2, 0);
    fields->addWidget(Label2, 3, 0, 1, 2);
    fields->addWidget(databaseAddress, 4, 0);
    fields->addWidget(SpeedButton1, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(remoteHostCheck, &QCheckBox::clicked, this, &TDataBaseAddresView::remoteHostCheckClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TDataBaseAddresView::SpeedButton1Click);
    connect(saveBtn, &QPushButton::clicked, this, &TDataBaseAddresView::saveBtnClick);
    remoteHostCheck->setFocus();
}

void TDataBaseAddresView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    const TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
    // no server stored means this computer: the test and the save then use the same address
    const QString server = settings->serverName().trimmed().isEmpty() ? TAppSettings::LocalServer()
                                                                      : settings->serverName();
    ipAddress->setText(server);
    databaseAddress->setText(settings->dataBaseName());
    remoteHostCheck->setChecked(server.trimmed() != TAppSettings::LocalServer());
    ipAddress->setEnabled(remoteHostCheck->isChecked());
    remoteHostCheck->setFocus();
}

void TDataBaseAddresView::remoteHostCheckClick() {
    ipAddress->setEnabled(remoteHostCheck->isChecked());
}

void TDataBaseAddresView::SpeedButton1Click() {
    auto* dialog =
        new QFileDialog(this, QStringLiteral("Abrir"), QFileInfo(databaseAddress->text()).path(),
                        QStringLiteral("Arquivo de banco de dados (*.fdb)"));
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("fdb"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        if (QFileInfo::exists(file))
            databaseAddress->setText(QFileInfo(file).absoluteFilePath());
    });
    dialog->open();
}

void TDataBaseAddresView::saveBtnClick() {
    // a context of its own: a failed test leaves the program's connection as it was
    auto probe = std::make_unique<TBaseContext>();
    probe->ConfigureStr(
        QStringLiteral(";databaseName=%1:%2").arg(ipAddress->text(), databaseAddress->text()));
    QString error = QStringLiteral("  ");
    const bool connected = probe->conectar(error);
    probe.reset();
    if (!connected) {
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"),
                    QStringLiteral("Não foi possível conectar com os dados informados\n\n") +
                        error);
        return;
    }
    TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
    settings->setServerName(remoteHostCheck->isChecked() ? ipAddress->text()
                                                         : TAppSettings::LocalServer());
    settings->setDataBaseName(databaseAddress->text());
    settings->SaveSettings();
    // the next query connects to the new location
    TBaseContext* shared = TSingleton<TBaseContext>::GetInstance();
    shared->ConfigureStr(settings->connectionString());
    shared->desconectar();
    ShowMessage(TMessageKind::Warning, QStringLiteral("Atenção"),
                QStringLiteral("Endereço atualizado !!!"));
    accept();
}
