#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Where the database is: the server and the file, and for a server the user that logs in to
// it. Saves them only after a test connection to the new location succeeds; the password goes
// to the keyring, never to the settings.
class TDataBaseAddresView : public QDialog {
    Q_OBJECT
public:
    explicit TDataBaseAddresView(QWidget* parent = nullptr);

    QCheckBox* remoteHostCheck;
    QLabel* Label1;
    QLineEdit* ipAddress;
    QLabel* Label2;
    QLineEdit* databaseAddress;
    QToolButton* SpeedButton1;
    QLabel* Label3;
    QLineEdit* serverUser;
    QLabel* Label4;
    QLineEdit* serverPassword;
    QPushButton* saveBtn;
    QPushButton* cancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void remoteHostCheckClick();
    void enableServerFields();
    void browseDatabaseFile();
    void saveBtnClick();
};
