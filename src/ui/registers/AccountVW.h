#pragma once

#include "registers/AccountEtd.h"
#include "registers/AccountRepo.h"
#include "registers/RemoveAccountUseCase.h"
#include "screens/RegisterVW.h"

// The account register: holders with their name and CPF.
class TAccountView : public TRegisterScreen<TAccount, TAccountsRepo, TRemoveAccountUseCase> {
    Q_OBJECT
public:
    explicit TAccountView(QWidget* parent = nullptr);
};
