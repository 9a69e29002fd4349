#pragma once

#include "AccountEtd.h"
#include "screens/RegisterVW.h"

class QLineEdit;
class TAccountsRepo;

// The account register: holders with their name and CPF.
class TAccountView : public TRegisterView {
    Q_OBJECT
public:
    explicit TAccountView(QWidget* parent = nullptr);
    void LoadRecord(bool isNew) override;
    void RemoveRecord() override;
    void saveBtnClick() override;

protected:
    TBaseData* OpenGrid() override;

private:
    TAccountsRepo* repo;
    std::unique_ptr<TAccount> account;
    QLineEdit* seq;
    QLineEdit* name;
    QLineEdit* cpf;
};
