#pragma once

#include "ClientEtd.h"
#include "ClientRepo.h"
#include "RemoveClientUseCase.h"
#include "screens/RegisterVW.h"

// The client register: the people miles are sold to.
class TClientView : public TRegisterScreen<TClient, TClientRepo, TRemoveClientUseCase> {
    Q_OBJECT
public:
    explicit TClientView(QWidget* parent = nullptr);
};
