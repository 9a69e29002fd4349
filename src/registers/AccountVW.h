#pragma once

#include "AccountEtd.h"
#include "AccountRepo.h"
#include "RemoveAccountUseCase.h"
#include "screens/RegisterVW.h"

// The account register: holders with their name and CPF.
class TAccountView : public TRegisterScreen<TAccount, TAccountsRepo, TRemoveAccountUseCase> {
    Q_OBJECT
public:
    explicit TAccountView(QWidget* parent = nullptr);
};
