#pragma once

#include "registers/ClientEtd.h"
#include "registers/ClientRepo.h"
#include "registers/RemoveClientUseCase.h"
#include "screens/RegisterVW.h"

// The client register: the people miles are sold to.
class TClientView : public TRegisterScreen<TClient, TClientRepo, TRemoveClientUseCase> {
    Q_OBJECT
public:
    explicit TClientView(QWidget* parent = nullptr);
};
