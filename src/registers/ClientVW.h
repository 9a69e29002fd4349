#pragma once

#include "ClientEtd.h"
#include "screens/RegisterVW.h"

class QLineEdit;
class TClientRepo;

// The client register: the people miles are sold to.
class TClientView : public TRegisterView {
    Q_OBJECT
public:
    explicit TClientView(QWidget* parent = nullptr);
    void LoadRecord(bool isNew) override;
    void RemoveRecord() override;
    void saveBtnClick() override;

protected:
    TBaseData* OpenGrid() override;

private:
    TClientRepo* repo;
    std::unique_ptr<TClient> client;
    QLineEdit* seq;
    QLineEdit* name;
    QLineEdit* nickName;
    QLineEdit* birthDate;
};
