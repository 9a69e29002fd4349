#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Where the database is: the server and the file. Saves them only after a test connection
// to the new location succeeds.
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
    QPushButton* saveBtn;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void remoteHostCheckClick();
    void SpeedButton1Click();
    void saveBtnClick();
};
